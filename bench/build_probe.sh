# Sourced by the timing scripts that drive the libraries from a program of
# their own (bench/NAME.cpp), with here set to the repository and the
# scripts' own arguments: build is the build folder given first ($1; build/
# by default), work a scratch folder removed when the script ends, and
# build_probe NAME compiles bench/NAME.cpp into $work/NAME over the build's
# libraries (the linker takes only what the program uses).
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_probe() {
  lib=$build/lib
  ${CXX:-g++} -std=c++20 -O2 -I"$here/src" "$here/bench/$1.cpp" -o "$work/$1" \
    "$lib/libshell.a" "$lib/libdiagram.a" "$lib/libscreen.a" "$lib/liblayout.a" "$lib/libtextui.a" \
    "$lib/libreaders.a" "$lib/libpedigree.a" "$lib/libshared.a" "$lib/libgraphics.a" "$lib/libplatform.a" \
    $(pkg-config --libs ncursesw sdl2 libpng)
}
