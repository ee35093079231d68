#!/usr/bin/env bash
# Only one discorb may change a catalogue: a second one in the same directory ends at once
# with a message and status 3, while "discorb -l" still opens it read-only.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
start "$DISCORB"
wait_for " Main Menu"

tm new-window -t e2e -n second \
  "cd '$WORK' && TERM=xterm-256color '$DISCORB' 2>'$WORK/second.err'; echo \$? > '$WORK/second.status'; sleep 30"
for i in $(seq 1 100); do [ -s "$WORK/second.status" ] && break; sleep 0.1; done
[ "$(cat "$WORK/second.status")" = "3" ] || fail "second writer status $(cat "$WORK/second.status")"
grep -qF "another discorb is changing the catalogue" "$WORK/second.err" || fail "no message"
tm kill-window -t e2e:second

tm new-window -t e2e -n reader "cd '$WORK' && TERM=xterm-256color '$DISCORB' -l; sleep 30"
for i in $(seq 1 100); do
  tm capture-pane -p -t e2e:reader | grep -qF " Main Menu" && break
  sleep 0.1
done
tm capture-pane -p -t e2e:reader | grep -qF " Main Menu" || fail "read-only instance did not open"
echo "PASS second_writer"
