#!/usr/bin/env bash
# A new user's first list of stocks: the installer creates an empty data set; two stocks are
# added with their past quotes (the second inserted before the first), the second is deleted,
# the first renamed, and "Save data and continue" writes files that hold exactly that.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
INSTALLER="$(dirname "$PROGRAM")/quotary-install"
[[ -x "$INSTALLER" ]] || Fail "no installer beside the program"
"$INSTALLER" --dir "$WORK" --color --load-on-start=N --set "1=Trial portfolio" --create-empty >/dev/null ||
  Fail "the installer failed"

# Types `answer` once `prompt` (an extended regular expression) shows.
Answer() {
  WaitFor "$1"
  Tmux send-keys -t e2e "$2" Enter
}

StartProgram
PassTitleScreen
Choose 2 2
Answer 'Trial portfolio.*\(Y/\[N\]\)\?' y
WaitFor 'CURRENTLY USING DATA SET: 1'

# The first stock takes the free slot 1, with quotes for weeks 58 to 60.
Choose 1 2
WaitFor '^ 1  \.  +16  \.'
Answer 'Use a position currently occupied \(Y/\[N\]\)\? *$' ''
Answer '^Enter stock at which number: *$' 1
Answer '^Enter new stock name: *$' ACME
Answer '^Enter the week number to begin data entry: *$' 58
Answer 'Is this the starting date you want \(\[Y\]/N\)\? *$' ''
# The entry screen stays from week to week, so the next quotes are typed ahead.
Answer 'Stock name: ACME' 10.5
Tmux send-keys -t e2e 11.25 Enter
WaitFor 'THIS IS THE LAST WEEKLY ENTRY'
Tmux send-keys -t e2e 12 Enter
Answer 'Do you want to see your data \(\[Y\]/N\)\?' ''
WaitFor '^Data for ACME'
ExpectAt 20 60 ' 58    10.500'
ExpectAt 22 60 ' 60    12.000'
Answer 'Do you want to edit the data \(Y/\[N\]\)\?' ''

# The second stock is inserted at 1: ACME moves to slot 2 with its quotes.
Choose 1 2
Answer 'Use a position currently occupied \(Y/\[N\]\)\? *$' y
Answer '^Enter stock at which number: *$' 1
Answer '^Enter new stock name: *$' BOLT
Answer '^Enter the week number to begin data entry: *$' 60
Answer 'Is this the starting date you want \(\[Y\]/N\)\? *$' ''
WaitFor 'THIS IS THE LAST WEEKLY ENTRY'
Answer 'Stock name: BOLT' 20
Answer 'Do you want to see your data \(\[Y\]/N\)\?' n

# BOLT is deleted; a key ends the five-second notice and answers the next question.
Choose 7 2
WaitFor '^ 2  ACME'
Answer '^Enter the number of the stock to be deleted: *$' 1
WaitFor 'IS THIS CORRECT \(Y/\[N\]\)\? *$'
ExpectAt 10 46 BOLT
Tmux send-keys -t e2e y Enter
WaitFor '^DELETING: BOLT'
[[ $(ColorsBefore 14 "DELETING") == *blink* ]] || Fail "the deleting notice does not blink: $(ColorsBefore 14 "DELETING")"
Tmux send-keys -t e2e n Enter
WaitFor '^Enter function number:'

# ACME is renamed; the typed name keeps its first 11 characters.
Choose 7 3
WaitFor '^ 1  ACME  +16  \.'
Answer '^Rename the stock at which number: *$' 1
Answer 'The stock you have chosen to rename is: ACME' y
Answer '^Enter the new stock name: *$' 'ACME HOLDINGS'
WaitFor '^ 1  ACME HOLDIN  +16  \.'
Answer 'Do you want to rename any other stocks \(Y/\[N\]\)\? *$' ''

Choose 8 2
Answer 'Enter choice here, \( 1, 2, 3, 4, 5, 6, 7 \):' 1
WaitFor '^Enter function number:'

names=$(tr -d '\r' <"$WORK/DATA1B.VHQ")
[[ $(sed -n 1p <<<"$names") == "ACME HOLDIN" ]] || Fail "slot 1 is named '$(sed -n 1p <<<"$names")'"
[[ $(sed -n '2,30p' <<<"$names" | grep -cx '\.') == 29 ]] || Fail "slots 2 to 30 are not all free: $names"
quotes=$(tr -d '\r' <"$WORK/DATA1C.VHQ")
[[ $(wc -l <<<"$quotes") == 1800 ]] || Fail "the quotes file has $(wc -l <<<"$quotes") lines"
# Line 30 (w - 1) + s holds slot s of week w.
Quote() { sed -n "$((30 * ($2 - 1) + $1))p" <<<"$quotes"; }
[[ $(Quote 1 58) == " 10.5 " && $(Quote 1 59) == " 11.25 " && $(Quote 1 60) == " 12 " ]] ||
  Fail "slot 1, weeks 58 to 60: '$(Quote 1 58)' '$(Quote 1 59)' '$(Quote 1 60)'"
[[ $(Quote 1 57) == " 0 " ]] || Fail "slot 1, week 57: '$(Quote 1 57)'"
[[ $(grep -cvx ' 0 ' <<<"$quotes") == 3 ]] || Fail "quotes other than slot 1's three are not 0"

QuitAndExpectRestored
echo "passed"
