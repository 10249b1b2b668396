#!/bin/sh
# Times stemma's choosers (bench/choosers.cpp) with no screen: the list of a
# folder of 100 000 files, from Enter on the pattern to the list shown,
# beside `ls` of the same folder (target: at most 3 x); and the member list of
# 100 000 members, its opening and 1 000 PgDn keys, beside the same on 1 000
# members (target: the time per key at most 1.5 x the small case's). Run by
# hand after a build: bench/choosers.sh [build]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/build_probe.sh"
build_probe choosers
export STEMMA_SCREEN=none STEMMA_DISPLAY=none
unset STEMMA_KEYS

python3 - "$work/files" <<'PYTHON'
import os, sys
folder = sys.argv[1]
os.mkdir(folder)
for k in range(100000):
    os.close(os.open(os.path.join(folder, "F%06d.DAT" % (k * 7919 % 100000)), os.O_CREAT | os.O_WRONLY, 0o644))
PYTHON

# The fastest of seven runs of ls, as a user runs it (sorted, one name a line).
fastest_ls() {
  best=
  for run in 1 2 3 4 5 6 7; do
    start=$(date +%s%N)
    ls "$1" > /dev/null
    end=$(date +%s%N)
    took=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}

ls_us=$(fastest_ls "$work/files")
listed=$("$work/choosers" files "$work/files")
echo "$listed"
echo "ls of the same folder in $(echo "scale=1; $ls_us / 1000" | bc) ms"
list_ms=$(echo "$listed" | sed 's/.* in \([0-9.]*\) ms/\1/')
echo "list / ls: $(echo "scale=2; $list_ms * 1000 / $ls_us" | bc) (target at most 3)"

small=$("$work/choosers" members 1000)
large=$("$work/choosers" members 100000)
echo "$small"
echo "$large"
per_key() { echo "$1" | sed "s/.*, \([0-9.]*\) us per $2.*/\1/"; }
echo "per PgDn, 100 000 / 1 000 members: $(echo "scale=2; $(per_key "$large" PgDn) / $(per_key "$small" PgDn)" | bc)" \
  "(target at most 1.5; on 1 000 members the list ends after 66 pages, and the keys after that move nothing)"
echo "per key that moves a page, 100 000 / 1 000 members:" \
  "$(echo "scale=2; $(per_key "$large" "key that") / $(per_key "$small" "key that")" | bc)"
