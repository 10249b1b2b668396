#!/bin/sh
# Times stemma's choosers (bench/choosers.cpp) with no screen: the list of a
# folder of 100 000 files, from Enter on the pattern to the list shown,
# beside `ls` of the same folder (target: at most 3 x); and the member list of
# 100 000 members, its opening and 1 000 PgDn keys, beside the same on 1 000
# members (target: the time per key at most 1.5 x the small case's). Run by
# hand: bench/choosers.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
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
ls_ms=$(python3 "$here/bench/timing.py" 7 ls "$work/files" | sed 's/.* best \([0-9.]*\) ms/\1/')
listed=$("$probes/choosers" files "$work/files")
echo "$listed"
echo "ls of the same folder in $ls_ms ms"
list_ms=$(echo "$listed" | sed 's/.* in \([0-9.]*\) ms/\1/')
echo "list / ls: $(echo "scale=2; $list_ms / $ls_ms" | bc) (target at most 3)"

small=$("$probes/choosers" members 1000)
large=$("$probes/choosers" members 100000)
echo "$small"
echo "$large"
per_key() { echo "$1" | sed "s/.*, \([0-9.]*\) us per $2.*/\1/"; }
echo "per PgDn, 100 000 / 1 000 members: $(echo "scale=2; $(per_key "$large" PgDn) / $(per_key "$small" PgDn)" | bc)" \
  "(target at most 1.5; on 1 000 members the list ends after 66 pages, and the keys after that move nothing)"
echo "per key that moves a page, 100 000 / 1 000 members:" \
  "$(echo "scale=2; $(per_key "$large" "key that") / $(per_key "$small" "key that")" | bc)"
