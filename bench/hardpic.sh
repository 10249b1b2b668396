#!/bin/sh
# Times hardpic on an 8000 x 8000 random picture against netpbm's printer
# converters on the same picture as PBM and against cp of the input. Run by
# hand after a build: bench/hardpic.sh [build/bin]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import os
width = height = 8000
open("in.pbm", "wb").write(b"P4\n%d %d\n" % (width, height) + os.urandom(width // 8 * height))
PY
python3 "$here/scripts/msp_pbm.py" to-msp in.pbm in.msp

# Every command writes a new file, as a first print does: the outputs of the
# run before are removed first, and that is not timed.
hyperfine --warmup 2 --min-runs 15 --export-json times.json \
  --prepare "rm -f copy.msp out.ps out.pcl out.prn" \
  -n cp "cp in.msp copy.msp" \
  -n "hardpic PostScript" "$bin/hardpic in.msp out.ps /PS" \
  -n "hardpic PostScript upright" "$bin/hardpic in.msp out.ps /PS /P" \
  -n "pnmtops" "pnmtops in.pbm > out.ps" \
  -n "hardpic PCL 300 dpi" "$bin/hardpic in.msp out.pcl /HP /H" \
  -n "hardpic PCL 300 dpi upright" "$bin/hardpic in.msp out.pcl /HP /H /P" \
  -n "pbmtolj -resolution 300" "pbmtolj -resolution 300 in.pbm > out.pcl" \
  -n "hardpic Epson 9-pin" "$bin/hardpic in.msp out.prn" \
  -n "hardpic Epson 9-pin upright" "$bin/hardpic in.msp out.prn /P" \
  -n "pbmtoepson" "pbmtoepson in.pbm > out.prn" >/dev/null

python3 - <<'PY'
import json
results = {r["command"]: r["mean"] for r in json.load(open("times.json"))["results"]}
cp = results["cp"]
print("8000 x 8000 picture (%.1f MB); mean times and ratios to cp (%.1f ms):" % (8000 * 1000 / 1e6, cp * 1000))
targets = {"hardpic PostScript": 4, "hardpic PCL 300 dpi": 3, "hardpic Epson 9-pin": 10}
for name, mean in results.items():
    if name == "cp":
        continue
    target = next((t for key, t in targets.items() if name.startswith(key)), None)
    note = "" if target is None else "  (target at most %d x: %s)" % (target, "met" if mean / cp <= target else "missed")
    print("  %-30s %8.1f ms  %6.1f x cp%s" % (name, mean * 1000, mean / cp, note))
PY
