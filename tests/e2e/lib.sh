# Shared steps of the end-to-end tests: the real program in a pane of a private tmux server.
# Sourced by each test with the program's path as $1. Exits 77 (skipped) without tmux.
set -u
export LC_ALL=C.UTF-8
# The colour checks read the sixteen ANSI colour codes; the pane's terminal offers 256 colours,
# which the program uses for a palette of its own unless told otherwise (title_screen.sh color256).
export QUOTARY_COLORS=16
SKIPPED=77
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit "$SKIPPED"
fi

PROGRAM=$(readlink -f "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quotary-e2e.XXXXXX")
SOCKET="quotary-e2e-$$-$RANDOM"

Tmux() { tmux -L "$SOCKET" "$@"; }
Cleanup() {
  Tmux kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap Cleanup EXIT

Screen() { Tmux capture-pane -p -t e2e; }
Fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  Screen
  exit 1
}

# A configuration file of `count` CR LF lines: colour mode, then load-on-start, then filler.
WriteConfig() {
  local colorMode=$1 loadOnStart=$2 count=${3:-14} n
  : >"$WORK/VARNHLBK.CFG"
  for ((n = 1; n <= count; n++)); do
    case $n in
      1) printf '%s\r\n' "$colorMode" ;;
      2) printf 'CGA\r\n' ;;
      5) printf '%s\r\n' "$loadOnStart" ;;
      6 | 7 | 8 | 9 | 10 | 11 | 12) printf 'Data set %d\r\n' $((n - 5)) ;;
      *) printf '\r\n' ;;
    esac >>"$WORK/VARNHLBK.CFG"
  done
}

# Data set 1: the stocks named (code page 437 names, at most 30), each at 10 in every week;
# dates 01/01 to 02/30, the weeks' numbers.
WriteSteadyDataSet() {
  local w s
  for ((w = 1; w <= 60; w++)); do printf '%02d/%02d\r\n' $(((w - 1) / 30 + 1)) $(((w - 1) % 30 + 1)); done >"$WORK/DATA1A.VHQ"
  {
    printf '%s\r\n' "$@"
    for ((s = $# + 1; s <= 30; s++)); do printf '.\r\n'; done
  } >"$WORK/DATA1B.VHQ"
  for ((w = 1; w <= 60; w++)); do
    for ((s = 1; s <= 30; s++)); do
      if ((s <= $#)); then printf ' 10 \r\n'; else printf ' 0 \r\n'; fi
    done
  done >"$WORK/DATA1C.VHQ"
}

# Starts the program in an 80 x 25 pane (or the given size) in the work directory. A wrapper
# records its pid, its exit status and the tty modes it left behind, then hands the pane to a
# shell whose prompt is "e2e$ " (and which reads no start-up file). PROGRAM_ENV, if set, is a
# list of `env` arguments for the program alone (for example "-u TMUX TERM=xterm-256color").
StartProgram() {
  local width=${1:-80} height=${2:-25}
  cat >"$WORK/run.sh" <<SCRIPT
ulimit -c 0
sh -c 'echo \$\$ > pid.out; exec env ${PROGRAM_ENV:-} "\$0"' "$PROGRAM"
echo \$? > rc.out
stty -a > stty.out 2>&1
exec env -u ENV PS1='e2e\$ ' sh -i
SCRIPT
  Tmux -f /dev/null new-session -d -s e2e -x "$width" -y "$height" -c "$WORK" "sh run.sh" ||
    Fail "tmux could not start"
}

# Polls until the screen matches the extended regular expression (10 s at most).
WaitFor() {
  local pattern=$1 tries
  for ((tries = 0; tries < 100; tries++)); do
    Screen | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  Fail "waited in vain for: $pattern"
}

WaitForFile() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    [[ -s "$WORK/$1" ]] && return 0
    sleep 0.1
  done
  Fail "the program did not end ($1 missing)"
}

# The text of screen row `row` (from 1), or `length` characters of it from column `col`.
Row() { Screen | sed -n "${1}p"; }
TextAt() {
  local line
  line=$(Row "$1")
  printf '%s' "${line:$(($2 - 1)):$3}"
}
ExpectAt() {
  local got
  got=$(TextAt "$1" "$2" "${#3}")
  [[ "$got" == "$3" ]] || Fail "row $1, column $2: expected '$3', got '$got'"
}

# Polls until `text` stands at row `row`, column `col` (10 s at most).
WaitForAt() {
  local row=$1 col=$2 text=$3 tries
  for ((tries = 0; tries < 100; tries++)); do
    [[ "$(TextAt "$row" "$col" "${#text}")" == "$text" ]] && return 0
    sleep 0.1
  done
  Fail "waited in vain for '$text' at row $row, column $col"
}

# Past the title screen with a key.
PassTitleScreen() {
  WaitFor 'Press any key to continue'
  Tmux send-keys -t e2e x
}

# A main-menu function, then a sub-menu choice.
Choose() {
  WaitFor '^Enter function number:'
  Tmux send-keys -t e2e "$1" Enter
  WaitFor 'Enter Choice:'
  Tmux send-keys -t e2e "$2" Enter
}

# Quit without saving (9, 2) and check the program ended cleanly.
QuitAndExpectRestored() {
  Choose 9 2
  ExpectRestored 0
}

# After the program has ended: it ended as expected and left the terminal in its normal mode.
ExpectRestored() {
  local expectedStatus=$1
  WaitForFile rc.out
  WaitForFile stty.out
  # The prompt comes after everything the program wrote, so the pane has taken all of it in.
  WaitFor '^e2e\$'
  [[ "$(cat "$WORK/rc.out")" == "$expectedStatus" ]] || Fail "exit status $(cat "$WORK/rc.out"), expected $expectedStatus"
  grep -Eq '(^| )echo( |$)' "$WORK/stty.out" || Fail "echo is off afterwards: $(cat "$WORK/stty.out")"
  grep -Eq '(^| )icanon( |$)' "$WORK/stty.out" || Fail "icanon is off afterwards: $(cat "$WORK/stty.out")"
  grep -Eq '(^| )isig( |$)' "$WORK/stty.out" || Fail "isig is off afterwards: $(cat "$WORK/stty.out")"
  [[ "$(Tmux display -p -t e2e '#{alternate_on}')" == 0 ]] || Fail "still on the alternate screen"
  [[ "$(Tmux display -p -t e2e '#{cursor_flag}')" == 1 ]] || Fail "the cursor is still hidden"
}

# The SGR state (foreground and background codes, bright folded in, and blinking) in effect where `text`
# starts on row `row` of the coloured capture. The capture only writes changes, so the state
# runs on from the first row.
ColorsBefore() {
  local row=$1 text=$2
  Tmux capture-pane -p -e -t e2e | awk -v row="$row" -v text="$text" '
    BEGIN { fg = 39; bg = 49; bold = 0; blink = 0 }
    NR > row { exit }
    {
      line = NR < row ? $0 : substr($0, 1, index($0, text) - 1)
      while (match(line, /\033\[[0-9;]*m/)) {
        n = split(substr(line, RSTART + 2, RLENGTH - 3), codes, ";")
        if (n == 0) { n = 1; codes[1] = 0 }
        for (i = 1; i <= n; i++) {
          c = codes[i] + 0
          if (c == 0) { fg = 39; bg = 49; bold = 0; blink = 0 }
          else if (c == 1) bold = 1
          else if (c == 22) bold = 0
          else if (c == 5) blink = 1
          else if (c == 25) blink = 0
          else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97) || c == 39) fg = c
          else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107) || c == 49) bg = c
          else if (c == 38 || c == 48) i += 2
        }
        line = substr(line, RSTART + RLENGTH)
      }
    }
    END {
      if (bold && fg >= 30 && fg <= 37) fg += 60
      print "fg=" fg " bg=" bg (blink ? " blink" : "")
    }'
}
