#!/bin/sh
# picshow drawing the graphics screen in a terminal (tmux): braille
# characters fill the pane, keys typed there move the view, Escape ends it
# with status 0 and the terminal's own screen comes back.
# Exit status 77 (skipped) when tmux is missing.
set -u
picshow=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "skipped: needs tmux"; exit 77; }
work=$(mktemp -d)
socket="$work/tmux"  # the server's socket in the scratch folder, not in /tmp
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
python3 "$here/make_test_picture.py" "$work/pic.msp" || exit 1
mkdir "$work/snap"

pane() { tmux -S "$socket" capture-pane -p -t shown; }
wait_for() {  # wait_for FILE: up to 20 s
  n=0
  while [ ! -e "$1" ]; do
    n=$((n + 1)); [ $n -gt 200 ] && { echo "timed out waiting for $1"; pane; return 1; }
    sleep 0.1
  done
  sleep 0.3
}

export LANG=C.UTF-8
tmux -S "$socket" -u -f /dev/null new-session -d -s shown -x 100 -y 40 \
  "cd '$work' && echo before; env -u STEMMA_KEYS STEMMA_DISPLAY=terminal STEMMA_SNAPSHOT='$work/snap' '$picshow' pic.msp 2>'$work/err'; echo \"status \$?\" > '$work/status'; sleep 30" || exit 1
wait_for "$work/snap/0001.pbm" || exit 1
pane > "$work/first"
tmux -S "$socket" send-keys -t shown Down
wait_for "$work/snap/0002.pbm" || exit 1
pane > "$work/second"
tmux -S "$socket" send-keys -t shown Escape
wait_for "$work/status" || exit 1
pane > "$work/after"

status=0
braille() { LC_ALL=C grep -c "$(printf '\342[\240-\243]')" "$1"; }  # lines with braille (U+2800 to U+28FF)
[ "$(braille "$work/first")" -ge 20 ] || { echo "no picture in the terminal:"; cat "$work/first"; status=1; }
cmp -s "$work/first" "$work/second" && { echo "Down did not move the view in the terminal"; status=1; }
grep -q "status 0" "$work/status" || { echo "picshow ended with $(cat "$work/status")"; status=1; }
grep -q "before" "$work/after" || { echo "the terminal's screen did not come back:"; cat "$work/after"; status=1; }
[ "$(braille "$work/after")" -eq 0 ] || { echo "the picture stayed on the terminal"; status=1; }
[ -s "$work/err" ] && { echo "standard error:"; cat "$work/err"; status=1; }
[ $status = 0 ] && echo "passed"
exit $status
