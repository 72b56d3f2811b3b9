#!/usr/bin/env bash
# A signal from outside (TERM, INT, HUP) or a crash (SEGV) ends the program with the terminal
# back in its normal mode.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
signal=${2:-TERM}
WriteConfig COLOR N

StartProgram
WaitFor 'Press any key to continue'
WaitForFile pid.out
kill "-$signal" "$(cat "$WORK/pid.out")"
ExpectRestored $((128 + $(kill -l "$signal")))
echo "passed"
