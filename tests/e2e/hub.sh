#!/usr/bin/env bash
# The way from the title screen to the hub. "menu": with line 5 "N" the main menu comes at once,
# the status line showing the yellow not-loaded notice. "walkthrough": with line 5 "Y" the menu
# is drawn, "2" typed, the Load or Edit Data box drawn, "2" typed, and the loading menu opens.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
mode=$2

case $mode in
  menu)
    WriteConfig COLOR N
    StartProgram
    PassTitleScreen
    WaitFor '^Enter function number:'
    ExpectAt 1 1 "CURRENTLY USING DATA SET: Please select option 2 and choose a set of data files"
    [[ $(ColorsBefore 1 "Please select") == "fg=93 bg=40" ]] || Fail "the notice is $(ColorsBefore 1 "Please select")"
    ExpectAt 4 7 "1. Add New Data             4. View Stock Data          7. Utilities"
    ExpectAt 8 7 "3. Perform Weekly Update    6. View or Print Graphs     9. Quit"
    # A data activity without data: the guard's notice, then the menu again.
    Tmux send-keys -t e2e 4 Enter
    WaitFor 'Enter Choice:'
    Tmux send-keys -t e2e 1 Enter
    WaitFor 'You must first load a set of data files'
    Tmux send-keys -t e2e F1
    WaitFor '^Enter function number: *$'
    ;;
  walkthrough)
    WriteConfig COLOR Y
    StartProgram
    PassTitleScreen
    # The replay: the main menu prompt, then the typed 2, then the box and its prompt.
    WaitFor '^Enter function number:'
    WaitFor '\[ EDIT EXISTING DATA \]'
    ExpectAt 14 5 "(1) Edit data"
    ExpectAt 16 5 "(2) Load data files"
    WaitFor '^Enter Choice: *2'
    # The loading menu: data set 1 on row 13 inside the red frame, the help line on row 23.
    WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
    ExpectAt 13 15 "Data set 1"
    ExpectAt 13 57 "(Y/[N])?"
    ExpectAt 23 4 "You may have up to seven data sets.  Press [ENTER] to scroll through them."
    [[ $(ColorsBefore 13 "Data set 1") == "fg=97 bg=41" ]] || Fail "the offer is $(ColorsBefore 13 "Data set 1")"
    # Leaving the loading menu without a choice ends in the main menu, still not loaded.
    Tmux send-keys -t e2e x Enter
    WaitFor '^Enter function number:'
    ExpectAt 1 1 "CURRENTLY USING DATA SET: Please select"
    ;;
  controls)
    # A description holding ESC, BEL and a clear-screen sequence is shown as glyphs; nothing
    # the data holds reaches the terminal as a control sequence.
    WriteConfig COLOR Y
    sed -i '6s/.*/Evil\x1b[2J\x07\x1b]0;owned\x07end\r/' "$WORK/VARNHLBK.CFG"
    StartProgram
    PassTitleScreen
    WaitFor '\(Y/\[N\]\)\?'
    ExpectAt 13 15 "Evil←[2J•←]0;owned•end"
    ExpectAt 23 4 "You may have up to seven data sets."
    [[ "$(Tmux display -p -t e2e '#{pane_title}')" != owned ]] || Fail "the data set the terminal's title"
    Tmux send-keys -t e2e x Enter
    WaitFor '^Enter function number:'
    ;;
  *) Fail "unknown mode '$mode'" ;;
esac

QuitAndExpectRestored
# The program ended on a blank screen: the prompt is at the top.
[[ "$(Row 1)" == 'e2e$'* ]] || Fail "the prompt is not at the top of a blank screen"
echo "passed"
