#!/usr/bin/env bash
# F4 in the CD editor runs $EDITOR on the track's lyric file in a real terminal: a scripted
# editor writes a UTF-8 text into the file it is given (the lyrics directory and the file
# made for it), the CD screen comes back whole with the track's lyric mark, Enter shows the
# letters; a second run changes the file; and a hang-up sent while the editor runs still
# writes the CD with its mark when the editor has ended.
source "$(dirname "$0")/lib.sh"

# One CD: "THE BAND" / "FIRST", code AB12, tracks ONE 3:00 and TWO 4:30; $1 $2 the tracks'
# lyric bytes.
record() {
  printf '\x08THE BAND\x05FIRSTAB12  '
  printf "\\xb4\\x00\\x03ONE\\x$1"
  printf "\\x0e\\x01\\x03TWO\\x$2"
  printf '\x00\x00\x00'          # the free slot after the last track
  printf '\x00\x00\x00\x00\x00'  # five empty comment lines
}

# The editor: what it does is in $WORK/mode ("write", "append" or "hangup").
cat >"$WORK/editor.sh" <<'SH'
#!/bin/sh
case $(cat "$(dirname "$0")/mode") in
  write) printf 'J\303\263ga, by Bj\303\266rk\n\342\200\234M\303\274ller\342\200\235\n' >"$1" ;;
  append) printf 'second verse\n' >>"$1" ;;
  hangup) printf 'saved at the hang-up\n' >"$1"; kill -HUP "$PPID" ;;
esac
SH
chmod +x "$WORK/editor.sh"

# A fresh catalogue, discorb with the editor, and the CD open in the CD editor.
open_the_cd() {
  record 00 00 >"$WORK/orb5.dat"
  printf 'orb5\x02\x01\x00\x00\x00\x00\x00' >"$WORK/orb5ndx.dat"
  start "EDITOR='$WORK/editor.sh'" "$DISCORB"
  wait_for " Main Menu"
  keys 3
  wait_for " Index contains 1 cd. "
  keys Enter
  wait_for "F2-next F3-prev Space-tag"
}

echo write >"$WORK/mode"
open_the_cd
keys F4
wait_until "track 1 is marked" row_matches 6 '01 03:00 ONE +X'
wait_for " Cd contains 2 tracks. "
row_has 7 "02 04:30 TWO" || fail "the track lines: $(row 7)"
row_has 24 "F2-next F3-prev Space-tag" || fail "the help line: $(row 24)"
[ -d "$WORK/lyrics" ] || fail "no lyrics directory"
keys Enter
wait_for "Use: pgup, pgdn, home, end, f2-search, esc-exit."
wait_for_row 1 "│Jóga, by Björk"
row_has 2 "│“Müller”" || fail "row 2: $(row 2)"
keys Escape
wait_for "F2-next F3-prev Space-tag"

# Changing it: the mark stays; after the hand-over the full screen, its mouse reporting and
# the keypad keys are back, and a click on track 2 highlights it.
echo append >"$WORK/mode"
keys F4
wait_until "the lyric file is changed" grep -q 'second verse' "$WORK/lyrics/AB1201.lyr"
wait_for "F2-next F3-prev Space-tag"
modes_back() {
  [ "$(tm display-message -p -t e2e '#{alternate_on}#{mouse_sgr_flag}#{mouse_standard_flag}#{keypad_flag}')" = 1111 ]
}
wait_until "the full screen, mouse and keypad modes are back" modes_back
track2=$(row_escapes 7)
row_changed() { [ "$(row_escapes 7)" != "$track2" ]; }
click 7 30
wait_until "the click highlights track 2" row_changed
keys Escape
wait_for " Index contains 1 cd. "
keys Escape
wait_for " Main Menu"
leave_discorb "write and change"
cmp -s "$WORK/orb5.dat" <({ record 00 00; record 01 00; }) ||
  fail "data file: $(od -An -tx1 "$WORK/orb5.dat")"

# A hang-up while the editor runs: held until it has ended, then the CD is written.
rm -rf "$WORK/lyrics"
echo hangup >"$WORK/mode"
open_the_cd
keys Down F4
status=$(wait_for_exit)
[ "$status" = 129 ] || fail "exit status $status after the hang-up"
[ "$(cat "$WORK/lyrics/AB1202.lyr")" = "saved at the hang-up" ] || fail "the lyric file"
cmp -s "$WORK/orb5.dat" <({ record 00 00; record 00 01; }) ||
  fail "data file after the hang-up: $(od -An -tx1 "$WORK/orb5.dat")"
echo "PASS edit_lyrics"
