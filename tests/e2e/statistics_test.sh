#!/usr/bin/env bash
# Calculate Stats on the full sample (75 CDs of 99 tracks, each CD far longer than 99:59) in a
# real terminal: every figure stands apart from the next, CD lengths in hours, minutes and
# seconds, and each is the one the catalogue's tracks give (worked out here from
# discorb-export's JSON, independently of the program).
source "$(dirname "$0")/lib.sh"
EXPORT=$5

"$SAMPLE" --dir "$WORK" --full >/dev/null
"$EXPORT" --dir "$WORK" --format json >"$WORK/cds.json"
python3 - "$WORK/cds.json" >"$WORK/expected" <<'PY'
import json, sys

def time(seconds):
    if seconds == 0:
        return "_____"
    if seconds <= 99 * 60 + 59:
        return "%02d:%02d" % (seconds // 60, seconds % 60)
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)

cds = json.load(open(sys.argv[1]))
tracks = [t["seconds"] or 0 for cd in cds for t in cd["tracks"]]
lengths = [sum(t["seconds"] or 0 for t in cd["tracks"]) for cd in cds]
counts = [len(cd["tracks"]) for cd in cds]
total = sum(lengths)
positive = lambda values: [v for v in values if v > 0] or [5999]
print("Track length", time(min(positive(tracks))), time(total // len(tracks)), time(max(tracks)))
print("Cd length", time(min(positive(lengths))), time(total // len(cds)), time(max(lengths)))
print("Tracks per cd", min(counts), sum(counts) // len(cds), max(counts))
print("%d hours and %d minutes." % (total // 3600, total % 3600 // 60))
PY

start "$DISCORB"
wait_for " Main Menu"
keys 6
wait_for "Utilities Menu"
keys 6
wait_for "Press Esc to return to Main Menu."
wait_for "Approximate playing time:"

# Each row of figures, its blanks squeezed, is the label and the three figures apart.
for row in 9 10 11; do
  got=$(row "$row" | tr -d '│' | tr -s ' ' | sed 's/^ //; s/ $//')
  want=$(sed -n "$((row - 8))p" "$WORK/expected")
  [ "$got" = "$want" ] || fail "row $row reads \"$got\", not \"$want\""
done
row 10 | grep -qE '[0-9]+:[0-9]{2}:[0-9]{2} +[0-9]+:[0-9]{2}:[0-9]{2} +[0-9]+:[0-9]{2}:[0-9]{2}' ||
  fail "the CD lengths are not in hours: $(row 10)"
row_has 17 "$(sed -n 4p "$WORK/expected")" || fail "playing time: $(row 17)"
keys Escape
wait_for_row 7 "Main Menu"
leave_discorb
echo "PASS statistics"
