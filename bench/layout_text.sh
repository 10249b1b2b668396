#!/bin/sh
# Times the layout and the text diagrams of the descendants of five founders
# in generated pedigrees of 10 000 and 100 000 members. Run by hand after a
# build: bench/layout_text.sh [build]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lib=$build/lib
${CXX:-g++} -std=c++20 -O2 -I"$here/src" "$here/bench/layout_text.cpp" -o "$work/layout_text" \
  "$lib/libdiagram_text.a" "$lib/liblayout.a" "$lib/libpedigree.a" "$lib/libshared.a" "$lib/libplatform.a"
for members in 10000 100000; do
  for run in 1 2 3; do "$work/layout_text" $members "$work"; done
done
