#!/bin/sh
# Checks that every C++ source of the repository is formatted as its
# .clang-format says (clang-format --dry-run -Werror), and says how to mend
# the files that are not.
set -u
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "check_format.sh: clang-format is missing (Debian package clang-format)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  files=$(find src tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
fi
report=$(echo "$files" | xargs clang-format --dry-run -Werror 2>&1) && {
  echo "clang-format $(clang-format --version | sed 's/.*version \([0-9.]*\).*/\1/'): all $(echo "$files" | wc -l) C++ sources formatted as .clang-format says"
  exit 0
}
echo "$report" | head -n 40
unformatted=$(echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u | tr '\n' ' ')
echo
echo "These sources are not formatted as .clang-format says: $unformatted"
echo "Format them with:  clang-format -i $unformatted"
echo "(Code that must keep a layout of its own, such as a table, goes between"
echo "// clang-format off and // clang-format on, with a comment saying why.)"
exit 1
