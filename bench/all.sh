#!/bin/sh
# Runs the timing scripts that have targets, one after the other on one
# build, and ends with one table: each measure beside its target, met or
# missed. Run by hand after a build, on a machine as quiet as can be had:
#
#   bench/all.sh [BUILD ...]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/. The scripts that time several builds time them side
# by side in the same rounds; the others time the first. Each script's own
# output is kept in full above the table.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts="pedigree stemma_text stemma_pictures exports hardpic picshow terminal_pictures picture_tools choosers forms text_editor"
echo "load before: $(uptime)"
for script in $scripts; do
  echo
  echo "=== bench/$script.sh"
  # A script that fails is shown as such in the table; the others still run.
  if sh "$here/bench/$script.sh" "$@" > "$work/$script.out" 2>&1; then :; else echo "(exit status $?)" >> "$work/$script.out"; fi
  cat "$work/$script.out"
done
echo
echo "load after: $(uptime)"

echo
echo "=== targets"
for script in $scripts; do
  # Every line that names a target, with the script it came from, the build
  # it is of (the program's or folder's line above it, where a script times
  # several) and the format (a heading such as "  PED:").
  awk -v script="$script" '
    /^\/[^ ]*$/ { build = $0 " "; section = "" }
    /^  [A-Z][A-Z][A-Z]:$/ { section = $1 " " }
    tolower($0) ~ /target/ && $0 !~ /^ *#/ { line = $0; sub(/^ */, "", line); print script ": " build section line; found = 1 }
    END { if (!found) print script ": (no line names a target)" }' "$work/$script.out"
done
