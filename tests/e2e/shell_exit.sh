#!/usr/bin/env bash
# The shell visit with a real shell (bash, dash or zsh, the second argument): the user's own
# start-up file is read, EXIT as the banner says ends the visit, and so does exit. While the
# visit runs the folder stays locked, but the shell holds no descriptor of the lock.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
shell=$(command -v "$2") || { echo "$2 is not installed: skipped"; exit "$SKIPPED"; }
WriteConfig COLOR N
export HOME="$WORK/home"
mkdir -p "$HOME"
# Each shell's own start-up file, as a user keeps it; dash reads the one ENV names.
printf 'echo start-file-read\nPS1="visit$ "\n' | tee "$HOME/.bashrc" "$HOME/.shrc" >"$HOME/.zshrc"
export ENV="$HOME/.shrc"
export COMSPEC="$shell"
# The visit's start-up files go into a folder of this test alone, so that another test's visit
# running beside it cannot be taken for files this one left behind.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"

StartProgram
PassTitleScreen
Choose 7 +
WaitFor '^start-file-read'
WaitFor '^visit\$'
Tmux send-keys -t e2e "if readlink /proc/\$\$/fd/* | grep -qx '$(readlink -f "$WORK")'; then echo lock-inherited; else echo lock-kept-back; fi" Enter
WaitFor '^lock-(inherited|kept-back)$'
Screen | grep -q '^lock-kept-back$' || Fail "the shell holds the folder's lock"
Tmux send-keys -t e2e "'$PROGRAM'; echo second-start-status=\$?" Enter
WaitFor '^second-start-status='
Screen | grep -q '^second-start-status=1$' || Fail "a second copy started during the visit"
Tmux send-keys -t e2e EXIT Enter
WaitFor '^Enter function number:'

# Lower case works as ever.
Tmux send-keys -t e2e 7 Enter
WaitFor 'Enter Choice:'
Tmux send-keys -t e2e + Enter
WaitFor '^visit\$'
Tmux send-keys -t e2e exit Enter
WaitFor '^Enter function number:'
[[ -z "$(find "$TMPDIR" -maxdepth 1 -name 'quotary-visit-*')" ]] ||
  Fail "the visit's start-up files stayed behind"
QuitAndExpectRestored
echo "passed"
