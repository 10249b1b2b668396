#!/bin/sh
# Times N messages "%d read OK" written to stemma's message window between two
# key waits, as the loader shows its progress: with no screen, and with the
# screen in a real terminal (a tmux session of 80 x 25). Run by hand:
#   bench/text_screen.sh [build folder] [N]
set -e
build=$(cd "${1:-build}" && pwd)
count=${2:-100000}
work=$(mktemp -d)
trap 'tmux -L stemma-bench kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
echo 'Enter' > "$work/keys.txt"
printf 'set -g status off\n' > "$work/tmux.conf"
# One run, its time in milliseconds on standard output.
cat > "$work/one.sh" <<SCRIPT
start=\$(date +%s%N)
STEMMA_KEYS=$work/keys.txt STEMMA_SCREEN=\$1 $build/tests/textui_demo count \$2
end=\$(date +%s%N)
echo \$(( (end - start) / 1000000 ))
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
echo "no screen:                $(sh "$work/one.sh" none "$count") ms"
echo "no screen, one message:   $(sh "$work/one.sh" none 1) ms"
echo "terminal:                 $(in_terminal "$count") ms"
echo "terminal, one message:    $(in_terminal 1) ms"
