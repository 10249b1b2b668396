#!/bin/sh
# picshow in a terminal that draws pictures in pixels, on a virtual X
# display: xterm with its sixel graphics (as a VT340), or kitty with its
# graphics protocol (drawn with OpenGL in software). It shows a diagram that
# stemma drew, with its text: the screenshot holds the graphics screen pixel
# for pixel, and again after Down; after Escape the window shows what it
# showed before and the terminal's mode is as it was.
#   pixel_terminal_test.sh xterm|kitty PICSHOW STEMMA
# Exit status 77 (skipped) when Xvfb, the terminal, xwd, xwdtopnm or xdotool
# is missing.
set -u
terminal=$1 picshow=$2 stemma=$3
here=$(cd "$(dirname "$0")" && pwd)
samples=$here/../../samples
for tool in xvfb-run Xvfb $terminal xwd xwdtopnm xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "skipped: needs $tool"; exit 77; }
done
case $terminal in
  xterm)
    display=sixel
    start="xterm -ti vt340 -geometry 120x30+0+0 -xrm 'XTerm*cursorBlink: false' -e" ;;
  kitty)
    display=kitty
    start="env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=900 -o initial_window_height=500 \
      -o remember_window_size=no -o cursor_blink_interval=0 -o background=#ffffff -o foreground=#000000" ;;
  *) echo "no terminal $terminal"; exit 1 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# A home of the test's own: the terminals keep their caches and settings there
# (kitty's, mesa's shader cache), not in the user's.
mkdir home
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state"
# The CGA's 640 x 200 screen: the sample's picture is taller, so Down moves it.
export FG_DISPLAY=CGAHIRES
cp "$samples/FAMILY.DAT" . && printf 'GEORGE\n' | STEMMA_SCREEN=none STEMMA_DISPLAY=none "$stemma" FAMILY.DAT >/dev/null || exit 1
mkdir snap

# In the terminal: what it shows before, then picshow, then the mode it is left in.
cat > "$work/in_terminal.sh" <<INNER
cd "$work"
stty -a > stty_before
printf 'before picshow\n'
touch ready
while [ ! -e go ]; do sleep 0.1; done
env -u STEMMA_KEYS STEMMA_DISPLAY=$display STEMMA_SNAPSHOT="$work/snap" "$picshow" GEORGE.MSP > out 2> err
echo "status \$?" > status.part
stty -a > stty_after
mv status.part status
sleep 60
INNER

cat > "$work/in_x.sh" <<INNER
set -u
cd "$work"
wait_for() {  # wait_for FILE: up to 20 s
  n=0
  while [ ! -e "\$1" ]; do
    n=\$((n + 1)); [ \$n -gt 200 ] && { echo "timed out waiting for \$1"; return 1; }
    sleep 0.1
  done
}
shot() { xwd -root -silent | xwdtopnm 2>/dev/null > "\$1"; }
# shows NAME PICTURE: a screenshot that holds the picture, taken until one does (up to 20 s).
shows() {
  n=0
  until shot "\$1.ppm" && /usr/bin/python3 "$here/screenshot_holds.py" "\$1.ppm" "\$2" > "\$1.at"; do
    n=\$((n + 1)); [ \$n -gt 40 ] && { echo "the screen never showed \$2"; return 1; }
    sleep 0.5
  done
}
$start sh "$work/in_terminal.sh" 2>/dev/null &
wait_for ready || exit 1
sleep 1
shot before.ppm
touch go
wait_for snap/0001.pbm && shows first snap/0001.pbm || exit 1
xdotool mousemove 100 100
xdotool key Down
wait_for snap/0002.pbm && shows second snap/0002.pbm || exit 1
xdotool key Escape
wait_for status || exit 1
n=0
until shot after.ppm && cmp -s before.ppm after.ppm; do
  n=\$((n + 1)); [ \$n -gt 40 ] && { echo "the window did not come back as it was"; exit 1; }
  sleep 0.5
done
INNER
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" sh "$work/in_x.sh"
ran=$?

status=0
[ $ran = 0 ] || { echo "the run under Xvfb failed"; status=1; }
grep -q "status 0" status 2>/dev/null || { echo "picshow: $(cat status 2>/dev/null)"; status=1; }
[ -s err ] && { echo "standard error:"; cat err; status=1; }
cmp -s stty_before stty_after || { echo "the terminal's mode changed:"; diff stty_before stty_after; status=1; }
[ -s first.at ] && [ "$(cat first.at)" = "$(cat second.at 2>/dev/null)" ] || { echo "not at one place: $(cat first.at second.at 2>/dev/null)"; status=1; }
cmp -s snap/0001.pbm snap/0002.pbm && { echo "Down did not move the view"; status=1; }
[ $status = 0 ] && echo "passed: the graphics screen $(cat first.at) in the window"
exit $status
