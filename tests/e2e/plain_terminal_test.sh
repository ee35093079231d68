#!/usr/bin/env bash
# On a terminal without colours (vt100) and on an 8-colour one (xterm), the menu is still
# readable and the highlighted item still stands out.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
# The highlighted row is drawn with attributes that differ from its neighbours'.
attributes() { row_escapes "$1" | grep -o $'\e\\[[0-9;]*m' | sort -u; }
stands_out() {
  [ "$(row_escapes 11 | sed 's/[^[:cntrl:]]//g' | wc -c)" -gt 1 ] &&
    [ "$(attributes 11)" != "$(attributes 12)" ]
}
for term in vt100 xterm; do
  TERM_FOR_TEST=$term start "$DISCORB"
  wait_for " Main Menu"
  wait_for "3 Browse Cd Index"
  wait_until "$term: the highlighted item stands out" stands_out
  leave_discorb "$term"
done
echo "PASS plain_terminal"
