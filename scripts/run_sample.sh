#!/bin/sh
# What `make run` shows: the picture tools at work on a sample picture.
set -e
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build/sample"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

pbmtext -builtin fixed "Stemma picture tools" > title.pbm
width=$(head -2 title.pbm | tail -1 | cut -d' ' -f1)
pnmpad -white -right=$(( (8 - width % 8) % 8 )) title.pbm > padded.pbm
python3 "$here/scripts/msp_pbm.py" to-msp padded.pbm sample.msp
rm -f title.pbm padded.pbm

echo "== reframe sample.msp"
"$bin/reframe" sample.msp
echo "== sidejoin sample.msp sample.msp wide.msp"
"$bin/sidejoin" sample.msp sample.msp wide.msp
echo "== stackpic wide.msp sample.msp tall.msp"
"$bin/stackpic" wide.msp sample.msp tall.msp
echo "== reframe tall.msp 16 16 8 8   (a white frame)"
"$bin/reframe" tall.msp 16 16 8 8
"$bin/reframe" tall.msp | sed -n 3p
echo "== hardpic tall.msp tall.ps /PS /P /FF   (PostScript)"
"$bin/hardpic" tall.msp tall.ps /PS /P /FF
head -5 tall.ps
echo
echo "The pictures are in $out:"
ls -l "$out"
