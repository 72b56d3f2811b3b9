#!/usr/bin/env bash
# A second copy of the program started in a folder where one runs ends at once: a message that
# names the folder and the first copy, status 1; the first copy runs on undisturbed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
WriteConfig COLOR N

StartProgram
PassTitleScreen
WaitFor '^Enter function number:'
# The second copy gets a terminal of its own, so nothing but the lock can stop it.
Tmux new-window -d -t e2e -c "$WORK" "'$PROGRAM' 2> second.err; echo \$? > second.rc"
WaitForFile second.rc
[[ "$(cat "$WORK/second.rc")" == 1 ]] || Fail "the second copy ended with status $(cat "$WORK/second.rc")"
first=$(cat "$WORK/pid.out")
expected="quotary: The folder $(readlink -f "$WORK") is in use by quotary (process $first); only one program at a time may work on its data sets."
[[ "$(cat "$WORK/second.err")" == "$expected" ]] || Fail "the second copy said: $(cat "$WORK/second.err")"
[[ -e "$WORK/rc.out" ]] && Fail "the first copy ended"
[[ "$(ls "$WORK")" == "$(printf 'VARNHLBK.CFG\npid.out\nrun.sh\nsecond.err\nsecond.rc')" ]] ||
  Fail "the lock left files: $(ls "$WORK")"
QuitAndExpectRestored
echo "passed"
