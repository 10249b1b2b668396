# Sourced by every timing script, with here set to the repository and the
# script's own arguments, BUILD ... [-- RUNS]:
#   bins     a folder of programs for each BUILD given (build/ by default):
#            BUILD/bin of a build folder, which is brought up to date first
#            (`cmake --build BUILD --target bench`: the six programs and the
#            timing programs), or BUILD itself when it holds the programs
#   bin      the first of them, for the scripts that time one build
#   probes   the timing programs of the first build (BUILD/bench)
#   runs     RUNS, or the script's default_runs when none is given
#   work     a scratch folder, removed when the script ends
# and bench/ on PYTHONPATH, so that the scripts' Python imports the timing
# helper (bench/timing.py). The machine's load is printed first.
runs=${default_runs:-7}
bins=""
while [ $# -gt 0 ]; do
  case $1 in
    --) runs=$2; shift 2 ;;
    *) bins="$bins $1"; shift ;;
  esac
done
[ -n "$bins" ] || bins=$here/build
resolved=""
for given in $bins; do
  given=$(cd "$given" && pwd) || exit 1
  if [ -f "$given/CMakeCache.txt" ]; then
    cmake --build "$given" --target bench -j8 > /dev/null || { echo "cannot build the timing targets in $given" >&2; exit 1; }
    resolved="$resolved $given/bin"
  elif [ -x "$given/stemma" ]; then
    resolved="$resolved $given"
  elif [ -x "$given/bin/stemma" ]; then
    resolved="$resolved $given/bin"
  else
    echo "no programs in $given or $given/bin" >&2
    exit 1
  fi
done
bins=$resolved
set -- $bins
bin=$1
probes=$(dirname "$bin")/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PYTHONPATH="$here/bench${PYTHONPATH:+:$PYTHONPATH}"
echo "load: $(uptime)"
