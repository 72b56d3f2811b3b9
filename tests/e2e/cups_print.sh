#!/usr/bin/env bash
# A real print through the spooler: the weekly summary printed from the program with no printer
# setting goes to "lp", whose default destination here is a PDF queue of CUPS; the PDF has one
# page, not a blank second one. Installs cups, cups-client and printer-driver-cups-pdf when they
# are missing and starts the scheduler when it is not running (root only; skipped otherwise, and
# where the packages cannot be had). The queue and its settings go again at the end.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
  echo "needs root and apt-get: skipped"
  exit 77
fi
source "$root/tools/debian_packages.sh"
if ! installing=$(quotary_ensure_packages cups cups-client printer-driver-cups-pdf 2>&1); then
  echo "cups could not be installed: skipped ($(tail -1 <<<"$installing"))"
  exit 77
fi
source "$root/tests/e2e/lib.sh" || exit 1

queue="QuotaryTest$$"
instance="quotary$$"
RemoveQueue() {
  lpadmin -x "$queue" >/dev/null 2>&1
  rm -f "/etc/cups/cups-pdf-$instance.conf"
}
trap 'RemoveQueue; Cleanup' EXIT

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  cupsd || Fail "the CUPS scheduler did not start"
  for ((tries = 0; tries < 50; tries++)); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.1
  done
fi
# A PDF queue of its own, writing into the work folder.
mkdir -m 700 "$WORK/pdf"
printf 'Out %s\n' "$WORK/pdf" >"/etc/cups/cups-pdf-$instance.conf"
lpadmin -p "$queue" -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E >/dev/null 2>&1 ||
  Fail "the PDF queue could not be made"
# lp's default destination, without changing the machine's.
export LPDEST="$queue"
unset QUOTARY_PRINTER QUOTARY_PRINTER_CHARSET

WriteConfig COLOR N
WriteSteadyDataSet ACME $'M\x81ller'
StartProgram
PassTitleScreen
Choose 2 2
WaitFor 'Data set 1 .*\(Y/\[N\]\)\?'
Tmux send-keys -t e2e y Enter
WaitFor 'CURRENTLY USING DATA SET: 1'
Choose 5 1
WaitFor '^Enter week number desired:'
Tmux send-keys -t e2e 40 Enter
WaitFor '^Enter function number:'
Screen | grep -q 'printer on-line' && Fail "the print failed"

for ((tries = 0; tries < 200; tries++)); do
  pdf=$(ls "$WORK"/pdf/*.pdf 2>/dev/null | head -1)
  [[ -n "$pdf" ]] && ! lpstat -o "$queue" 2>/dev/null | grep -q . && break
  sleep 0.1
done
[[ -n "$pdf" ]] || Fail "no PDF came out of the queue: $(lpstat -o "$queue" 2>&1)"
pages=$(grep -a -o '/Count [0-9]*' "$pdf" | awk '{ print $2 }' | sort -n | tail -1)
[[ "$pages" == 1 ]] || Fail "the printed summary has ${pages:-no} pages"
QuitAndExpectRestored
echo "passed"
