#!/usr/bin/env bash
# discorb-export of a sample catalogue, read back with Python's csv and json parsers and
# compared with the catalogue's own files (read by an independent reader); then the same
# catalogue on media that cannot be written (a directory without write permission, read by
# a user who is not root) exports the same bytes, and an import into it writes nothing.
source "$(dirname "$0")/lib.sh"
IMPORT=$4
EXPORT=$5
here=$(cd "$(dirname "$0")" && pwd)

cat="$WORK/cat"
"$SAMPLE" --dir "$cat" --cds 40 >/dev/null
"$EXPORT" --dir "$cat" > "$WORK/cds.csv" || fail "csv export failed"
"$EXPORT" --dir "$cat" --format json > "$WORK/cds.json" || fail "json export failed"
checked=$(python3 "$here/catalogue_reader.py" "$cat" "$WORK/cds.csv" "$WORK/cds.json") ||
  fail "the export differs from the catalogue"
rows=$(sed -n 's/.*, \([0-9]*\) rows checked$/\1/p' <<<"$checked")
"$EXPORT" --dir "$cat" --format text > "$WORK/cds.txt" || fail "text export failed"
[ "$(grep -c '^[0-9][0-9] ' "$WORK/cds.txt")" = "$rows" ] ||
  fail "the text export does not hold a line for every track"

# Read-only media: nobody may write the directory or its files. Root may write anything, so
# then the export runs as the user nobody.
chmod 755 "$WORK"
chmod -R a-w "$cat"
as_reader=()
[ "$(id -u)" -ne 0 ] || as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if "${as_reader[@]}" touch "$cat/probe" 2>/dev/null; then fail "the catalogue is writable"; fi
before=$(ls -l --time-style=full-iso "$cat"; md5sum "$cat"/*.dat)
"${as_reader[@]}" "$EXPORT" --dir "$cat" > "$WORK/ro.csv" 2>"$WORK/ro.err" ||
  fail "export from read-only media failed: $(cat "$WORK/ro.err")"
cmp -s "$WORK/cds.csv" "$WORK/ro.csv" || fail "read-only export differs"

printf '# xmcd\n# Track frame offsets:\n#\t150\n# Disc length: 200 seconds\nDTITLE=A / B\nTTITLE0=C\n' \
  > "$WORK/disc.xmcd"
chmod a+r "$WORK/disc.xmcd"
if "${as_reader[@]}" "$IMPORT" --dir "$cat" "$WORK/disc.xmcd" 2>"$WORK/import.err"; then
  fail "an import into read-only media succeeded"
fi
grep -q "nothing was imported" "$WORK/import.err" || fail "no message: $(cat "$WORK/import.err")"
[ "$before" = "$(ls -l --time-style=full-iso "$cat"; md5sum "$cat"/*.dat)" ] ||
  fail "the read-only catalogue changed"
chmod -R u+w "$cat"

# A catalogue that cannot be opened: discorb's words, a non-zero status.
mkdir "$WORK/none"
if "$EXPORT" --dir "$WORK/none" > /dev/null 2>"$WORK/none.err"; then fail "no catalogue exported"; fi
grep -qx "Program terminated due to missing or corrupted data files." "$WORK/none.err" ||
  fail "wrong message: $(cat "$WORK/none.err")"
[ -z "$(ls "$WORK/none")" ] || fail "the export created files"
echo "PASS export"
