#!/usr/bin/env bash
# discorb in a window larger than 80 x 25: the screen stands centred with blanks around it,
# clicks on the menus, the browser and the CD editor land on the cells under the pointer, a
# click beside the screen does nothing, and resizing to 80 x 25 and back moves the screen at
# once. At 81 x 26 the screen stays at the top-left.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 12 >/dev/null

# The 80 x 25 screen `$1` (a capture) as it stands at row 7, column 20 of a 120 x 40 window.
centred() {
  local margin
  margin=$(printf '%20s' '')
  printf '\n%.0s' {1..7}
  sed "s/^\(.\)/$margin\1/" <<<"$1"
  printf '\n%.0s' {1..7}
}
shows() { [ "$(screen_text)" = "$1" ]; }

E2E_SIZE=120x40 start "$DISCORB"
wait_for " Main Menu"
wait_for "Use up and down arrow keys"
menu_large=$(screen_text)
row_matches 14 "^ {56}Main Menu$" || fail "the menu title is not centred: $(row 14)"
for r in 0 6 33 39; do row_matches $r '^$' || fail "row $r is not blank: $(row $r)"; done

# Down to 80 x 25: the same screen at the top-left; back to 120 x 40: centred again.
resize 80 25
wait_until "the menu moves to the top-left" row_matches 7 "^ {36}Main Menu$"
menu_small=$(screen_text)
[ "$(centred "$menu_small")" = "$menu_large" ] || fail "the centred menu is not the 80 x 25 one"
resize 120 40
wait_until "the menu is centred again" shows "$menu_large"

# Clicks beside the screen are on nothing; one on the highlighted item 3 chooses it.
click 0 0
click 39 119
click 18 19
click 18 52
wait_for "Index contains 12 cds."
row_matches 8 "^ {49}Index contains 12 cds\.$" || fail "the browser is not centred: $(row 8)"
browser=$(screen_escapes)
colours_differ() { [ "$(screen_escapes)" != "$1" ]; }

# The third CD's line (screen row 5): one click highlights it, a second opens it.
artist=$(row 12 | sed 's/^ *│\([^│]*[^ │]\) *│.*/\1/')
[ -n "$artist" ] || fail "no third CD in the browser"
click 12 30
wait_until "the highlight moves" colours_differ "$browser"
click 12 30
wait_for "Cd contains"
wait_for "F2-next F3-prev Space-tag"
row_matches 10 "^ +$artist *\$" || fail "the editor shows another CD: $(row 10)"

# A click on the word "Alt+e-edit" of the help line (screen row 24, column 58) asks for a
# command; a click beside the screen, which would otherwise add tracks, does nothing, and
# t then edits the title.
click 31 78
wait_for "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder, Enter-add."
click 35 60
keys t
wait_for "Please edit field."
keys Escape
wait_for "F2-next F3-prev Space-tag"

# The editor at 80 x 25 and back.
editor_large=$(screen_text)
resize 80 25
wait_until "the editor moves to the top-left" row_matches 24 "^  F2-next F3-prev"
[ "$(centred "$(screen_text)")" = "$editor_large" ] || fail "the centred editor is not the 80 x 25 one"
resize 120 40
wait_until "the editor is centred again" shows "$editor_large"
keys Escape
wait_for "Index contains 12 cds."
keys Escape
wait_for " Main Menu"
leave_discorb "120 x 40"

# At 81 x 26 the screen stays at the top-left, and clicks land there.
E2E_SIZE=81x26 start "$DISCORB"
wait_for " Main Menu"
wait_for "Use up and down arrow keys"
[ "$(screen_text)" = "$menu_small" ] || fail "the menu at 81 x 26 is not the 80 x 25 one"
click 11 32
wait_for "Index contains 12 cds."
row_matches 1 "^ {29}Index contains 12 cds\.$" || fail "the browser moved: $(row 1)"
keys Escape
wait_for " Main Menu"
leave_discorb "81 x 26"
echo "PASS large_window"
