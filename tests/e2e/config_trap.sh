#!/usr/bin/env bash
# Without a usable VARNHLBK.CFG (missing, or `short`: 13 lines) the program shows the install
# message and ends with status 1; both lines stay on the normal screen above the prompt, the
# terminal restored.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" || exit 1
[[ "${2:-missing}" == short ]] && WriteConfig COLOR N 13

StartProgram
WaitForFile rc.out
ExpectRestored 1
ExpectAt 10 1 "You need to install The Varn Holbek Quotary by running the INSTALL program."
ExpectAt 12 1 "Read the section entitled, INSTALL, in the documentation for further details."
[[ "$(Row 13)" == 'e2e$'* ]] || Fail "the prompt is not on row 13"
for row in 1 2 3 4 5 6 7 8 9 11; do
  [[ -z "$(Row "$row" | tr -d ' ')" ]] || Fail "row $row is not blank"
done
echo "passed"
