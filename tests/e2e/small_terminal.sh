#!/usr/bin/env bash
# A terminal smaller than 80 x 25 gets a request to enlarge it; keys typed meanwhile are not taken
# as answers, and the screen appears as soon as the terminal is large enough.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
WriteConfig COLOR N

StartProgram 60 20
WaitFor 'Please enlarge this terminal to at least 80 x 25'
WaitFor '\(now 60 x 20\)\.'
Tmux send-keys -t e2e x
sleep 0.3
Tmux resize-window -t e2e -x 100 -y 30
WaitFor 'Press any key to continue'
ExpectAt 6 28 "THE VARN HOLBEK QUOTARY"
Tmux resize-window -t e2e -x 80 -y 24
WaitFor '\(now 80 x 24\)'
Tmux resize-window -t e2e -x 80 -y 25
WaitFor 'Press any key to continue'
ExpectAt 4 11 "╔"
[[ -e "$WORK/rc.out" ]] && Fail "the program ended"
echo "passed"
