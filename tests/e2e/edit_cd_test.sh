#!/usr/bin/env bash
# The CD editor in a real terminal: open a CD from the browser, tag two tracks (their total
# shows), rename a track with Alt+E n, leave (pasting the tagged tracks to TRACKS.TXT), and
# check the bytes of the data file, the index file and the pasted block.
source "$(dirname "$0")/lib.sh"

# One CD: "THE BAND" / "FIRST", code AB12, tracks ONE 3:00, TWO 4:30, THREE 1:00.
record() {  # the record with the second track's title given
  local two=$1
  printf '\x08THE BAND\x05FIRSTAB12  '
  printf '\xb4\x00\x03ONE\x00'
  printf '\x0e\x01'; printf "\\x$(printf %02x ${#two})%s\\x00" "$two"
  printf '\x3c\x00\x05THREE\x00'
  printf '\x00\x00\x00'                # the free slot after the last track
  printf '\x00\x00\x00\x00\x00'        # five empty comment lines
}
record TWO >"$WORK/orb5.dat"
old_size=$(stat -c %s "$WORK/orb5.dat")
printf 'orb5\x02\x01\x00\x00\x00\x00\x00' >"$WORK/orb5ndx.dat"

start "$DISCORB"
wait_for " Main Menu"
keys 3
wait_for " Index contains 1 cd. "
keys Enter
wait_for " Cd contains 3 tracks. "
wait_for "F2-next F3-prev Space-tag Alt+Space-invert Del-clear Alt+e-edit Enter-lyrics"
wait_for_row 6 "01 03:00 ONE"

keys Space Down Space
wait_until "the total shows 07:30" row_has 21 "07:30"
row_matches 6 '01 03:00 ONE +\+' || fail "track 1 not marked: $(row 6)"
row_matches 7 '02 04:30 TWO +\+' || fail "track 2 not marked: $(row 7)"

keys M-e
wait_for "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder, Enter-add."
keys n
wait_for "Please edit field."
keys "new two" Enter
wait_for "F2-next F3-prev"
wait_for_row 7 "02 04:30 NEW TWO"

# Leaving with tags asks where to paste them; Enter takes the offered TRACKS.TXT.
keys Escape
wait_for "Enter Text File name:"
wait_for "TRACKS.TXT"
keys Enter
wait_for " Index contains 1 cd. "
keys Escape
wait_for " Main Menu"
leave_discorb

# The changed CD was appended as a new copy and the index points at it.
cmp -s "$WORK/orb5.dat" <({ record TWO; record "NEW TWO"; }) || fail "data file: $(od -c "$WORK/orb5.dat")"
cmp -s "$WORK/orb5ndx.dat" <(printf 'orb5\x02\x01\x00'; printf "\\x$(printf %02x "$old_size")\\x00\\x00\\x00") ||
  fail "index file: $(od -An -tx1 "$WORK/orb5ndx.dat")"
cmp -s "$WORK/TRACKS.TXT" <(printf 'THE BAND\r\nFIRST\r\n01 03:00 ONE\r\n02 04:30 NEW TWO\r\n\r\n') ||
  fail "pasted block: $(od -c "$WORK/TRACKS.TXT")"
echo "PASS edit_cd"
