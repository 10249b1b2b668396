#!/bin/sh
# The tests' folder of temporaries, their TMPDIR and TMUX_TMPDIR:
#   test_temporaries.sh empty FOLDER   before the first test: made, and empty
#   test_temporaries.sh check FOLDER   after the last test: it must be empty
# Whatever a test leaves there it would have left in /tmp in a run outside
# the build.
set -u
mode=$1 folder=$2
case $mode in
  empty)
    rm -rf "$folder" && mkdir -p "$folder"
    ;;
  check)
    [ -d "$folder" ] || { echo "the tests' folder of temporaries $folder is gone"; exit 1; }
    left=$(cd "$folder" && find . -mindepth 1 -maxdepth 3 | sed 's|^\./||' | sort)
    [ -z "$left" ] && { echo "nothing left in $folder"; exit 0; }
    echo "The tests left these in their folder of temporaries, $folder:"
    echo "$left" | sed 's/^/  /'
    echo "Each test must remove what it makes: a scratch_folder of tests/support goes with"
    echo "its contents, a tmux server needs its socket in one and kill-server at the end,"
    echo "a script's mktemp folder needs a trap that removes it."
    exit 1
    ;;
  *) echo "usage: test_temporaries.sh empty|check FOLDER"; exit 2 ;;
esac
