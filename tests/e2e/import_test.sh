#!/usr/bin/env bash
# A CUE sheet with its WAV file is imported into the sample catalogue; discorb then shows
# the CD in the browser at its place in the index and, opened, with its tracks and times.
# Refused imports (a damaged source, 100 tracks, a discorb open on the catalogue) change
# neither file.
source "$(dirname "$0")/lib.sh"
IMPORT=$4
EXPORT=$5

"$SAMPLE" --dir "$WORK" --cds 40 >/dev/null
# 44.1 kHz stereo: 176400 bytes a second; the WAV holds 9:30 of audio (a hole in the file).
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
data=$((570 * 176400))
{ printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
  printf '\x01\x00\x02\x00'; le32 44100; le32 176400; printf '\x04\x00\x10\x00data'; le32 $data
} > "$WORK/rip.wav"
truncate -s $((44 + data)) "$WORK/rip.wav"
cat > "$WORK/rip.cue" <<'SHEET'
PERFORMER "Lena Quist"
TITLE "Harbour Lights"
FILE "rip.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Low Tide"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Gulls"
    INDEX 01 04:05:00
  TRACK 03 AUDIO
    TITLE "Night Ferry"
    INDEX 01 06:40:00
SHEET
files() { md5sum "$WORK"/orb5.dat "$WORK"/orb5ndx.dat; }
untouched=$(files)
# Refused sources: damaged, and 100 tracks. Nothing is written.
printf '# xmcd\n# Track frame offsets:\n#\t900\n#\t150\nDTITLE=A / B\n' > "$WORK/bad.xmcd"
{ printf '# xmcd\n# Track frame offsets:\n'; for t in $(seq 0 99); do printf '#\t%d\n' $((150 + 1000 * t)); done
  printf '# Disc length: 9000 seconds\nDTITLE=A / B\n'; } > "$WORK/long.xmcd"
for source in bad.xmcd long.xmcd; do
  if "$IMPORT" --dir "$WORK" "$WORK/rip.cue" "$WORK/$source" 2>"$WORK/refused.err"; then
    fail "$source was imported"
  fi
  grep -q "nothing was imported" "$WORK/refused.err" || fail "no message for $source"
done
grep -q "100 tracks" "$WORK/refused.err" || fail "the track count is not named"
[ "$(files)" = "$untouched" ] || fail "a refused import changed the catalogue"

"$IMPORT" --dir "$WORK" --code LQ77 "$WORK/rip.cue" > "$WORK/import.out" || fail "import failed"
place=$(sed -n 's/.*added as CD \([0-9]*\) of 41\.$/\1/p' "$WORK/import.out")
[ -n "$place" ] || fail "unexpected report: $(cat "$WORK/import.out")"
# The CD before it in the index, as the export gives the order.
before=$("$EXPORT" --dir "$WORK" --format json | python3 -c "import json,sys; cds=json.load(sys.stdin); print(cds[$place - 2]['artist'] if $place > 1 else '')")

start "$DISCORB"
wait_for " Main Menu"
# While discorb has the catalogue open, an import is refused and writes nothing.
untouched=$(files)
status=0
"$IMPORT" --dir "$WORK" --code LQ78 "$WORK/rip.cue" 2>"$WORK/locked.err" || status=$?
[ "$status" = 3 ] || fail "import beside a running discorb: status $status"
grep -qE "is open in discorb \(process [0-9]+\); nothing was imported\." "$WORK/locked.err" ||
  fail "no lock message naming discorb: $(cat "$WORK/locked.err")"
[ "$(files)" = "$untouched" ] || fail "the import beside discorb changed the catalogue"
keys 3
wait_for "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to."
keys F2
wait_for "Enter cd id code to locate."
keys "lq77" Enter
wait_for "LENA QUIST"
# The CD's line follows the line of the CD before it in the index.
if [ -n "$before" ] && [ $(((place - 1) % 20)) -ne 0 ]; then
  shown=$(screen_text)
  grep -B1 "LENA QUIST" <<<"$shown" | head -1 | grep -qF "$before" ||
    fail "the CD is not after $before"
fi
keys Enter
wait_for_row 1 "LQ77"
wait_for_row 3 "LENA QUIST"
wait_for_row 4 "HARBOUR LIGHTS"
wait_for_row 6 "01 04:05 LOW TIDE"
wait_for_row 7 "02 02:35 GULLS"
wait_for_row 8 "03 02:50 NIGHT FERRY"
keys Escape
wait_for "Ctrl+d-delete, Enter-display, Tab-swap windows, f2-go to."
keys Escape
wait_for " Main Menu"
leave_discorb
echo "PASS import (CD $place of 41, after ${before:-nothing})"
