#!/usr/bin/env bash
# One complete typical week on a copy of a fixture: load data set 1, the weekly update of the
# new week 61 with its date and a quote for every stock, the weekly summary on the screen, and
# "Save data and continue". The files written afterwards hold the rolled window.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
FIXTURE="$(dirname "${BASH_SOURCE[0]}")/../fixtures/data_sets/full"
cp "$FIXTURE"/DATA1?.VHQ "$WORK/"
WriteConfig COLOR N

StartProgram
PassTitleScreen
Choose 2 2
WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
Tmux send-keys -t e2e y Enter
WaitFor 'CURRENTLY USING DATA SET: 1'

# The weekly update of the new week.
Choose 3 1
WaitFor '61  NEW WEEK'
WaitFor '^Enter week number:'
Tmux send-keys -t e2e 61 Enter
WaitFor 'Enter new date in format 10/20 or \[Q\] to quit:'
Tmux send-keys -t e2e 03/02 Enter
WaitFor 'Updating data for week ending: 03/02'
mapfile -t names < <(tr -d '\r' <"$WORK/DATA1B.VHQ")
for ((s = 1; s <= 30; s++)); do
  # Each stock is asked by its name at row 14, column 5.
  WaitForAt 14 5 "${names[s - 1]} "
  Tmux send-keys -t e2e "$((100 + s)).5" Enter
done
WaitFor "That concludes this week's entries\.\.\."
Tmux send-keys -t e2e Enter  # ends the five-second pause; an empty answer redraws the menu

# The weekly summary of the new week 60 on the screen, both pages.
Choose 4 1
WaitFor '^Enter week number desired:'
Tmux send-keys -t e2e 60 Enter
WaitFor 'Press any key to continue'
Screen | grep -q '03/02' || Fail "the summary does not show the new week's date"
Screen | grep -q 'ALCOA' || Fail "the first page does not list slot 1"
Tmux send-keys -t e2e x
WaitFor 'Press any key to continue'
Tmux send-keys -t e2e x

# Save data and continue, into the data set in use.
Choose 8 2
WaitFor 'Enter choice here, \( 1, 2, 3, 4, 5, 6, 7 \):'
Tmux send-keys -t e2e 1 Enter
WaitFor '^Enter function number:'
ExpectAt 1 1 "CURRENTLY USING DATA SET: 1"

# The files hold the rolled window: old week 60 in week 59, the new week in 60.
dates=$(tr -d '\r' <"$WORK/DATA1A.VHQ")
[[ $(sed -n 59p <<<"$dates") == "02/23" ]] || Fail "week 59's date is $(sed -n 59p <<<"$dates")"
[[ $(sed -n 60p <<<"$dates") == "03/02" ]] || Fail "week 60's date is $(sed -n 60p <<<"$dates")"
[[ $(sed -n 1p <<<"$dates") == "01/13" ]] || Fail "week 1's date is $(sed -n 1p <<<"$dates")"
quotes=$(tr -d '\r' <"$WORK/DATA1C.VHQ")
[[ $(wc -l <<<"$quotes") == 1800 ]] || Fail "the quotes file has $(wc -l <<<"$quotes") lines"
# Line 30(w-1)+s holds slot s of week w; slot 1 was 10 + w/8 before the roll.
[[ $(sed -n "$((30 * 58 + 1))p" <<<"$quotes") == " 17.5 " ]] || Fail "slot 1, week 59: $(sed -n "$((30 * 58 + 1))p" <<<"$quotes")"
[[ $(sed -n "$((30 * 59 + 1))p" <<<"$quotes") == " 101.5 " ]] || Fail "slot 1, week 60: $(sed -n "$((30 * 59 + 1))p" <<<"$quotes")"
[[ $(sed -n "$((30 * 59 + 30))p" <<<"$quotes") == " 130.5 " ]] || Fail "slot 30, week 60: $(sed -n "$((30 * 59 + 30))p" <<<"$quotes")"
[[ $(sed -n 1p <<<"$quotes") == " 10.25 " ]] || Fail "slot 1, week 1: $(sed -n 1p <<<"$quotes")"
ls "$WORK" | grep -Eq '^DUM' && Fail "a temporary file was left: $(ls "$WORK")"

QuitAndExpectRestored
echo "passed"
