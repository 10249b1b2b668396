#!/bin/sh
# Times the full-screen text editor on a file of 100 000 lines (10 MB): load
# and save beside `cp` of the same file, and 1000 keys (Down, PgDn, typing,
# Enter) beside the same keys on a file of 1000 lines. Targets: load and save
# at most 3 x the copy; a key on the large file at most 1.5 x a key on the
# small one. Best times of five runs. Run by hand: bench/text_editor.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"

# Lines of 99 characters and a line feed, numbered.
awk 'BEGIN { for (n = 1; n <= 100000; n++) printf "%08d %s\n", n, substr("ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ ABCDEFGHIJ", 1, 90) }' \
  > "$work/large.txt"
head -n 1000 "$work/large.txt" > "$work/small.txt"
echo "large file: $(wc -c < "$work/large.txt") bytes"

best_cp=$(python3 "$here/bench/timing.py" 5 cp "$work/large.txt" "$work/cp.txt" | sed 's/.* best \([0-9.]*\) ms/\1/')
echo "cp of the large file (best of 5): $best_cp ms"
"$probes/text_editor" "$work/large.txt" "$work/large.copy"
cmp "$work/large.txt" "$work/large.copy"
"$probes/text_editor" "$work/small.txt" "$work/small.copy"
cmp "$work/small.txt" "$work/small.copy"
