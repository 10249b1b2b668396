#!/bin/sh
# picshow in an SDL window on a virtual X display: the window opens at twice
# the screen's size, shows the picture and takes its keys (no key script).
# Exit status 77 (skipped) when Xvfb or xdotool is missing.
set -u
picshow=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || {
  echo "skipped: needs xvfb-run, Xvfb and xdotool"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_test_picture.py" "$work/pic.msp" || exit 1
mkdir "$work/window" "$work/scripted"
printf 'Down Esc\n' > "$work/keys"
(cd "$work" && env STEMMA_DISPLAY=none STEMMA_KEYS="$work/keys" STEMMA_SNAPSHOT="$work/scripted" "$picshow" pic.msp >/dev/null) || exit 1

cat > "$work/in_x.sh" <<'INNER'
set -u
work=$1 picshow=$2
wait_for() {  # wait_for FILE: up to 20 s
  n=0
  while [ ! -e "$1" ]; do
    n=$((n + 1)); [ $n -gt 200 ] && { echo "timed out waiting for $1"; return 1; }
    sleep 0.1
  done
  sleep 0.3
}
cd "$work"
# SDL and the D-Bus library keep a little memory to the end, which a sanitizer build would report.
env -u STEMMA_KEYS ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" STEMMA_DISPLAY=window STEMMA_SNAPSHOT="$work/window" "$picshow" pic.msp >/dev/null 2>"$work/err" &
shown=$!
wait_for "$work/window/0001.pbm" || { kill $shown; exit 1; }
window=$(xdotool search --sync --name '^picshow$' | head -n 1)
[ -n "$window" ] || { echo "no picshow window"; kill $shown; exit 1; }
xdotool getwindowgeometry "$window" > "$work/geometry"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool mousemove --window "$window" 20 20
xdotool key Down
wait_for "$work/window/0002.pbm" || { kill $shown; exit 1; }
xdotool key Escape
n=0
while kill -0 $shown 2>/dev/null; do
  n=$((n + 1)); [ $n -gt 200 ] && { echo "picshow did not end on Escape"; kill $shown; exit 1; }
  sleep 0.1
done
wait $shown
echo "picshow ended with status $?" > "$work/status"
INNER
timeout 60 xvfb-run -a -s "-screen 0 1400x1100x24" sh "$work/in_x.sh" "$work" "$picshow" || { echo "the run under Xvfb failed"; cat "$work/err" 2>/dev/null; exit 1; }

status=0
grep -q "status 0" "$work/status" || { echo "picshow in a window: $(cat "$work/status")"; status=1; }
grep -q "Geometry: 1280x960" "$work/geometry" || { echo "window size: $(cat "$work/geometry")"; status=1; }
cmp -s "$work/window/0002.pbm" "$work/scripted/0002.pbm" || { echo "the window's Down did not move the view as the key Down does"; status=1; }
cmp -s "$work/window/0001.pbm" "$work/window/0002.pbm" && { echo "the view did not move"; status=1; }
[ -s "$work/err" ] && { echo "standard error:"; cat "$work/err"; status=1; }
[ $status = 0 ] && echo "passed"
exit $status
