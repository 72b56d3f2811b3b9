#!/usr/bin/env bash
# The stock graph as a sixel image in a real terminal that shows sixel graphics: xterm as a VT340
# on a virtual X display, typed at by synthetic key presses and photographed. Nobody tells the
# program which picture to send: it asks the terminal. Skipped where Xvfb, xterm, xdotool or the
# X and netpbm picture tools are missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/graph_data.sh" || exit 1
for tool in Xvfb xterm xdotool xwd xwdtopnm pamtable; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit "$SKIPPED"
  fi
done

BACKGROUND=()
Cleanup() {
  local pid
  for pid in "${BACKGROUND[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$WORK"
}
Fail() {
  echo "FAIL: $*"
  exit 1
}

WriteConfig COLOR Y
sed -i '2s/.*/1\r/' "$WORK/VARNHLBK.CFG"
WriteGraphDataSet "$WORK"

Window() { xdotool search --class xterm 2>/dev/null | head -n 1; }
# Key presses go to the window under the pointer: there is no window manager to give focus.
Type() { xdotool mousemove 8 8 type --delay 40 "$@" 2>/dev/null; }
Enter() { xdotool key Return 2>/dev/null; }
# The terminal window's pixels, one row per line, "r g b" separated by "|".
Pixels() { xwd -silent -id "$(Window)" | xwdtopnm 2>/dev/null | pamtable; }
# The longest horizontal run of white pixels inside the window's white border, and how many light
# magenta pixels of the PC palette (255, 85, 255) there are: the terminal's own text colours have
# no such magenta.
Measure() {
  Pixels | awk -F'|' '
    { rows[NR] = $0 }
    END {
      for (r = 5; r <= NR - 4; r++) {
        n = split(rows[r], pixel, "|")
        run = 0
        for (i = 5; i <= n - 4; i++) {
          split(pixel[i], c, " ")
          if (c[1] == 255 && c[2] == 255 && c[3] == 255) { if (++run > longest) longest = run } else run = 0
          if (c[1] > 200 && c[2] > 60 && c[2] < 110 && c[3] > 200) magenta++
        }
      }
      print longest + 0, magenta + 0
    }'
}
WaitForPicture() {
  local want=$1 tries longest magenta
  for ((tries = 0; tries < 300; tries++)); do
    read -r longest magenta < <(Measure)
    if [[ $want == graph && $longest -ge 300 && $magenta -ge 30 ]]; then return 0; fi
    if [[ $want == text && $longest -lt 100 && $magenta -eq 0 ]]; then return 0; fi
    sleep 0.1
  done
  Fail "waited in vain for the $want picture (longest white run $longest, magenta $magenta)"
}

# Outside tmux whatever started the test, so that the program asks the terminal.
cat >"$WORK/run.sh" <<SCRIPT
cd "$WORK" || exit 1
unset TMUX
"$PROGRAM"
echo \$? > rc.out
SCRIPT

# A virtual display and xterm on it, with the program inside; false, with both stopped, when
# either did not come up. On a busy machine the terminal has been seen to miss a display that
# had just answered, so the whole start is tried again a few times.
StartTerminal() {
  local tries
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB=$!
  BACKGROUND+=("$XVFB")
  for ((tries = 0; tries < 100; tries++)); do
    [[ -s "$WORK/display" ]] && break
    sleep 0.1
  done
  [[ -s "$WORK/display" ]] || return 1
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  for ((tries = 0; tries < 100; tries++)); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  xterm -ti vt340 -fn fixed -geometry 80x25+0+0 -e sh "$WORK/run.sh" 2>"$WORK/xterm.log" &
  XTERM=$!
  BACKGROUND+=("$XTERM")
  for ((tries = 0; tries < 100; tries++)); do
    [[ -n "$(Window)" ]] && return 0
    kill -0 "$XTERM" 2>/dev/null || break
    sleep 0.1
  done
  kill "$XTERM" "$XVFB" 2>/dev/null
  wait "$XTERM" "$XVFB" 2>/dev/null
  return 1
}
started=no
for attempt in 1 2 3; do
  if StartTerminal; then
    started=yes
    break
  fi
done
[[ $started == yes ]] || Fail "xterm did not start: $(cat "$WORK/xterm.log" "$WORK/xvfb.log")"
# Keys typed before the program has taken the terminal would be flushed away with its old
# modes, so the first one waits for the title screen's blue box.
BluePixels() {
  Pixels | awk -F'|' '{ for (i = 1; i <= NF; i++) { split($i, c, " "); if (c[1] < 40 && c[2] < 40 && c[3] > 140) blue++ } }
    END { print blue + 0 }'
}
for ((tries = 0; tries < 300; tries++)); do
  (($(BluePixels) > 5000)) && break
  sleep 0.1
done
Type x                                          # the title screen
Type y && Enter                                 # data set 1 in the loading menu
Type 6 && Enter && Type 1 && Enter              # View a stock graph
Type 1 && Enter                                 # ACME
# The frame's top edge is one long white line only in a pixel picture.
WaitForPicture graph
Type x
Type N && Enter
WaitForPicture text
Type 9 && Enter && Type 2 && Enter
for ((tries = 0; tries < 100; tries++)); do
  [[ -s "$WORK/rc.out" ]] && break
  sleep 0.1
done
[[ "$(cat "$WORK/rc.out" 2>/dev/null)" == 0 ]] || Fail "the program did not end cleanly"
echo "passed"
