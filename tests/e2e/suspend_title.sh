#!/usr/bin/env bash
# Started from a shell with job control: the window's title names the program and, once one is
# loaded, the data set; Ctrl-Z gives the shell its terminal back in its normal mode with its own
# title; fg brings the program back with its screen drawn afresh; quitting puts the title back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
command -v bash >/dev/null || { echo "bash is not installed: skipped"; exit "$SKIPPED"; }
WriteConfig COLOR N
WriteSteadyDataSet ACME

Title() { Tmux display -p -t e2e '#{pane_title}'; }
Tmux -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$WORK" "env PS1='job\$ ' bash --norc --noprofile -i" ||
  Fail "tmux could not start"
WaitFor '^job\$'
Tmux send-keys -t e2e "printf '\\033]2;before\\007'" Enter
for ((tries = 0; tries < 50; tries++)); do [[ "$(Title)" == before ]] && break; sleep 0.1; done
[[ "$(Title)" == before ]] || Fail "the shell's title is $(Title)"

Tmux send-keys -t e2e "'$PROGRAM'" Enter
PassTitleScreen
WaitFor '^Enter function number:'
[[ "$(Title)" == "The Varn Holbek Quotary" ]] || Fail "the title is '$(Title)' before loading"
Choose 2 2
WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
Tmux send-keys -t e2e y Enter
WaitFor 'CURRENTLY USING DATA SET: 1'
[[ "$(Title)" == "The Varn Holbek Quotary - data set 1" ]] || Fail "the title is '$(Title)' with data set 1"

Tmux send-keys -t e2e C-z
WaitFor 'Stopped'
WaitFor '^job\$'
[[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 0 ]] || Fail "still on the alternate screen when stopped"
[[ "$(Title)" == before ]] || Fail "the title is '$(Title)' while stopped"
Tmux send-keys -t e2e 'stty -a > stty.out; echo modes-saved' Enter
WaitFor '^modes-saved'
grep -Eq '(^| )icanon( |$)' "$WORK/stty.out" && grep -Eq '(^| )echo( |$)' "$WORK/stty.out" ||
  Fail "the terminal is not in its normal mode: $(cat "$WORK/stty.out")"

Tmux send-keys -t e2e clear Enter fg Enter
WaitFor '^Enter function number:'
ExpectAt 1 1 "CURRENTLY USING DATA SET: 1"
ExpectAt 4 7 "1. Add New Data"
[[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 1 ]] || Fail "the program did not take the screen back"
[[ "$(Title)" == "The Varn Holbek Quotary - data set 1" ]] || Fail "the title is '$(Title)' after fg"

Choose 9 2
WaitFor '^job\$'
[[ "$(Title)" == before ]] || Fail "the title is '$(Title)' after the end"
echo "passed"
