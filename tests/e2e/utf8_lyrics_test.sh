#!/usr/bin/env bash
# A lyric file in UTF-8, as Linux editors write it, opened from the CD editor with Enter: the
# viewer shows its letters, and F2 finds an accented word in it.
source "$(dirname "$0")/lib.sh"

# One CD: "BJORK" / "HOMOGENIC", code AB12, one track "JOGA" of 5:05.
{
  printf '\x05BJORK\x09HOMOGENICAB12  '
  printf '\x31\x01\x04JOGA\x00'
  printf '\x00\x00\x00'          # the free slot after the last track
  printf '\x00\x00\x00\x00\x00'  # five empty comment lines
} >"$WORK/orb5.dat"
printf 'orb5\x02\x01\x00\x00\x00\x00\x00' >"$WORK/orb5ndx.dat"
mkdir "$WORK/lyrics"
printf 'J\xc3\xb3ga, by Bj\xc3\xb6rk\n\xe2\x80\x9cM\xc3\xbcller\xe2\x80\x9d and \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c\nState of emergency, \xc3\xa9motion\n' \
  >"$WORK/lyrics/AB1201.lyr"

start "$DISCORB"
wait_for " Main Menu"
keys 3
wait_for " Index contains 1 cd. "
keys Enter
wait_for "F2-next F3-prev Space-tag"
wait_for_row 6 "01 05:05 JOGA"
keys Enter
wait_for "Use: pgup, pgdn, home, end, f2-search, esc-exit."
wait_for_row 1 "│Jóga, by Björk"
row_has 2 "│“Müller” and Жизнь" || fail "row 2: $(row 2)"
row_has 24 "100%" || fail "percentage: $(row 24)"

# F2 with the accented word typed in the terminal: the cursor lands on it, column 21.
keys F2
wait_for "Enter text to locate:"
keys "émotion" Enter
wait_for "Use: pgup, pgdn, home, end, f2-search, esc-exit."
cursor_at() { [ "$(tm display-message -p -t e2e '#{cursor_y},#{cursor_x}')" = "$1" ]; }
wait_until "the cursor is on émotion" cursor_at 3,21

keys Escape
wait_for "F2-next F3-prev Space-tag"
keys Escape
wait_for " Index contains 1 cd. "
keys Escape
wait_for " Main Menu"
leave_discorb
echo "PASS utf8_lyrics"
