#!/bin/sh
# Times N messages "%d read OK" written to stemma's message window between two
# key waits, as the loader shows its progress: with no screen, and with the
# screen in a real terminal (a tmux session of 80 x 25). Run by hand:
#   bench/text_screen.sh [BUILD] [-- N] (see bench/common.sh; N 100 000 by default)
# The build must have the tests (tests/textui_demo).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=100000
. "$here/bench/common.sh"
count=$runs
demo=$(dirname "$bin")/tests/textui_demo
[ -x "$demo" ] || { echo "no $demo: a build with the tests is needed" >&2; exit 1; }
# tmux keeps its socket in the scratch folder.
export TMUX_TMPDIR="$work"
trap 'tmux -L stemma-bench kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
echo 'Enter' > "$work/keys.txt"
printf 'set -g status off\n' > "$work/tmux.conf"
# One run, its time in milliseconds on standard output.
cat > "$work/one.sh" <<SCRIPT
STEMMA_KEYS=$work/keys.txt STEMMA_SCREEN=\$1 python3 $here/bench/timing.py 1 $demo count \$2 | sed 's/ best.*//'
SCRIPT

in_terminal() {  # count
  rm -f "$work/time"
  tmux -L stemma-bench -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    "sh $work/one.sh terminal $1 > $work/time.part; mv $work/time.part $work/time"
  while [ ! -f "$work/time" ]; do sleep 0.1; done
  tmux -L stemma-bench kill-server 2>/dev/null || true
  cat "$work/time"
}

echo "messages: $count"
echo "no screen:                $(sh "$work/one.sh" none "$count")"
echo "no screen, one message:   $(sh "$work/one.sh" none 1)"
echo "terminal:                 $(in_terminal "$count")"
echo "terminal, one message:    $(in_terminal 1)"
