#!/bin/sh
# Times sidejoin, stackpic and reframe beside netpbm and cp on large random
# pictures. Run by hand: bench/picture_tools.sh [build/bin]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for tool in hyperfine pamcut pnmpad pamcat; do
  command -v $tool >/dev/null || { echo "needs $tool (Debian: hyperfine, netpbm)"; exit 1; }
done

python3 "$here/bench/make_random_picture.py" big.msp 16000 16000 1
python3 "$here/bench/make_random_picture.py" left.msp 8000 8000 2
python3 "$here/bench/make_random_picture.py" right.msp 8000 8000 3
for p in big left right; do python3 "$here/scripts/msp_pbm.py" to-pbm $p.msp $p.pbm; done
mkdir copies

# Each case: a name, then the commands for cp, ours and netpbm. reframe
# changes its file in place, so each of its runs starts from a fresh copy.
run_case() {
  name=$1 cp_command=$2 ours=$3 netpbm=$4 prepare=$5
  hyperfine -N --warmup 2 --runs 10 --export-json "$name.json" \
    --prepare "${prepare:-true}" -n cp "$cp_command" -n ours "$ours" \
    -n netpbm "sh -c '$netpbm'" > /dev/null
  python3 - "$name" "$name.json" <<'PY'
import json, sys
name, results = sys.argv[1], {r["command"]: r["mean"] for r in json.load(open(sys.argv[2]))["results"]}
cp = results["cp"]
print(f"{name:28s} cp {cp*1000:7.1f} ms  ours {results['ours']*1000:7.1f} ms ({results['ours']/cp:4.2f} x cp)"
      f"  netpbm {results['netpbm']*1000:7.1f} ms ({results['netpbm']/cp:4.2f} x cp)")
PY
}

run_case "reframe -16 0 0 -20" "cp big.msp copies/big.msp" "$bin/reframe work.msp -16 0 0 -20" \
  "pamcut -cropleft=16 -cropbottom=20 big.pbm > out.pbm" "cp big.msp work.msp"
run_case "reframe 8 8 10 10" "cp big.msp copies/big.msp" "$bin/reframe work.msp 8 8 10 10" \
  "pnmpad -white -left=8 -right=8 -top=10 -bottom=10 big.pbm > out.pbm" "cp big.msp work.msp"
run_case "sidejoin 8000x8000 x 2" "cp left.msp right.msp copies/" "$bin/sidejoin left.msp right.msp joined.msp" \
  "pamcat -lr left.pbm right.pbm > out.pbm"
run_case "stackpic 8000x8000 x 2" "cp left.msp right.msp copies/" "$bin/stackpic left.msp right.msp joined.msp" \
  "pamcat -tb left.pbm right.pbm > out.pbm"
