#!/usr/bin/env bash
# Types a whole CD through the real terminal into a new catalogue, then reads the user
# manual with F1.
source "$(dirname "$0")/lib.sh"

start "$DISCORB"
wait_for " Main Menu"
keys 4
wait_for "Enter Artist name, # for Various Artists."
keys "test artist" Enter
wait_for "Enter Title of cd"
keys "first album" Enter
wait_for "Enter a unique code for this cd."
keys "ab 12" Enter
wait_for_row 1 "AB-12"
wait_for "Enter time for track 01"
keys "75" Enter
wait_for "Invalid time, please reenter: (MMSS)"
keys "345" Enter
wait_for "Enter name of track 01"
wait_for_row 6 "01 03:45"
keys "opening" Enter
wait_for "Enter time for track 02"
keys Enter
wait_for "Enter name of track 02"
keys Escape
wait_for "Please enter a comment for this cd."
keys "a fine record" Enter Enter Enter Enter Enter
wait_for " Main Menu"

grep -qa "TEST ARTIST" "$WORK/orb5.dat" || fail "the CD was not stored"
[ "$(stat -c %s "$WORK/orb5ndx.dat")" = "11" ] || fail "index file is not 7 + 4 bytes"
[ "$(byte_at "$WORK/orb5ndx.dat" 5)" = "01" ] || fail "index count is not 1"

keys F1
wait_for "Use: pgup, pgdn, home, end, f2-search, esc-exit."
wait_for "DISCORB V5.01 Budget Edition"
first_page=$(screen_text)
keys PageDown
wait_for_change "$first_page"
keys Escape
wait_for " Main Menu"
leave_discorb
echo "PASS enter_cd"
