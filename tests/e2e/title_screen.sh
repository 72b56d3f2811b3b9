#!/usr/bin/env bash
# A valid configuration shows the title screen in its place and colours (`mono`: the
# NO COLOR setting, nothing blue; `color256`: the fixed 256-colour palette, white on blue as
# entries 231 and 19). Ctrl-C there is a key like any other, never the program's end.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
mode=${2:-color}
[[ $mode == color256 ]] && unset QUOTARY_COLORS
if [[ $mode == mono ]]; then WriteConfig "NO COLOR" N; else WriteConfig COLOR N; fi

StartProgram
WaitFor 'Press any key to continue'
ExpectAt 4 11 "╔"
ExpectAt 4 69 "╗"
ExpectAt 20 11 "╚"
ExpectAt 20 69 "╝"
ExpectAt 6 28 "THE VARN HOLBEK QUOTARY"
ExpectAt 8 34 "Version 5.0"
ExpectAt 19 27 "Press any key to continue"
[[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 1 ]] || Fail "the program does not use the alternate screen"

title=$(ColorsBefore 6 "THE VARN")
blue='\[(34|44|94|104|38;5;(4|12)|48;5;(4|12))(;[0-9;]*)?m|\[[0-9;]*;(34|44|94|104)(;[0-9;]*)?m'
if [[ $mode == color256 ]]; then
  Tmux capture-pane -p -e -t e2e | sed -n 6p | grep -q $'\e\\[[0-9;]*38;5;231[0-9;]*m.*THE VARN' ||
    Fail "the title is not in entry 231 of the 256-colour table"
  Tmux capture-pane -p -e -t e2e | grep -q '48;5;19' || Fail "no blue of entry 19 on the screen"
elif [[ $mode == mono ]]; then
  [[ $title == "fg=97 bg=40" ]] || Fail "title shows $title, expected bright white on black"
  if Tmux capture-pane -p -e -t e2e | grep -Eq "$blue"; then Fail "something is blue under NO COLOR"; fi
else
  [[ $title == "fg=97 bg=44" ]] || Fail "title shows $title, expected bright white on blue"
  [[ $(ColorsBefore 8 "Version") == "fg=93 bg=44" ]] || Fail "version line is not yellow on blue"
fi

Tmux send-keys -t e2e C-c
for ((tries = 0; tries < 100; tries++)); do
  Screen | grep -q 'THE VARN HOLBEK QUOTARY' || break
  sleep 0.1
done
Screen | grep -q 'THE VARN HOLBEK QUOTARY' && Fail "Ctrl-C did not count as a key"
sleep 0.3
[[ -e "$WORK/rc.out" ]] && Fail "Ctrl-C ended the program"
echo "passed"
