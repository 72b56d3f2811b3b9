#!/usr/bin/env bash
# Utilities "+" hands the terminal to the command interpreter named by COMSPEC below the banner,
# and EXIT brings the main menu back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
WriteConfig COLOR N
cat >"$WORK/visit.sh" <<'SCRIPT'
#!/bin/sh
PS1='visit$ ' exec sh -i
SCRIPT
chmod +x "$WORK/visit.sh"
export COMSPEC="$WORK/visit.sh"

StartProgram
PassTitleScreen
Choose 7 +
WaitFor '^visit\$'
ExpectAt 1 1 "The"
ExpectAt 2 1 "Varn"
ExpectAt 3 1 "Holbek"
ExpectAt 4 1 "Quotary"
ExpectAt 7 1 "Type EXIT and press [ENTER] to restart the program."
[[ "$(Row 8)" == 'visit$'* ]] || Fail "the shell prompt is not on row 8"
[[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 0 ]] || Fail "the shell runs on the alternate screen"
[[ $(ColorsBefore 2 "Varn") == "fg=91 bg=40 blink" ]] || Fail "Varn is $(ColorsBefore 2 "Varn") on the shell's screen"
[[ $(ColorsBefore 7 "Type EXIT") == "fg=36 bg=40" ]] || Fail "the instruction is $(ColorsBefore 7 "Type EXIT")"
Tmux send-keys -t e2e 'echo typed-in-shell' Enter
WaitFor '^typed-in-shell'
# The user changes the directory inside the shell; the program comes back in its own.
mkdir -p "$WORK/elsewhere"
Tmux send-keys -t e2e 'cd elsewhere && pwd' Enter
WaitFor 'elsewhere$'
Tmux send-keys -t e2e exit Enter
WaitFor '^Enter function number:'
ExpectAt 1 1 "CURRENTLY USING DATA SET:"
[[ "$(readlink -f "/proc/$(cat "$WORK/pid.out")/cwd")" == "$(readlink -f "$WORK")" ]] ||
  Fail "the program's directory is $(readlink -f "/proc/$(cat "$WORK/pid.out")/cwd")"
[[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 1 ]] || Fail "the program did not take the screen back"
[[ -e "$WORK/rc.out" ]] && Fail "the program ended"
echo "passed"
