#!/usr/bin/env bash
# The printed weekly summary from the real program: with QUOTARY_PRINTER naming a file the job is
# appended to it ("file"); with a printer command that fails, the printer notice comes with the
# command's own reason below it, and then the main menu ("fail").
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
mode=$2
WriteConfig COLOR N

WriteSteadyDataSet ACME

case $mode in
  file) export QUOTARY_PRINTER="$WORK/paper.txt" ;;
  fail) export QUOTARY_PRINTER="|cat >/dev/null; echo 'lp: Error - no default destination available.' >&2; exit 1" ;;
  *) Fail "unknown mode '$mode'" ;;
esac

StartProgram
PassTitleScreen
Choose 2 2
WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
Tmux send-keys -t e2e y Enter
WaitFor 'CURRENTLY USING DATA SET: 1'
Choose 5 1
WaitFor '^Enter week number desired:'
Tmux send-keys -t e2e 40 Enter

if [[ $mode == file ]]; then
  WaitFor 'CURRENTLY USING DATA SET: 1'
  WaitFor '^Enter function number:'
  [[ -s "$WORK/paper.txt" ]] || Fail "nothing was printed"
  expected=$(printf '\r\n\r\n\r\nWEEKLY SUMMARY FOR WEEK ENDING 02/10\r\n')
  [[ "$(head -c ${#expected} "$WORK/paper.txt")" == "$expected" ]] || Fail "the job starts with: $(head -c 80 "$WORK/paper.txt" | od -c)"
  grep -q '^  ACME           10.000     10.000 +    10.000 -    10.000 - |+-----|HOLD' "$WORK/paper.txt" ||
    Fail "the stock row is missing: $(cat "$WORK/paper.txt")"
  [[ "$(tail -c 3 "$WORK/paper.txt" | od -An -c | tr -d ' ')" == '\f\r\n' ]] || Fail "the job does not end in a form feed"
else
  WaitFor 'Is your printer on-line\?'
  ExpectAt 8 1 "We have encountered an error!  Is your printer on-line?"
  ExpectAt 10 1 "Make sure your printer is turned on and working properly."
  ExpectAt 12 1 "lp: Error - no default destination available."
  ExpectAt 23 27 "Press any key to continue"
  Tmux send-keys -t e2e x
  WaitFor '^Enter function number:'
  ExpectAt 1 1 "CURRENTLY USING DATA SET: 1"
fi

QuitAndExpectRestored
echo "passed"
