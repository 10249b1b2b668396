#!/bin/sh
# Times Add member of Adjust pedigree (bench/forms.cpp) with no screen: 100
# members typed into the person form on a pedigree of 1 000 and of 100 000
# members (target: the time per key the same, within noise: a key costs
# nothing in proportion to the pedigree). Run by hand after a build:
# bench/forms.sh [build]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lib=$build/lib
${CXX:-g++} -std=c++20 -O2 -I"$here/src" "$here/bench/forms.cpp" -o "$work/forms" \
  "$lib/libshell.a" "$lib/libdiagram.a" "$lib/libscreen.a" "$lib/liblayout.a" "$lib/libtextui.a" \
  "$lib/libreaders.a" "$lib/libpedigree.a" "$lib/libshared.a" "$lib/libgraphics.a" "$lib/libplatform.a" \
  $(pkg-config --libs ncursesw sdl2 libpng)
export STEMMA_SCREEN=none STEMMA_DISPLAY=none
unset STEMMA_KEYS

small=$("$work/forms" 1000)
large=$("$work/forms" 100000)
echo "$small"
echo "$large"
per_key() { echo "$1" | sed 's/.*: \([0-9.]*\) us per key/\1/'; }
echo "per key, 100 000 / 1 000 members: $(echo "scale=2; $(per_key "$large") / $(per_key "$small")" | bc) (target about 1)"
