#!/bin/sh
# The lines and branches of the code under test that a fuzz target's corpus
# reaches, from a build of the targets with clang's source coverage.
#
#     fuzz/coverage.sh TARGET CORPUS_FOLDER... [-- SOURCE_FILE...]
#
# builds build-fuzz-coverage/ (once; later runs only bring it up to date),
# runs TARGET once over every input in the folders and shows llvm-cov's report
# for the source files named after --, or for every file it reached.
set -eu

if [ $# -lt 2 ]; then
  echo "usage: fuzz/coverage.sh TARGET CORPUS_FOLDER... [-- SOURCE_FILE...]" >&2
  exit 1
fi
target=$1
shift
folders=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  folders="$folders $1"
  shift
done
[ $# -gt 0 ] && shift

top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
fi
cmake --build "$build" -j8 --target "$target" >/dev/null

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
# shellcheck disable=SC2086
LLVM_PROFILE_FILE="$profiles/%p.profraw" "$build/bin/$target" -runs=0 $folders >/dev/null 2>&1
llvm-profdata merge -sparse -o "$profiles/all.profdata" "$profiles"/*.profraw
llvm-cov report "$build/bin/$target" -instr-profile="$profiles/all.profdata" "$@"
