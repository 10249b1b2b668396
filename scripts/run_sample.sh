#!/bin/sh
# What `make run` shows: stemma drawing the sample family as text diagrams
# and as pictures from identifiers read at its prompt, then the picture tools
# at work on a sample picture.
set -e
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build/sample"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# Text diagrams are code page 437 with CR LF line ends; shown here as UTF-8.
show_diagram() {
  iconv -f CP437 -t UTF-8 "$1" | tr -d '\r'
}

cp "$here/samples/FAMILY.DAT" .
printf '%s\n' "== printf 'GEORGE\\nSUSAN\\n' | stemma FAMILY.DAT /p0 /e0 /l-4/l-5"
printf 'GEORGE\nSUSAN\n' | STEMMA_SCREEN=none "$bin/stemma" FAMILY.DAT /p0 /e0 /l-4/l-5 > echo.txt
echo "stemma ended with status $?; it wrote GEORGE.TRE and SUSAN.TRE."
echo
echo "== GEORGE.TRE: GEORGE's descendants by his two wives, MARY and ANNE"
show_diagram GEORGE.TRE
echo
echo "== SUSAN.TRE: SUSAN's descendants"
show_diagram SUSAN.TRE
echo

printf '%s\n' "== printf 'GEORGE\\nSUSAN\\n' | stemma FAMILY.DAT      (pictures: the default)"
printf 'GEORGE\nSUSAN\n' | STEMMA_SCREEN=none STEMMA_DISPLAY=none "$bin/stemma" FAMILY.DAT
echo "stemma ended with status $?; it wrote the pictures GEORGE.MSP and SUSAN.MSP:"
"$bin/reframe" GEORGE.MSP | sed -n 3p
"$bin/reframe" SUSAN.MSP | sed -n 3p
echo
printf '%s\n' "== printf '/fGEORGE.png\\nGEORGE\\n/fGEORGE.svg\\nGEORGE\\n...' | stemma FAMILY.DAT   (PNG pictures, SVG drawings)"
printf '/fGEORGE.png\nGEORGE\n/fSUSAN.png\nSUSAN\n/fGEORGE.svg\nGEORGE\n/fSUSAN.svg\nSUSAN\n' |
  STEMMA_SCREEN=none STEMMA_DISPLAY=none "$bin/stemma" FAMILY.DAT
echo "stemma ended with status $?; it wrote GEORGE.png, SUSAN.png, GEORGE.svg and SUSAN.svg."
echo "To look at them: cd $out && $bin/picshow GEORGE.MSP   (cursor keys move, Escape ends);"
echo "GEORGE.png and SUSAN.png are the same pictures for any image viewer, GEORGE.svg and"
echo "SUSAN.svg the same as drawings for a browser or a document."
echo

cp "$here/samples/CODES.DAT" "$here/samples/CODES.KEY" .
printf '%s\n' "== printf 'HENRY\\n' | stemma CODES.DAT /n /k3 /i1 /yCODES.KEY /fCODES.png   (the standard notation)"
printf '/fCODES.png\nHENRY\n/fCODES.svg\nHENRY\n/p0/e0/l3/fCODES.TRE\nHENRY\n' |
  STEMMA_SCREEN=none STEMMA_DISPLAY=none "$bin/stemma" CODES.DAT /n /k3 /i1 /yCODES.KEY > /dev/null
echo "stemma ended with status $?; it wrote CODES.png, CODES.svg and CODES.TRE: the sample family of"
echo "every status code (text line 2 of CODES.DAT) in the standard notation, carriers inferred for"
echo "autosomal recessive inheritance (/i1), and a legend whose classes CODES.KEY names."
echo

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
echo "== stackpic wide.msp sample.msp tall.png   (the same as a PNG picture, for any image viewer)"
"$bin/stackpic" wide.msp sample.msp tall.png
"$bin/reframe" tall.png | sed -n 3p
echo "== hardpic tall.msp tall.ps /PS /P /FF   (PostScript)"
"$bin/hardpic" tall.msp tall.ps /PS /P /FF
head -5 tall.ps
echo
echo "The pictures are in $out:"
ls -l "$out"
