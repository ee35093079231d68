#!/usr/bin/env bash
# On a terminal without colours (vt100) and on an 8-colour one (xterm), the menu is still
# readable and the highlighted item still stands out.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
for term in vt100 xterm; do
  TERM_FOR_TEST=$term start "$DISCORB"
  wait_for " Main Menu"
  wait_for "3 Browse Cd Index"
  # The highlighted row is drawn with attributes that differ from its neighbours'.
  [ "$(row_escapes 11 | sed 's/[^[:cntrl:]]//g' | wc -c)" -gt 1 ] || fail "$term: no attributes"
  [ "$(row_escapes 11 | grep -o $'\e\\[[0-9;]*m' | sort -u)" != \
    "$(row_escapes 12 | grep -o $'\e\\[[0-9;]*m' | sort -u)" ] ||
    fail "$term: the highlighted item looks like the others"
  keys 1
  wait_for "Exit Discorb? (y/n):"
  keys y
  status=$(wait_for_exit)
  [ "$status" = "0" ] || fail "$term: exit status $status"
  tm kill-server 2>/dev/null || true
  rm -f "$WORK/status"
done
echo "PASS plain_terminal"
