#!/usr/bin/env bash
# The Debian package, as a user gets it: cpack builds it from the build folder (the first
# argument), it installs on this machine, the installed quotary starts in a folder that holds
# a configuration, and "man quotary" shows its page. Needs root and dpkg; skipped otherwise.
# A package that was not installed before is removed again at the end.
build=$(readlink -f "$1")
if [[ $(id -u) -ne 0 ]] || ! command -v dpkg >/dev/null || ! command -v cpack >/dev/null || ! command -v man >/dev/null; then
  echo "needs root, dpkg, cpack and man: skipped"
  exit 77
fi
set -- /usr/bin/quotary
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1

wasInstalled=0
dpkg -s quotary 2>/dev/null | grep -q '^Status: install ok installed$' && wasInstalled=1
# Other work on the machine may hold the package database a while: wait for it, never fail on it.
Apt() { env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=120 "$@"; }
RemovePackage() { [[ $wasInstalled -eq 1 ]] || Apt remove quotary >/dev/null 2>&1; }
trap 'RemovePackage; Cleanup' EXIT

(cd "$build" && cpack -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1) || Fail "cpack: $(cat "$WORK/cpack.log")"
package=$(ls "$WORK"/package/quotary_*.deb 2>/dev/null | head -1)
[[ -n "$package" ]] || Fail "cpack made no package: $(cat "$WORK/cpack.log")"
# Some images keep manual pages out of every package; this one's page is wanted.
Apt --no-install-recommends -o 'DPkg::Options::=--path-include=/usr/share/man/man1/quotary*' install "$package" \
  >"$WORK/apt.log" 2>&1 || Fail "the package did not install: $(cat "$WORK/apt.log")"
for program in quotary quotary-install quotary-csv; do
  [[ -x /usr/bin/$program ]] || Fail "/usr/bin/$program is missing"
  man -w "$program" >/dev/null 2>&1 || Fail "no manual page for $program"
done
page=$(MANWIDTH=80 man quotary 2>&1)
grep -q 'quotary - follow a small stock portfolio week by week' <<<"$page" || Fail "man quotary shows: $page"

# A folder with a configuration, as the installed installer writes it.
/usr/bin/quotary-install --dir "$WORK" --color --load-on-start=N --set 1="Packaged" >/dev/null ||
  Fail "the installed quotary-install failed"
StartProgram
PassTitleScreen
WaitFor '^Enter function number:'
ExpectAt 1 1 "CURRENTLY USING DATA SET: "
QuitAndExpectRestored
echo "passed"
