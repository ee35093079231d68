#!/usr/bin/env bash
# Searches a small catalogue for a track title in a real terminal, browses the two matches,
# deletes one with Ctrl+D and leaves; then checks the bytes of "deleted.dat" and of the
# rewritten index file.
source "$(dirname "$0")/lib.sh"

# One CD record: artist, title, a 6-byte code, one track (time, title, lyrics flag), the
# track terminator and five empty comment lines.
record() {
  local artist=$1 title=$2 code=$3 seconds=$4 track=$5
  printf "\\x$(printf %02x ${#artist})%s\\x$(printf %02x ${#title})%s%-6s" "$artist" "$title" "$code"
  printf "\\x$(printf %02x $((seconds % 256)))\\x$(printf %02x $((seconds / 256)))"
  printf "\\x$(printf %02x ${#track})%s\\x00" "$track"
  printf '\x00\x00\x00\x00\x00\x00\x00\x00'
}
le32() { printf "\\x$(printf %02x $(($1 % 256)))\\x$(printf %02x $(($1 / 256)))\\x00\\x00"; }

record ALPHA FIRST A1 153 "RAIN SONG" >"$WORK/1"
record BETA SECOND B2 60 "SUN SONG" >"$WORK/2"
record GAMMA THIRD G3 200 "RAINDROPS" >"$WORK/3"
cat "$WORK/1" "$WORK/2" "$WORK/3" >"$WORK/orb5.dat"
second=$(stat -c %s "$WORK/1")
third=$((second + $(stat -c %s "$WORK/2")))
{ printf 'orb5\x02\x03\x00'; le32 0; le32 "$second"; le32 "$third"; } >"$WORK/orb5ndx.dat"
rm "$WORK/1" "$WORK/2" "$WORK/3"

start "$DISCORB"
wait_for " Main Menu"
keys 2
wait_for_row 7 "Search Menu"
keys 4
wait_for "Enter search text."
keys "rain" Enter
wait_for " 2 cds contain a match. "
row_has 3 "ALPHA" || fail "first match not on row 3"
row_has 4 "GAMMA" || fail "second match not on row 4"
row_has 1 "A1" || fail "the highlighted CD's code is not shown"
row_has 24 "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to.  1/1" || fail "help line"
keys Down
wait_for_row 1 "G3"
keys C-d
wait_for "Are you sure you want to delete this cd? (y/n):"
keys y
wait_for " 1 cd contains a match. "
row_has 3 "ALPHA" || fail "the other match is gone"
not_on_screen "GAMMA" || fail "the deleted CD is still listed"
keys Escape
wait_for " Main Menu"

[ "$(od -An -tx1 "$WORK/deleted.dat" | tr -d ' \n')" = "$(le32 "$third" | od -An -tx1 | tr -d ' \n')" ] ||
  fail "deleted.dat does not hold the offset of GAMMA"
expected=$({ printf 'orb5\x02\x02\x00'; le32 0; le32 "$second"; } | od -An -tx1 | tr -d ' \n')
[ "$(od -An -tx1 "$WORK/orb5ndx.dat" | tr -d ' \n')" = "$expected" ] ||
  fail "orb5ndx.dat is not ALPHA and BETA by artist"

leave_discorb
echo "PASS search_browse_delete"
