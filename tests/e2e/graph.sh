#!/usr/bin/env bash
# The stock graph in a real terminal, shown as the character picture: text where text was
# written, braille dots for the pixels.
#   view   inside tmux, where no pixel picture is tried;
#   probe  as if outside tmux: the terminal is asked what it can show, and its replies never
#          appear on the screen;
#   print  the two-colour graph, and the picture file GRAPH01.PNG beside the data.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/graph_data.sh" || exit 1
mode=$2
WriteConfig COLOR N
# The 16-colour graphics screen with its colours.
sed -i '2s/.*/1\r/' "$WORK/VARNHLBK.CFG"

WriteGraphDataSet "$WORK"

choice=1
case $mode in
  view) ;;
  probe) PROGRAM_ENV="-u TMUX TERM=xterm-256color" ;;
  print) choice=2 ;;
  *) Fail "unknown mode '$mode'" ;;
esac

StartProgram
PassTitleScreen
Choose 2 2
WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
Tmux send-keys -t e2e y Enter
WaitFor 'CURRENTLY USING DATA SET: 1'
Choose 6 "$choice"
WaitFor '^Enter stock number:'
Tmux send-keys -t e2e 1 Enter

WaitForAt 1 1 "ACME"
ExpectAt 1 78 " P"
ExpectAt 2 13 "■ Close     ─ 30 WMA     ─ 12 WMA     ─ 4 WMA"
ExpectAt 3 70 " 17 "
ExpectAt 13 70 " 13 "
ExpectAt 23 70 " 9 "
ExpectAt 24 1 "01/01     01/11      01/20      01/30      02/10      02/20     02/30"
# The frame's left edge and top left corner as braille dots; the grid's dots on row 13.
ExpectAt 3 1 "⡤"
ExpectAt 10 1 "⡇"
Row 13 | grep -q '^⡧⠄⠤' || Fail "the dotted grid line is missing on row 13"
[[ -z "$(Row 25 | tr -d ' ')" ]] || Fail "row 25 is not empty: $(Row 25)"
# Nothing the terminal answered may show.
Screen | grep -Eq '\?[0-9;]*c|Gi=|;OK|\[6;' && Fail "a reply of the terminal shows on the screen"
if [[ $mode == print ]]; then
  [[ "$(ColorsBefore 1 ACME)" == "fg=97 bg=40" ]] || Fail "the name is not white: $(ColorsBefore 1 ACME)"
else
  [[ "$(ColorsBefore 1 ACME)" == "fg=91 bg=40" ]] || Fail "the name is not light red: $(ColorsBefore 1 ACME)"
fi

Tmux send-keys -t e2e x
WaitForAt 12 14 "Do you want to work with additional graphs ([Y]/N)"
Tmux send-keys -t e2e N Enter
WaitFor 'CURRENTLY USING DATA SET: 1'
if [[ $mode == print ]]; then
  [[ "$(head -c 8 "$WORK/GRAPH01.PNG" | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ]] ||
    Fail "GRAPH01.PNG is not a PNG picture"
fi
QuitAndExpectRestored
echo "passed"
