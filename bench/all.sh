#!/bin/sh
# Runs the timing scripts that have targets, one after the other on one
# build, and ends with one table: each measure beside its target, met or
# missed. Run by hand after a build, on a machine as quiet as can be had:
#
#   bench/all.sh [BUILD]
#
# BUILD is a build folder (holding bin/), relative or absolute; the default
# is build/. Each script's own output is kept in full above the table.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts="pedigree stemma_text stemma_pictures exports hardpic picshow terminal_pictures picture_tools choosers forms text_editor"
echo "load before: $(uptime)"
for script in $scripts; do
  echo
  echo "=== bench/$script.sh"
  # A script that fails is shown as such in the table; the others still run.
  if sh "$here/bench/$script.sh" "$build" > "$work/$script.out" 2>&1; then :; else echo "(exit status $?)" >> "$work/$script.out"; fi
  cat "$work/$script.out"
done
echo
echo "load after: $(uptime)"

echo
echo "=== targets"
for script in $scripts; do
  # Every line that names a target, with the script it came from.
  grep -i 'target' "$work/$script.out" | grep -v '^ *#' | sed "s|^ *|$script: |" || echo "$script: (no line names a target)"
done
