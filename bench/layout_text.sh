#!/bin/sh
# Times the layout and the text diagrams of the descendants of five founders
# in generated pedigrees of 10 000 and 100 000 members. Run by hand after a
# build: bench/layout_text.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
for members in 10000 100000; do
  for run in 1 2 3; do "$probes/layout_text" $members "$work"; done
done
