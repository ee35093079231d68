// Each kind of source read into the record that would be stored, field by field: CUE
// sheets of an album and of a compilation with and without their WAV file, an xmcd file, a
// BIN/CUE image made here and read through libcdio, and a disc through the recording drive;
// then damaged sources, each refused with its reason.
#include <string>

#include "import_fixture.h"

namespace discorb {
namespace {

using Sources = SourceFiles;

// Some tests also ask for the track just past the last one: an empty title there shows that no
// further track was stored.
std::string TrackTitle(const CdRecord& cd, int t) { return cd.Track(t).Title.Text(); }

// Shared by two tests that differ only in whether album.wav exists. The é is given as UTF-8 (C3
// A9). Track 2 carries an INDEX 00 and a REM COMMENT of its own, so that a reader which took
// either for the track start or for the disc comment would fail.
constexpr const char* AlbumSheet =
    "REM DATE 1979\n"
    "REM GENRE \"Folk Rock\"\n"
    "REM COMMENT \"ExactAudioCopy v1.6\"\n"
    "PERFORMER \"The Quiet Rivers\"\n"
    "TITLE \"Caf\xC3\xA9 Nights\"\n"
    "FILE \"album.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n    TITLE \"Second Song\"\n    REM COMMENT \"of the track\"\n"
    "    INDEX 00 03:10:00\n"
    "    INDEX 01 03:12:37\n"
    "  TRACK 03 AUDIO\n    TITLE \"Last One\"\n    INDEX 01 07:00:00\n";

TEST_F(Sources, CueSheetOfAnAlbumWithItsWav) {
  // The sheet gives no end for the last track, so only the length of the WAV can supply it: 47290
  // frames, less the 31500 at which track 3 starts, leaves 15790. The file has to be there before
  // the import runs.
  WriteWav("album.wav", (10 * 60 + 30) * 75 + 40);  // 10:30 and 40 frames
  Imported r = Import(Write("album.cue", AlbumSheet));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.cd.Artist.Text(), "THE QUIET RIVERS");
  EXPECT_FALSE(r.cd.VariousArtists);
  EXPECT_EQ(r.cd.Title.Text(), "CAF\x82 NIGHTS");  // é is 82h in CP437; only ASCII is raised
  EXPECT_EQ(TrackTitle(r.cd, 1), "OPENING");
  EXPECT_EQ(TrackTitle(r.cd, 2), "SECOND SONG");
  EXPECT_EQ(TrackTitle(r.cd, 3), "LAST ONE");
  EXPECT_EQ(TrackTitle(r.cd, 4), "");
  // Index 01 to index 01 (the pregap of track 2 belongs to track 1), in frames of 1/75 s:
  // 3:12.37 is 192.49 s, rounded to 192; 7:00.00 - 3:12.37 is 227.51 s, rounded to 228;
  // 10:30.40 - 7:00.00 is 210.53 s, rounded to 211.
  EXPECT_EQ(r.cd.Track(1).Length, 192);
  // Had INDEX 00 at 3:10:00 been taken as the boundary, track 1 would come out as 190 and this one
  // as 230.
  EXPECT_EQ(r.cd.Track(2).Length, 228);
  EXPECT_EQ(r.cd.Track(3).Length, 211);
  EXPECT_EQ(r.cd.Comment[0].Text(), "1979 FOLK ROCK");
  EXPECT_EQ(r.cd.Comment[1].Text(), "EXACTAUDIOCOPY V1.6");  // the disc's, not the track's
  EXPECT_EQ(r.cd.Comment[2].Text(), "");
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(Sources, CueSheetWithoutItsWavLeavesTheLastLengthZeroWithAWarning) {
  Imported r = Import(Write("album.cue", AlbumSheet));
  ASSERT_TRUE(r.ok) << r.problem;
  // The next track's INDEX 01 ends this one, so its length needs no WAV file.
  EXPECT_EQ(r.cd.Track(2).Length, 228);
  // With nothing to tell where track 3 ends, zero is stored and the import still succeeds.
  EXPECT_EQ(r.cd.Track(3).Length, 0);
  ASSERT_EQ(r.warnings.size(), 1u);
  // Only the track and the file name are looked for, so the rest of the warning may be reworded
  // freely.
  EXPECT_NE(r.warnings[0].find("track 3"), std::string::npos);
  EXPECT_NE(r.warnings[0].find("album.wav"), std::string::npos);
}

// Times start again at 00:00:00 in the second FILE, so the start of track 2 cannot serve as the
// end of track 1. Track 3 has no PERFORMER, which brings in the fallback to the disc's.
constexpr const char* CompilationSheet =
    "PERFORMER \"Various Artists\"\n"
    "TITLE \"Summer Hits\"\n"
    "FILE \"one.wav\" WAVE\n"
    "  TRACK 01 AUDIO\n    TITLE \"Sun\"\n    PERFORMER \"Anna Berg\"\n    INDEX 01 00:00:00\n"
    "FILE \"two.wav\" WAVE\n"
    "  TRACK 02 AUDIO\n    TITLE \"Sea\"\n    PERFORMER \"Bruno Dale\"\n    INDEX 01 00:00:00\n"
    "  TRACK 03 AUDIO\n    TITLE \"Sand\"\n    INDEX 01 02:00:00\n";

TEST_F(Sources, CueSheetOfACompilationWithOneWavPerTrack) {
  // The second argument counts frames, 75 to the second, so the two files last 200 s and 300 s.
  WriteWav("one.wav", 200 * 75);
  WriteWav("two.wav", 300 * 75);
  Imported r = Import(Write("hits.cue", CompilationSheet));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_TRUE(r.cd.VariousArtists);
  // The # stands before the disc's artist only; track 3 below takes over the same name without it.
  EXPECT_EQ(r.cd.Artist.Text(), "#VARIOUS ARTISTS");
  EXPECT_EQ(r.cd.Title.Text(), "SUMMER HITS");
  EXPECT_EQ(r.cd.Track(1).Artist.Text(), "ANNA BERG");
  EXPECT_EQ(r.cd.Track(2).Artist.Text(), "BRUNO DALE");
  EXPECT_EQ(r.cd.Track(3).Artist.Text(), "VARIOUS ARTISTS");  // none of its own: the disc's
  EXPECT_EQ(r.cd.Track(1).Length, 200);  // the whole of one.wav
  EXPECT_EQ(r.cd.Track(2).Length, 120);
  EXPECT_EQ(r.cd.Track(3).Length, 180);  // to the end of two.wav
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(Sources, CueSheetOfACompilationWithoutWavFiles) {
  Imported r = Import(Write("hits.cue", CompilationSheet));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_TRUE(r.cd.VariousArtists);
  EXPECT_EQ(r.cd.Track(1).Length, 0);
  // Tracks 2 and 3 both lie in two.wav, so 2:00:00 less 0:00:00 gives the length although the file
  // is absent.
  EXPECT_EQ(r.cd.Track(2).Length, 120);
  EXPECT_EQ(r.cd.Track(3).Length, 0);
  EXPECT_EQ(r.warnings.size(), 2u);  // tracks 1 and 3 end their files
}

TEST_F(Sources, XmcdFileGivesEveryLengthFromTheFrameOffsets) {
  // TTITLE1 and EXTD are each spread over two lines, which are joined exactly as they stand: the
  // blank that ends the first TTITLE1 line and the one that begins the second EXTD value keep the
  // words apart. The doubled backslash puts a literal \n into the file, and the comment below
  // shows it read as a blank.
  Imported r = Import(Write("disc.xmcd",
                            "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t15150\n#\t33000\n#\n"
                            "# Disc length: 700 seconds\n#\n"
                            "DISCID=2a02bc03\nDTITLE=Nina Holm / Paper Tides\nDYEAR=1994\n"
                            "DGENRE=Jazz\nTTITLE0=Blue\nTTITLE1=A very long title that goes on \n"
                            "TTITLE1=and on beyond the sixty characters of a field\n"
                            "TTITLE2=Caf\xE9\nEXTD=Live in Oslo,\\nsecond set\nEXTD= (remastered)\nPLAYORDER=\n"));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.cd.Artist.Text(), "NINA HOLM");
  EXPECT_EQ(r.cd.Title.Text(), "PAPER TIDES");
  EXPECT_EQ(r.cd.Track(1).Length, 200);            // 15000 frames
  EXPECT_EQ(r.cd.Track(2).Length, 238);            // 17850 frames = 238.0 s
  // The last track has no following offset, so the disc length ends it: 700 s is 52500 frames, and
  // 19500 frames are 260 s. The 440 is 33000 / 75.
  EXPECT_EQ(r.cd.Track(3).Length, 700 - 440);      // 52500 - 33000 = 19500 frames
  EXPECT_EQ(TrackTitle(r.cd, 2),
            "A VERY LONG TITLE THAT GOES ON AND ON BEYOND THE SIXTY CHARA");  // cut to 60
  // A lone E9 byte before a line end is not valid UTF-8, yet it must reach the same 82h as the
  // two-byte é of the album sheet.
  EXPECT_EQ(TrackTitle(r.cd, 3), "CAF\x82");  // an ISO 8859-1 file
  EXPECT_EQ(r.cd.Comment[0].Text(), "1994 JAZZ");
  EXPECT_EQ(r.cd.Comment[1].Text(), "LIVE IN OSLO, SECOND SET (REMASTERED)");
}

TEST_F(Sources, XmcdCompilationSplitsTrackTitles) {
  // Blanks instead of a tab before the offsets, and a disc length without the word "seconds", must
  // be read just as well.
  Imported r = Import(Write("va.xmcd",
                            "# xmcd\n# Track frame offsets:\n#  150\n#  7650\n# Disc length: 302\n"
                            "DTITLE=Various / Jazz Masters\nTTITLE0=Miles Ross / So Blue\n"
                            "TTITLE1=Vera Stone / Night\n"));
  ASSERT_TRUE(r.ok) << r.problem;
  // The name stays as the file spells it, "Various", and is not lengthened to "Various Artists";
  // only the # and the capitals are added.
  EXPECT_EQ(r.cd.Artist.Text(), "#VARIOUS");
  EXPECT_EQ(TrackTitle(r.cd, 1), "SO BLUE");
  EXPECT_EQ(r.cd.Track(1).Artist.Text(), "MILES ROSS");
  EXPECT_EQ(r.cd.Track(2).Artist.Text(), "VERA STONE");
  EXPECT_EQ(r.cd.Track(2).Length, 200);  // 302 * 75 - 7650 = 15000 frames
}

// A disc image of silence: the BIN holds 2352 bytes a sector; the sheet names it BINARY,
// which makes it an image that libcdio reads, with the sheet's names as its CD-Text.
TEST_F(Sources, BinCueImageIsReadThroughLibcdio) {
  const std::string bin = Write("image.bin", "");
  // Growing the empty file fills it with zero bytes, which are silence in CD audio. The size, 190
  // s * 75 * 2352 = 33516000 bytes, sets the end of track 3: it starts at 2:37, or 157 s, which
  // leaves 33 s.
  std::filesystem::resize_file(bin, (62 + 95 + 33) * 75 * 2352);
  Imported r = Import(Write("image.cue",
                            "PERFORMER \"Image Artist\"\nTITLE \"Image Title\"\n"
                            "FILE \"image.bin\" BINARY\n"
                            "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 01:02:00\n"
                            "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 01 02:37:00\n"));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.cd.Artist.Text(), "IMAGE ARTIST");
  EXPECT_EQ(r.cd.Title.Text(), "IMAGE TITLE");
  EXPECT_EQ(TrackTitle(r.cd, 1), "FIRST");
  EXPECT_EQ(TrackTitle(r.cd, 3), "THIRD");
  EXPECT_EQ(r.cd.Track(1).Length, 62);
  EXPECT_EQ(r.cd.Track(2).Length, 95);
  EXPECT_EQ(r.cd.Track(3).Length, 33);
  EXPECT_EQ(TrackTitle(r.cd, 4), "");
}

// A cdrdao TOC file over the same kind of BIN: the lengths come from libcdio's reading of it.
TEST_F(Sources, TocImageIsReadThroughLibcdio) {
  const std::string bin = Write("image.bin", "");
  std::filesystem::resize_file(bin, (62 + 95) * 75 * 2352);
  // In a TOC file the second time is a length and not an end point: track 2 starts at 62 s and
  // runs for 1:35, or 95 s.
  Imported r = Import(Write("image.toc",
                            "CD_DA\n"
                            "TRACK AUDIO\nFILE \"image.bin\" 0 01:02:00\n"
                            "TRACK AUDIO\nFILE \"image.bin\" 01:02:00 01:35:00\n"));
  ASSERT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.cd.Track(1).Length, 62);
  EXPECT_EQ(r.cd.Track(2).Length, 95);
  EXPECT_EQ(TrackTitle(r.cd, 3), "");
  // This TOC carries no CD-Text, so the artist falls back to the placeholder.
  EXPECT_EQ(r.cd.Artist.Text(), "UNKNOWN ARTIST");
}

TEST_F(Sources, DiscWithoutCdTextGetsPlaceholdersAndLosesItsDataTrack) {
  RecordingDiscDrive drive;
  Disc disc;
  // The lengths are in frames: 4575 is 61 s and 9038 is 120.51 s. The third entry, marked false,
  // is the data track, and it must not appear in the record.
  disc.tracks = {{true, 75 * 61, "", ""}, {true, 75 * 120 + 38, "", ""}, {false, 75 * 900, "", ""}};
  const std::string device = Write("cdrom.bin", "");
  // The path names an ordinary empty file; the disc is tied to it here, before the import asks the
  // drive for that same path.
  drive.Insert(device, disc);
  Imported r = Import(device, drive);
  ASSERT_TRUE(r.ok) << r.problem;
  // Comparing the whole list proves that the drive was asked exactly once.
  EXPECT_EQ(drive.Asked(), std::vector<std::string>{device});
  EXPECT_EQ(r.cd.Artist.Text(), "UNKNOWN ARTIST");
  EXPECT_EQ(r.cd.Title.Text(), "UNKNOWN TITLE");
  EXPECT_EQ(TrackTitle(r.cd, 1), "TRACK 01");
  EXPECT_EQ(TrackTitle(r.cd, 2), "TRACK 02");
  EXPECT_EQ(TrackTitle(r.cd, 3), "");
  EXPECT_EQ(r.cd.Track(1).Length, 61);
  EXPECT_EQ(r.cd.Track(2).Length, 121);  // 120.51 s rounds up
  EXPECT_EQ(r.warnings.size(), 4u);
}

// Builds a CUE sheet of n tracks whose starts rise by a minute each, so that with 100 of them the
// count is what gets refused, not the order.
std::string Tracks(int n) {
  std::string sheet = "PERFORMER \"A\"\nTITLE \"B\"\nFILE \"x.wav\" WAVE\n";
  for (int t = 1; t <= n; ++t) {
    char line[80];
    // %02d sets a least width, not a greatest, so track 100 is written in full. Even then the text
    // takes 55 characters and fits the buffer.
    std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    TITLE \"T\"\n    INDEX 01 %02d:00:00\n",
                  t, t);
    sheet += line;
  }
  return sheet;
}

// Builds an xmcd file of n tracks, used on both sides of the limit: 100 are refused, 99 accepted.
// Offsets rise by 1000 frames, so track 100 starts at 99150, well inside the 675000 frames of a
// 9000 s disc. TTITLE numbers count from 0.
std::string XmcdTracks(int n) {
  std::string file = "# xmcd\n# Track frame offsets:\n";
  for (int t = 0; t < n; ++t) file += "#\t" + std::to_string(150 + 1000 * t) + "\n";
  file += "# Disc length: 9000 seconds\nDTITLE=A / B\n";
  for (int t = 0; t < n; ++t) file += "TTITLE" + std::to_string(t) + "=T\n";
  return file;
}

TEST_F(Sources, DamagedOrOversizedSourcesAreRefusedWithTheirReason) {
  // The reason is a part of the message that must appear, not the whole of it. In short.xmcd the
  // disc length of 1 s is 75 frames, which lies before the track's own offset of 150. In
  // extra.xmcd there is one offset, while TTITLE4, counted from 0, names a fifth track.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty.cue", "", "empty"},
      {"noise.cue", "\x01\x02 garbage TRACK\n", "CUE sheet that can be read"},
      {"backwards.cue", "FILE \"x.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 02:00:00\n"
                        " TRACK 02 AUDIO\n  INDEX 01 01:00:00\n", "out of order"},
      {"many.cue", Tracks(100), "100 tracks"},
      {"many.xmcd", XmcdTracks(100), "100 tracks"},
      {"offsets.xmcd", "# xmcd\n# Track frame offsets:\n#\t900\n#\t150\nDTITLE=A / B\n",
       "ascending"},
      {"short.xmcd", "# xmcd\n# Track frame offsets:\n#\t150\n# Disc length: 1 seconds\nDTITLE=A / B\n",
       "disc length"},
      {"extra.xmcd", "# xmcd\n# Track frame offsets:\n#\t150\nDTITLE=A / B\nTTITLE4=X\n", "names track 5"},
      {"bad.xmcd", "# xmcd\nDTITLE=A / B\nthis line is broken\n", "KEYWORD=value"},
      {"notes.txt", "just some notes\n", "neither"},
      {"image.bin", "tiny", "no disc"},
  };
  for (const auto& c : cases) {
    Imported r = Import(Write(c.name, c.bytes));
    // EXPECT rather than ASSERT lets the remaining cases run after one fails.
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.problem.find(c.reason), std::string::npos) << c.name << ": " << r.problem;
  }
  // Nothing is written under this name, so the refusal comes from opening the file and not from
  // its contents.
  Imported missing = Import((dir / "absent.cue").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.problem.find("cannot be opened"), std::string::npos);
}

TEST_F(Sources, NinetyNineTracksAreAccepted) {
  Imported r = Import(Write("full.xmcd", XmcdTracks(99)));
  ASSERT_TRUE(r.ok) << r.problem;
  // The title of track 99 comes from TTITLE98, the last line of the file.
  EXPECT_EQ(TrackTitle(r.cd, 99), "T");
}

}  // namespace
}  // namespace discorb
