#!/usr/bin/env bash
# A music library of three albums in two formats (FLAC and MP3, made and tagged by flac and
# lame, one FLAC track with embedded lyrics) is imported into the sample catalogue. A damaged
# file beside them refuses the run and nothing is written; --skip-bad adds the rest and
# exits 1. The progress line shows only on a terminal. discorb then finds each CD with F2 in
# the browser and opens it with its tracks, times and lyric marks; the lyric file is there.
source "$(dirname "$0")/lib.sh"
IMPORT=$4

"$SAMPLE" --dir "$WORK" --cds 40 >/dev/null
# Silence, 8 kHz mono 16-bit, of the given number of seconds.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
silence() {
  local data=$(($2 * 16000))
  { printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x01\x00'; le32 8000; le32 16000; printf '\x02\x00\x10\x00data'; le32 $data
  } > "$1"
  truncate -s $((44 + data)) "$1"
}
lib=$WORK/music
mkdir -p "$lib/Lena Quist/Harbour Lights" "$lib/Lena Quist/Night Ferry" "$lib/Various/Summer" "$WORK/broken"
flac_track() {  # FILE SECONDS TITLE NUMBER ALBUM [TAG=VALUE...]
  local file=$1 seconds=$2 title=$3 number=$4 album=$5
  shift 5
  silence "$WORK/in.wav" "$seconds"
  local tags=(-T "ARTIST=Lena Quist" -T "ALBUM=$album" -T "TITLE=$title" -T "TRACKNUMBER=$number")
  for tag in "$@"; do tags+=(-T "$tag"); done
  flac --silent --force "${tags[@]}" -o "$file" "$WORK/in.wav" || fail "flac failed"
}
flac_track "$lib/Lena Quist/Harbour Lights/01.flac" 3 "Low Tide" 1/2 "Harbour Lights" DATE=1999 GENRE=Folk
flac_track "$lib/Lena Quist/Harbour Lights/02.flac" 4 "Gulls" 2/2 "Harbour Lights" \
  "LYRICS=Gulls over the water
Grey on grey"
flac_track "$lib/Lena Quist/Night Ferry/01.flac" 2 "Deck" 1 "Night Ferry"
for t in 1 2; do
  silence "$WORK/in.wav" $((t + 1))
  lame --quiet -b 32 --ta "Artist $t" --tl "Summer Hits" --tt "Song $t" --tn "$t/2" \
    --tv "TPE2=Various Artists" "$WORK/in.wav" "$lib/Various/Summer/0$t.mp3" || fail "lame failed"
done
printf 'not an image' > "$lib/Various/cover.jpg"
printf 'fLaC and then nothing that a FLAC stream holds' > "$WORK/broken/01.flac"

files() { md5sum "$WORK"/orb5.dat "$WORK"/orb5ndx.dat; ls -R "$WORK/lyrics" 2>/dev/null; }
untouched=$(files)
if "$IMPORT" --dir "$WORK" --recursive "$lib" "$WORK/broken" 2>"$WORK/refused.err"; then
  fail "the damaged file was imported"
fi
grep -q "broken/01.flac: it cannot be read as audio" "$WORK/refused.err" || fail "no reason: $(cat "$WORK/refused.err")"
grep -q "nothing was imported" "$WORK/refused.err" || fail "no refusal: $(cat "$WORK/refused.err")"
[ "$(files)" = "$untouched" ] || fail "a refused import changed the catalogue or its lyric files"

# The progress line: on a terminal (script gives the program one), and not into a file.
script -qec "$IMPORT --dir $WORK --dry-run --recursive $lib" /dev/null > "$WORK/terminal.out" ||
  fail "the dry run on a terminal failed"
grep -q "3 of 3 albums read" "$WORK/terminal.out" || fail "no progress line on a terminal"
"$IMPORT" --dir "$WORK" --dry-run --recursive "$lib" >/dev/null 2>"$WORK/file.err" || fail "the dry run failed"
! grep -q "albums read" "$WORK/file.err" || fail "a progress line went into a file"

status=0
"$IMPORT" --dir "$WORK" --recursive --skip-bad "$lib" "$WORK/broken" >"$WORK/import.out" 2>"$WORK/import.err" ||
  status=$?
[ "$status" = 1 ] || fail "--skip-bad with a source passed over: status $status"
grep -q "passed over $WORK/broken: 01.flac: it cannot be read as audio" "$WORK/import.err" ||
  fail "the source passed over is not listed: $(cat "$WORK/import.err")"
[ "$(grep -c 'added as CD' "$WORK/import.out")" = 3 ] || fail "not three CDs added: $(cat "$WORK/import.out")"
code_of() { sed -n "s|.*$1.*, code \([A-Z0-9]*\), added as CD.*|\1|p" "$WORK/import.out"; }
harbour=$(code_of "Harbour Lights") summer=$(code_of "Summer")
[ "$harbour" = LQHL01 ] || fail "unexpected code $harbour: $(cat "$WORK/import.out")"
[ "$summer" = VASH01 ] || fail "unexpected code $summer: $(cat "$WORK/import.out")"
[ "$(od -An -c "$WORK/lyrics/LQHL0102.lyr" | tr -s ' ' | tr -d '\n')" = \
  " G u l l s o v e r t h e w a t e r \r \n G r e y o n g r e y \r \n" ] ||
  fail "the lyric file holds: $(od -c "$WORK/lyrics/LQHL0102.lyr")"

start "$DISCORB"
wait_for " Main Menu"
keys 3
wait_for "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to."
keys F2
wait_for "Enter cd id code to locate."
keys "$harbour" Enter
wait_for "LENA QUIST"
keys Enter
wait_for_row 1 "$harbour"
wait_for_row 3 "LENA QUIST"
wait_for_row 4 "HARBOUR LIGHTS"
wait_for_row 6 "01 00:03 LOW TIDE"
row_matches 7 '02 00:04 GULLS +X│' || fail "track 2 has no lyric mark: $(row 7)"
row_matches 6 '01 00:03 LOW TIDE +│' || fail "track 1 has a mark: $(row 6)"
on_screen "1999 FOLK" || fail "no year and genre in the comment"
keys Escape
wait_for "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to."
keys F2
wait_for "Enter cd id code to locate."
keys "$summer" Enter
wait_for "VARIOUS ARTISTS"
keys Enter
wait_for_row 1 "$summer"
wait_for_row 2 "VARIOUS ARTISTS"
wait_for_row 4 "SUMMER HITS"
wait_for_row 6 "01 00:02 SONG 1"
wait_for_row 7 "02 00:03 SONG 2"
keys Escape
wait_for "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to."
keys Escape
wait_for " Main Menu"
leave_discorb
echo "PASS library import ($harbour, $summer)"
