#!/usr/bin/env bash
# The utilities in a real terminal: a CD deleted in the browser is brought back by Undelete,
# Optimize then rewrites the data file with backups, and the statistics count the CDs.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 3 >/dev/null
rm -f "$WORK/deleted.dat"
cp "$WORK/orb5.dat" "$WORK/data.before"

# The counted text at an offset of the data file.
text_at() {
  local file=$1 offset=$2 length
  length=$(od -An -tu1 -j "$offset" -N1 "$file" | tr -d ' ')
  dd if="$file" bs=1 skip=$((offset + 1)) count="$length" status=none
}
index_count() { od -An -tu2 -j 5 -N2 "$WORK/orb5ndx.dat" | tr -d ' '; }

start "$DISCORB"
wait_for_row 7 "Main Menu"

# Delete the first CD of the browser, then the one that takes its place.
keys 3
wait_for "Index contains 3 cds."
for n in 1 2; do
  keys C-d
  wait_for "Are you sure you want to delete this cd? (y/n):"
  keys y
  wait_for_gone "Are you sure you want to delete this cd?"
done
keys Escape
wait_for_row 7 "Main Menu"
[ "$(stat -c %s "$WORK/deleted.dat")" = 8 ] || fail "deleted.dat does not hold two offsets"
[ "$(index_count)" = 1 ] || fail "the index does not hold 1 CD"
title_of() {
  local offset artist_length
  offset=$(od -An -tu4 -j "$1" -N4 "$WORK/deleted.dat" | tr -d ' ')
  artist_length=$(od -An -tu1 -j "$offset" -N1 "$WORK/orb5.dat" | tr -d ' ')
  text_at "$WORK/orb5.dat" $((offset + 1 + artist_length))
}
first=$(title_of 0)
second=$(title_of 4)

# Undelete offers them in the order of deletion; take the first back, not the second.
keys 6
wait_for "Utilities Menu"
keys 3
wait_for "Undelete? (y/n):"
row_has 4 "$first" || fail "Undelete does not show \"$first\" first"
keys y
wait_for_row 4 "$second"
keys n
wait_for_row 7 "Main Menu"
[ "$(index_count)" = 2 ] || fail "the first CD did not come back"
cp "$WORK/orb5ndx.dat" "$WORK/index.before"

# Optimize: backups made, deleted.dat gone, the CD left deleted gone from the data file.
keys 6
wait_for "Utilities Menu"
keys 2
wait_for "Update links to lyric files during optimization? (y/n):"
keys n
wait_for_row 7 "Main Menu"
cmp -s "$WORK/orb5.bak" "$WORK/data.before" || fail "orb5.bak is not the old data file"
cmp -s "$WORK/orb5ndx.bak" "$WORK/index.before" || fail "orb5ndx.bak is not the old index"
[ ! -e "$WORK/deleted.dat" ] || fail "deleted.dat is still there"
for leftover in orb5.new orb5ndx.new orb5.opt; do
  [ ! -e "$WORK/$leftover" ] || fail "$leftover is left"
done
[ "$(stat -c %s "$WORK/orb5.dat")" -lt "$(stat -c %s "$WORK/data.before")" ] ||
  fail "the dead records are still in orb5.dat"
[ "$(index_count)" = 2 ] || fail "the index does not hold 2 CDs after Optimize"
[ "$(od -An -tu4 -j 7 -N4 "$WORK/orb5ndx.dat" | tr -d ' ')" = 0 ] ||
  fail "the first CD does not start the new data file"

# Nothing left to undelete.
keys 6
wait_for "Utilities Menu"
keys 3
wait_for "No cds to undelete, press any key to continue."
keys Space
wait_for_row 7 "Main Menu"

# The statistics count the two CDs.
keys 6
wait_for "Utilities Menu"
keys 6
wait_for "Number of cds in index: 2"
wait_for "Press Esc to return to Main Menu."
keys Escape
wait_for_row 7 "Main Menu"
leave_discorb
echo "PASS maintenance"
