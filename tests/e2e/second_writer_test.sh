#!/usr/bin/env bash
# Only one discorb may change a catalogue: a second one in the same directory ends at once
# with a message naming the first and status 3, while "discorb -l" still opens it read-only.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
start "$DISCORB"
wait_for " Main Menu"

tm new-window -t e2e -n second \
  "cd '$WORK' && TERM=xterm-256color '$DISCORB' 2>'$WORK/second.err'; echo \$? > '$WORK/second.status'"
wait_for_file "$WORK/second.status"
[ "$(cat "$WORK/second.status")" = "3" ] || fail "second writer status $(cat "$WORK/second.status")"
# The message names the program that holds the catalogue.
grep -qE '^discorb: the catalogue in this directory is open in discorb \(process [0-9]+\); use "discorb -l" to look at it read-only\.$' \
  "$WORK/second.err" || fail "no message naming the first discorb: $(cat "$WORK/second.err")"
tm kill-window -t e2e:second

tm new-window -t e2e -n reader "cd '$WORK' && TERM=xterm-256color '$DISCORB' -l"
wait_for " Main Menu" e2e:reader
echo "PASS second_writer"
