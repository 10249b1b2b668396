# Sourced by the stemma timing scripts, with here set to the repository and
# the scripts' own arguments: stemma is the program in the build folder given
# first ($1; build/ by default, built first) or in a folder of programs, and
# work a scratch folder removed when the script ends.
given=$(cd "${1:-$here/build}" && pwd)
if [ -x "$given/bin/stemma" ] || [ -f "$given/CMakeCache.txt" ]; then
  [ -f "$given/CMakeCache.txt" ] && cmake --build "$given" --target stemma -j4 >/dev/null
  stemma=$given/bin/stemma
else
  stemma=$given/stemma
fi
[ -x "$stemma" ] || { echo "no stemma in $given" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
