#!/usr/bin/env bash
# A catalogue of 5000 CDs in a real terminal: discorb opens all of them, End shows the last
# page of the browser, a track-title search finds a CD in the middle, which is opened from the
# list of matches, given a new title and left; then the files hold exactly that change: the
# CD's new record appended to the data file, and an index of the same 5000 CDs in which that
# CD points at it.
source "$(dirname "$0")/lib.sh"

"$SAMPLE" --dir "$WORK" --cds 5000 --tracks 12 >/dev/null
mkdir "$WORK/before"
cp "$WORK/orb5.dat" "$WORK/orb5ndx.dat" "$WORK/before/"
EXPORT=$5

# The last CD of the index, and the CD the search is to find: the first CD after the
# middle of the index that has a code, with the title of its first track.
"$EXPORT" --dir "$WORK" --format json >"$WORK/cds.json"
read -r last_code last_artist < <(python3 - "$WORK/cds.json" <<'PY'
import json, sys
last = json.load(open(sys.argv[1]))[-1]
print(last["code"] or "-", last["artist"][:38])
PY
)
target=$(python3 - "$WORK/cds.json" <<'PY'
import json, sys
cds = json.load(open(sys.argv[1]))
cd = next(cd for cd in cds[2500:] if cd["code"] and cd["tracks"])
print(cd["code"], cd["tracks"][0]["title"], sep="|")
PY
)
code=${target%%|*}
song=${target#*|}
new_title="A TITLE GIVEN IN A CATALOGUE OF FIVE THOUSAND COMPACT DISCS"

start "$DISCORB"
wait_for_row 7 "Main Menu"
keys 3
wait_for " Index contains 5000 cds. "
row_has 24 "1/250" || fail "not on page 1 of 250: $(row 24)"
keys End
wait_for_row 24 "250/250"
wait_for_row 22 "$last_artist"
[ "$last_code" = "-" ] || wait_for_row 1 "$last_code"
keys Escape
wait_for_row 7 "Main Menu"

keys 2
wait_for_row 7 "Search Menu"
keys 4
wait_for "Enter search text."
keys "$song" Enter
wait_until "the matches are listed" on_screen "a match. "
keys F2
wait_for "Enter cd id code to locate."
keys "$code" Enter
wait_for_row 1 "$code"
keys Enter
wait_for "F2-next F3-prev"
keys M-e
wait_for "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder, Enter-add."
keys t
wait_for "Please edit field."
keys "$new_title" Enter
wait_for_row 4 "$new_title"
keys Escape
wait_until "the browser is back" on_screen "a match. "
keys Escape
wait_for_row 7 "Main Menu"
leave_discorb

python3 - "$WORK" "$code" "$new_title" <<'PY' || fail "the files do not hold the change"
import struct
import sys
folder, code, new_title = sys.argv[1:4]

def record(data, pos):
    """The record at pos: (artist, title, code, the rest of its bytes), and its size."""
    start = pos
    def text():
        nonlocal pos
        value = data[pos + 1:pos + 1 + data[pos]]
        pos += 1 + data[pos]
        return value
    artist, title = text(), text()
    cd_code = data[pos:pos + 6]
    pos += 6
    rest = pos
    for _ in range(99):
        pos += 2
        if not text():
            break
        if artist[:1] == b"#":
            text()
        pos += 1
    for _ in range(5):
        text()
    return (artist, title, cd_code.decode("cp437").rstrip(), data[rest:pos]), pos - start

def offsets(index_file):
    index = open(index_file, "rb").read()
    (count,) = struct.unpack_from("<h", index, 5)
    assert index[:5] == b"orb5\x02" and count == 5000, (index[:5], count)
    return struct.unpack_from("<%dI" % count, index, 7)

before = open(folder + "/before/orb5.dat", "rb").read()
after = open(folder + "/orb5.dat", "rb").read()
old, new = offsets(folder + "/before/orb5ndx.dat"), offsets(folder + "/orb5ndx.dat")
# The data file grew by one record at its end, and only the CD searched for points there:
# every other CD is where it was, the same record.
assert after[:len(before)] == before, "the data file changed before its end"
changed, size = record(after, len(before))
assert len(after) == len(before) + size, "more than one record appended"
assert changed[1].decode("cp437") == new_title and changed[2] == code, changed[:3]
left = [o for o in old if record(before, o)[0][2] == code]
assert len(left) == 1, left
assert sorted(set(old) - {left[0]}) == sorted(set(new) - {len(before)}), "other CDs moved"
was, _ = record(before, left[0])
assert (was[0], was[2], was[3]) == (changed[0], changed[2], changed[3]), "more than the title changed"
PY
echo "PASS large_catalogue"
