"""An independent reader of a discorb catalogue for the end-to-end tests, written from
store/FORMAT.md: it reads "orb5ndx.dat" and the records of "orb5.dat" it points at, and
checks the output of discorb-export against them with Python's own csv and json parsers.

    catalogue_reader.py DIR CSV_FILE JSON_FILE
"""
import csv
import json
import struct
import sys

GLYPHS = {0: " "}  # 00h shows as a blank; the sample holds no other control bytes


def text(raw):
    return "".join(GLYPHS.get(b, bytes([b]).decode("cp437")) for b in raw)


def read_catalogue(folder):
    index = open(folder + "/orb5ndx.dat", "rb").read()
    assert index[:4] == b"orb5", "not an index file"
    (count,) = struct.unpack_from("<h", index, 5)
    offsets = struct.unpack_from("<%dI" % abs(count), index, 7)
    data = open(folder + "/orb5.dat", "rb").read()
    cds = []
    for offset in offsets:
        pos = offset

        def counted():
            nonlocal pos
            n = data[pos]
            value = data[pos + 1:pos + 1 + n]
            pos += 1 + n
            return value

        artist = counted()
        title = counted()
        code = data[pos:pos + 6]
        pos += 6
        various = artist[:1] == b"#"
        tracks = []
        while len(tracks) < 99:
            (seconds,) = struct.unpack_from("<H", data, pos)
            pos += 2
            track_title = counted()
            if not track_title:
                break
            track_artist = counted() if various else b""
            lyrics = data[pos]
            pos += 1
            tracks.append((seconds, text(track_title), text(track_artist), lyrics == 1))
        comment = [text(counted()) for _ in range(5)]
        while comment and not comment[-1]:
            comment.pop()
        cds.append({
            "artist": "VARIOUS ARTISTS" if various else text(artist),
            "stored_artist": text(artist),
            "title": text(title),
            "code": text(code).rstrip(" "),
            "various": various,
            "tracks": tracks,
            "comment": comment,
        })
    return cds


def length(seconds):
    return "%d:%02d" % (seconds // 60, seconds % 60) if seconds else ""


def check_csv(cds, path):
    with open(path, newline="", encoding="utf-8") as f:
        raw = f.read()
    assert raw.endswith("\r\n"), "rows end with CR LF"
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    assert header == ["Code", "Artist", "Title", "Compilation", "Track", "Track Title",
                      "Track Artist", "Seconds", "Length", "Lyrics", "Comment"], header
    expected = []
    for cd in cds:
        head = [cd["code"], cd["artist"], cd["title"], "yes" if cd["various"] else "no"]
        if not cd["tracks"]:
            expected.append(head + [""] * 6 + ["\n".join(cd["comment"])])
        for number, (seconds, title, artist, lyrics) in enumerate(cd["tracks"], 1):
            expected.append([cd["code"], cd["artist"], cd["title"],
                             "yes" if cd["various"] else "no", str(number), title,
                             artist if cd["various"] else "", str(seconds) if seconds else "",
                             length(seconds), "yes" if lyrics else "no",
                             "\n".join(cd["comment"])])
    assert rows[1:] == expected, "CSV rows differ from the catalogue"
    return len(expected)


def check_json(cds, path):
    with open(path, encoding="utf-8") as f:
        exported = json.load(f)
    assert len(exported) == len(cds), (len(exported), len(cds))
    for k, (got, cd) in enumerate(zip(exported, cds), 1):
        assert got["index"] == k
        for key in ("artist", "stored_artist", "title", "code", "comment"):
            assert got[key] == cd[key], (k, key, got[key], cd[key])
        assert got["various_artists"] == cd["various"]
        assert len(got["tracks"]) == len(cd["tracks"]), k
        for number, (track, (seconds, title, artist, lyrics)) in enumerate(
                zip(got["tracks"], cd["tracks"]), 1):
            assert track["number"] == number and track["title"] == title, (k, number)
            assert track["seconds"] == (seconds or None), (k, number)
            assert track["length"] == (length(seconds) or None), (k, number)
            assert track["lyrics"] == lyrics
            assert track.get("artist", "") == (artist if cd["various"] else ""), (k, number)


if __name__ == "__main__":
    folder, csv_path, json_path = sys.argv[1:4]
    catalogue = read_catalogue(folder)
    rows = check_csv(catalogue, csv_path)
    check_json(catalogue, json_path)
    print("%d CDs, %d rows checked" % (len(catalogue), rows))
