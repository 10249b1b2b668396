#!/bin/sh
# picshow over a 30 000 x 30 000 picture (112 MB) viewed straight from the
# file: the time per scrolling move, from a key script of 50 moves.
#   bench/picshow.sh [build/bin]
set -eu
bin=${1:-build/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/huge.msp" <<'PY'
import struct, sys
width = height = 30000
words = [0x6144, 0x4D6E, width, height, 1, 1] + [0] * 10
for word in words[:12]:
    words[12] ^= word
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<16H", *words))
    row = bytes((0xFF if (b // 4) % 2 else 0x0F) for b in range(width // 8))
    for y in range(height):
        out.write(row if y % 64 else bytes(width // 8))
PY
moves="Right Right Right Right Right Right Right Right Right Right Down Down Down Down Down Down Down Down Down Down"
moves="$moves $moves Left Left Left Left Left Up Up Up Up Up"
printf '%s Esc\n' "$moves" > "$work/moves"
printf 'Esc\n' > "$work/none"
cat "$work/huge.msp" > /dev/null  # the file in the page cache for every run

run() {  # run KEYS: seconds for one picshow run from the file
  start=$(date +%s.%N)
  (cd "$work" && STEMMA_DISPLAY=none STEMMA_KEYS="$1" STEMMA_MEMORY_LIMIT=4000000 "$bin/picshow" huge.msp >/dev/null)
  end=$(date +%s.%N)
  awk "BEGIN { print $end - $start }"
}
best() {  # best KEYS: the fastest of five runs
  for i in 1 2 3 4 5; do run "$1"; done | sort -n | head -n 1
}
case "$bin" in /*) ;; *) bin=$(pwd)/$bin ;; esac
base=$(best "$work/none")
moved=$(best "$work/moves")
echo "picshow 30000 x 30000 from the file: start and Escape $base s; 50 moves $moved s"
awk "BEGIN { printf \"per move: %.2f ms\\n\", ($moved - $base) * 1000 / 50 }"
