#!/usr/bin/env bash
# The terminal going away in the middle of an edit: a title changed in the CD editor, then the
# tmux server killed (the pane's programs get SIGHUP); the next start finds the new title.
# Then a title half typed when the server goes, and one half typed when discorb is sent
# SIGTERM, which it ends with exit status 143.
source "$(dirname "$0")/lib.sh"

# One CD: "THE BAND" / "FIRST", code AB12, one track ONE 3:00.
record() {  # the record with the title given
  local title=$1
  printf '\x08THE BAND'; printf "\\x$(printf %02x ${#title})%s" "$title"; printf 'AB12  '
  printf '\xb4\x00\x03ONE\x00'
  printf '\x00\x00\x00'                # the free slot after the last track
  printf '\x00\x00\x00\x00\x00'        # five empty comment lines
}
record FIRST >"$WORK/orb5.dat"
printf 'orb5\x02\x01\x00\x00\x00\x00\x00' >"$WORK/orb5ndx.dat"

# Opens the CD in the editor and starts changing its title: Alt+E t, then the keys given.
retitle() {
  start "$DISCORB"
  wait_for " Main Menu"
  keys 3
  wait_for " Index contains 1 cd. "
  keys Enter
  wait_for " Cd contains 1 track. "
  keys M-e
  wait_for "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder, Enter-add."
  keys t
  wait_for "Please edit field."
  keys "$@"
}

# The CD's title as the browser of a new start shows it.
shown_title() {
  start "$DISCORB"
  wait_for " Main Menu"
  keys 3
  wait_for " Index contains 1 cd. "
  wait_for "$1"
  keys Escape
  wait_for " Main Menu"
  leave_discorb "$1"
}

# An accepted title, then the window closes.
retitle "second" Enter
wait_for_row 4 "SECOND"
stop  # kills the server and waits until discorb has ended
shown_title "SECOND"
size_one=$(stat -c %s "$WORK/orb5.dat")
cmp -s "$WORK/orb5.dat" <({ record FIRST; record SECOND; }) || fail "data file: $(od -c "$WORK/orb5.dat")"

# A title half typed when the window closes counts as typed.
retitle "thi"
wait_for_row 4 "THI"
stop
shown_title "THI"

# SIGTERM to discorb itself: the same, and the exit status tells the signal.
retitle "fourth"
wait_for_row 4 "FOURTH"
pane=$(tm display-message -p '#{pane_pid}')
pid=$(pgrep -P "$pane" -x discorb) || fail "discorb is not running in the pane"
kill -TERM "$pid"
status=$(wait_for_exit)
[ "$status" = 143 ] || fail "exit status after SIGTERM: $status"
shown_title "FOURTH"
[ "$(stat -c %s "$WORK/orb5.dat")" -gt "$size_one" ] || fail "nothing appended"
echo "PASS hangup"
