#!/bin/sh
# Times Add member of Adjust pedigree (bench/forms.cpp) with no screen: 100
# members typed into the person form on a pedigree of 1 000 and of 100 000
# members (target: the time per key the same, within noise: a key costs
# nothing in proportion to the pedigree). Run by hand after a build:
# bench/forms.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
export STEMMA_SCREEN=none STEMMA_DISPLAY=none
unset STEMMA_KEYS

small=$("$probes/forms" 1000)
large=$("$probes/forms" 100000)
echo "$small"
echo "$large"
per_key() { echo "$1" | sed 's/.*: \([0-9.]*\) us per key/\1/'; }
echo "per key, 100 000 / 1 000 members: $(echo "scale=2; $(per_key "$large") / $(per_key "$small")" | bc) (target about 1)"
