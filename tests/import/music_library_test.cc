// Music libraries read into the CDs that would be stored, from files the encoders made and
// tagged: each format field by field, discs, compilations, folders and trees, the order of
// the tracks, embedded lyrics becoming lyric files, damaged and untagged files, and the
// progress line.
#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sstream>

#include "audio_fixture.h"
#include "import/import_cds.h"
#include "import/read_sources.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

// Fixture for reading audio folders through ReadSources. The text of the progress line gathers in
// progress_text over all the reads of one test, as Read does not clear it; a test that checks it
// must count earlier reads in.
struct Library : AudioFiles {
  std::ostringstream progress_text;

  // Builds a new drive and progress line for each call. Both are gone when the caller gets the
  // result, so whatever the progress line writes as it ends is already in progress_text. By
  // default no terminal is assumed.
  SourcesRead Read(const std::vector<std::string>& paths, SourceOptions options = {},
                   bool on_terminal = false) {
    RecordingDiscDrive drive;
    ProgressLine progress(progress_text, on_terminal);
    return ReadSources(paths, options, drive, progress);
  }
  // Also gives the expected text for source names, since a source is reported under the path it
  // was given or found by.
  std::string Path(const std::string& name) { return (dir / name).string(); }

  // Tracks count from 1, so the loop includes track_count itself. The titles are as stored, in
  // CP437 and capitals, and expected values must be written that way.
  static std::vector<std::string> Titles(const ImportedCd& cd) {
    std::vector<std::string> titles;
    for (int t = 1; t <= cd.track_count; ++t) titles.push_back(cd.cd.Track(t).Title.Text());
    return titles;
  }
  static std::vector<std::string> Warnings(const SourcesRead& run) {
    std::vector<std::string> texts;
    for (const SourceNote& w : run.warnings) texts.push_back(w.text);
    return texts;
  }
  // Looks for a part of a text, so the wording around it may change; an empty list gives false.
  static bool Has(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// A folder that may not be read, such as the lost+found of a music disk. Root reads every
// folder; so while this lasts a test run as root lays down, for its thread only, the
// capabilities that let it.
class UnreadableFolder {
 public:
  // Steps that fail here raise no error: if the capabilities cannot be read or lowered, only the
  // folder's mode has changed. Callers therefore ask Unreadable() before relying on the folder.
  explicit UnreadableFolder(const std::filesystem::path& path) : path_(path) {
    std::filesystem::create_directories(path);
    // Mode 0 shuts out the owner too, which is enough for an ordinary user. Root passes over the
    // mode through its capabilities, hence the steps below.
    chmod(path.c_str(), 0);
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 of the interface spreads the capability bits over two 32-bit halves. Both
    // capabilities cleared below have numbers under 32 (1 and 2, so the mask is 6), which puts
    // them in the first half; the second goes back unchanged.
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective set is lowered. The permitted set keeps both bits, and without them there
    // the kernel would not let the destructor raise them again.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  // Undoes both changes when the object leaves its scope, also when a failed ASSERT returns early.
  // It must run on the thread that ran the constructor, as the capabilities belong to that thread.
  ~UnreadableFolder() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
    // Gives the owner access again, so that clearing away the scratch directory can list this
    // folder.
    chmod(path_.c_str(), 0700);
  }
  // A copy would restore the capabilities and the mode while the first object still counts on them
  // being lowered.
  UnreadableFolder(const UnreadableFolder&) = delete;
  UnreadableFolder& operator=(const UnreadableFolder&) = delete;

  // Tries the folder instead of working it out from the user or the mode, since the outcome
  // depends on the system the test runs on. Any failure to open it counts.
  bool Unreadable() const {
    DIR* listing = opendir(path_.c_str());
    if (listing != nullptr) closedir(listing);
    return listing == nullptr;
  }

 private:
  std::filesystem::path path_;
  // The 0 is the process id and stands for the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 makes capget fill two elements; a single one would be written past its end.
  __user_cap_data_struct saved_[2] = {};
  // True only once capset has succeeded, so the destructor never puts back a saved_ that was not
  // filled.
  bool lowered_ = false;
};

struct EachFormat : Library, ::testing::WithParamInterface<AudioFormat> {};

// Two tracks of an album, as each format's own tool tags them.
TEST_P(EachFormat, AlbumIsReadFieldByField) {
  // Tags is filled by position: title, artist, album, album artist, track, disc, date, genre,
  // lyrics, label, catalogue number, compilation flag. An empty string leaves that tag without a
  // value.
  Tags first{"Blue Light", "Nina Holm", "Paper Tides", "", "1/2", "", "1994", "Jazz", "", "", "", false};
  Tags second = first;
  second.title = "Caf\xC3\xA9 \xC3\x98resund";
  second.track = "2/2";
  MakeAudio(GetParam(), "album/b", 3400, second);  // the file names run against the numbers
  MakeAudio(GetParam(), "album/a", 2000, first);
  SourcesRead run = Read({Path("album")});
  // The message is built only when the check fails, that is when there is a refusal to read the
  // text from.
  ASSERT_FALSE(run.refusal) << run.refusal->text;
  ASSERT_EQ(run.cds.size(), 1u);
  const ImportedCd& cd = run.cds[0];
  EXPECT_EQ(cd.cd.Artist.Text(), "NINA HOLM");
  EXPECT_FALSE(cd.cd.VariousArtists);
  EXPECT_EQ(cd.cd.Title.Text(), "PAPER TIDES");
  // CP437 has é, as 82h, but no Ø, which becomes O. One title thus shows both that the tag was
  // read as UTF-8 and that it was converted for the record.
  EXPECT_EQ(Titles(cd), (std::vector<std::string>{"BLUE LIGHT", "CAF\x82 ORESUND"}));
  // MakeAudio takes milliseconds. The 3.4 s of the other track lie 0.1 s under the point where
  // rounding goes up, so a little padding from an encoder does not change the result.
  EXPECT_EQ(cd.cd.Track(1).Length, 2);
  EXPECT_EQ(cd.cd.Track(2).Length, 3);  // 3.4 s, rounded
  EXPECT_EQ(cd.cd.Comment[0].Text(), "1994 JAZZ");
  EXPECT_EQ(cd.cd.Comment[1].Text(), "");
  EXPECT_TRUE(run.warnings.empty()) << run.warnings[0].text;
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat,
                         ::testing::Values(AudioFormat::Flac, AudioFormat::Mp3, AudioFormat::Ogg,
                                           AudioFormat::Opus, AudioFormat::M4a, AudioFormat::Wav),
                         [](const ::testing::TestParamInfo<AudioFormat>& format) {
                           // The name ends the test's name, where GoogleTest allows only letters,
                           // digits and underscores and wants each name once.
                           return FormatName(format.param);
                         });

TEST_F(Library, LabelAndCatalogueNumberFillTheSecondCommentLine) {
  Tags tags{"One", "Vera Stone", "Night", "", "1", "", "2003-05-12", "Soul", "", "Blue Note", "BST-84001", false};
  MakeAudio(AudioFormat::Mp3, "night/1", 1000, tags);
  SourcesRead run = Read({Path("night")});
  ASSERT_EQ(run.cds.size(), 1u);
  EXPECT_EQ(run.cds[0].cd.Comment[0].Text(), "2003 SOUL");  // the year of the date
  EXPECT_EQ(run.cds[0].cd.Comment[1].Text(), "BLUE NOTE BST-84001");
}

// All three files lie in one folder, so only the disc tag can part them.
TEST_F(Library, EachDiscOfAnAlbumIsACdNamedAfterItsDisc) {
  Tags tags{"A", "Nina Holm", "Paper Tides", "", "1", "1/2", "", "", "", "", "", false};
  MakeAudio(AudioFormat::Flac, "set/d1t1", 500, tags);
  tags.title = "B", tags.track = "2";
  MakeAudio(AudioFormat::Flac, "set/d1t2", 500, tags);
  // The track number starts again at 1 on the second disc; without the split the album would have
  // two tracks numbered 1.
  tags.title = "C", tags.track = "1", tags.disc = "2/2";
  MakeAudio(AudioFormat::Flac, "set/d2t1", 500, tags);
  SourcesRead run = Read({Path("set")});
  ASSERT_EQ(run.cds.size(), 2u);
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "PAPER TIDES (DISC 1)");
  EXPECT_EQ(Titles(run.cds[0]), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(run.cds[1].cd.Title.Text(), "PAPER TIDES (DISC 2)");
  EXPECT_EQ(Titles(run.cds[1]), (std::vector<std::string>{"C"}));
  // Both CDs come from the same path, so the source text needs more than the path to tell them
  // apart in a report.
  EXPECT_NE(run.cds[0].source, run.cds[1].source);
}

// Each case has a single sign of a compilation, and the last has none. In by_flag both tracks have
// the same artist, so the mark # comes from the flag alone and the artist's name is kept behind
// it.
TEST_F(Library, CompilationsByAlbumArtistByFlagAndByTheirArtists) {
  const struct {
    const char* name;
    std::string album_artist;
    bool flag;
    std::string second_artist;
    std::string artist;  // as stored
    bool various;
  } cases[] = {
      {"by_album_artist", "Various Artists", false, "Bruno Dale", "#VARIOUS ARTISTS", true},
      {"by_flag", "", true, "Anna Berg", "#ANNA BERG", true},
      {"by_artists", "", false, "Bruno Dale", "#VARIOUS ARTISTS", true},
      {"one_artist", "", false, "Anna Berg", "ANNA BERG", false},
  };
  for (const auto& c : cases) {
    Tags tags{"Sun", "Anna Berg", "Hits", c.album_artist, "1", "", "", "", "", "", "", c.flag};
    MakeAudio(AudioFormat::Flac, std::string(c.name) + "/1", 500, tags);
    tags.title = "Sea", tags.artist = c.second_artist, tags.track = "2";
    MakeAudio(AudioFormat::Flac, std::string(c.name) + "/2", 500, tags);
    SourcesRead run = Read({Path(c.name)});
    ASSERT_EQ(run.cds.size(), 1u) << c.name;
    const CdRecord& cd = run.cds[0].cd;
    EXPECT_EQ(cd.Artist.Text(), c.artist) << c.name;
    EXPECT_EQ(cd.VariousArtists, c.various) << c.name;
    if (c.various) {
      EXPECT_EQ(cd.Track(1).Artist.Text(), "ANNA BERG") << c.name;
      // The expected name goes through the same conversion as the stored one, so the table can
      // hold it as tagged.
      EXPECT_EQ(cd.Track(2).Artist.Text(), CatalogueText(c.second_artist).Text()) << c.name;
    }
  }
}

// By file name the albums alternate (x1, x2, y1 across two formats), and they were made in the
// order x1, y1, x2. What joins ONE and TWO is the album tag.
TEST_F(Library, FolderWithTwoAlbumsGivesTwoCds) {
  MakeAudio(AudioFormat::Mp3, "mixed/x1", 500, {"One", "Anna", "First", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Ogg, "mixed/y1", 500, {"Uno", "Bruno", "Second", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Mp3, "mixed/x2", 500, {"Two", "Anna", "First", "", "2", "", "", "", "", "", "", false});
  SourcesRead run = Read({Path("mixed")});
  ASSERT_EQ(run.cds.size(), 2u);
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "FIRST");
  EXPECT_EQ(Titles(run.cds[0]), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(run.cds[1].cd.Title.Text(), "SECOND");
  // The folder alone would name two CDs, so the album is added, spelled as in the tag and not in
  // the record's capitals.
  EXPECT_EQ(run.cds[1].source, Path("mixed") + ": Second");
}

TEST_F(Library, RecursiveRunReadsANestedLibrary) {
  const Tags paper{"P", "Nina", "Paper", "", "1", "", "", "", "", "", "", false};
  MakeAudio(AudioFormat::Flac, "lib/Nina/Paper/01", 500, paper);
  MakeAudio(AudioFormat::Ogg, "lib/Nina/Rain/01", 500, {"R", "Nina", "Rain", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Opus, "lib/Vera/01", 500, {"V", "Vera", "Dusk", "", "1", "", "", "", "", "", "", false});
  Write("lib/cover.jpg", "not audio");
  // With skip_bad off, trying to read this as Opus would refuse the whole run, so the run below
  // succeeds only if the name is passed over.
  Write("lib/Vera/._01.opus", "a Mac's resource fork, not audio");
  // This is a sound, fully tagged file. Only the dot before its folder's name keeps DELETED out of
  // the titles below.
  MakeAudio(AudioFormat::Flac, "lib/.Trash/01", 500, {"D", "Dora", "Deleted", "", "1", "", "", "", "", "", "", false});

  // The folder itself holds no audio, just a picture and other folders, so without the option
  // there is nothing to import.
  SourcesRead flat = Read({Path("lib")});
  ASSERT_TRUE(flat.refusal);
  EXPECT_NE(flat.refusal->text.find("--recursive"), std::string::npos) << flat.refusal->text;

  SourceOptions recursive;
  recursive.recursive = true;
  // A file named besides its folder is read once.
  SourcesRead run = Read({Path("lib"), Path("lib/Nina/Paper/01.flac")}, recursive);
  ASSERT_FALSE(run.refusal) << run.refusal->text;
  std::vector<std::string> titles;
  for (const ImportedCd& cd : run.cds) titles.push_back(cd.cd.Title.Text());
  // The order is that of the paths (Nina/Paper, Nina/Rain, Vera), not of the titles, where DUSK
  // would be first.
  EXPECT_EQ(titles, (std::vector<std::string>{"PAPER", "RAIN", "DUSK"}));
  // The file reached by both paths would otherwise count as two tracks.
  EXPECT_EQ(run.cds[0].track_count, 1);
}

// A rip into one FLAC file with its CUE sheet: the sheet gives the tracks (written for the
// WAV file before it was encoded, it names album.wav), the FLAC file the last one's length.
TEST_F(Library, CueSheetBesideItsAudioFileDescribesIt) {
  MakeAudio(AudioFormat::Flac, "rips/Rip/album", 7400, {"", "Nina Holm", "Rip", "", "", "", "", "", "", "", "", false});
  // INDEX times are minutes, seconds and frames of 1/75 s. Track 1 runs from 0 to the start of
  // track 2 at 3 s; nothing in the sheet says where track 2 ends, so that must come from the
  // audio.
  Write("rips/Rip/album.cue",
        "PERFORMER \"Nina Holm\"\nTITLE \"Rip\"\nFILE \"album.wav\" WAVE\n"
        "  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 00:03:00\n");
  MakeAudio(AudioFormat::Ogg, "rips/Rip/bonus", 1000, {"Bonus", "Nina Holm", "Rip Bonus", "", "1", "", "", "", "", "", "", false});
  SourceOptions recursive;
  recursive.recursive = true;
  SourcesRead run = Read({Path("rips")}, recursive);
  ASSERT_FALSE(run.refusal) << run.refusal->text;
  // A count of 3 would mean that album.flac was also taken as a CD of its own.
  ASSERT_EQ(run.cds.size(), 2u);  // the sheet's CD, and the file it does not name
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "RIP BONUS");
  EXPECT_EQ(run.cds[1].source, Path("rips/Rip/album.cue"));
  EXPECT_EQ(Titles(run.cds[1]), (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(run.cds[1].cd.Track(1).Length, 3);
  EXPECT_EQ(run.cds[1].cd.Track(2).Length, 4);  // 7.4 s of the FLAC file, less 3
  EXPECT_TRUE(run.warnings.empty()) << run.warnings[0].text;
}

TEST_F(Library, TracksFollowTheirNumbersAndOddNumberingWarns) {
  // In "missing" the numbers 4, 1, 2 sort to B, C, A and leave a gap at 3. In "repeats" B has 1,
  // while A and C share 2 and follow their file names. Without any numbers the file names decide
  // alone.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // file name, track number
    std::vector<std::string> order;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"missing", {{"a", "4"}, {"b", "1"}, {"c", "2"}}, {"B", "C", "A"}, "track number(s) 3 missing"},
      {"of_total", {{"a", "3/12"}, {"b", "1/12"}, {"c", "2/12"}}, {"B", "C", "A"}, "tagged as 12 tracks, 3 found"},
      {"repeats", {{"c", "2"}, {"a", "2"}, {"b", "1"}}, {"B", "A", "C"}, "2 given to more than one file"},
      {"none", {{"c", ""}, {"a", ""}, {"b", ""}}, {"A", "B", "C"}, "no track numbers"},
      {"in_order", {{"b", "1/3"}, {"a", "2/3"}, {"c", "3/3"}}, {"B", "A", "C"}, nullptr},
  };
  for (const auto& c : cases) {
    for (const auto& [file, number] : c.files) {
      // The title is the file's name, so the list of titles shows where each file went.
      MakeAudio(AudioFormat::Flac, std::string(c.name) + "/" + file, 300,
                {file, "Anna", "Album", "", number, "", "", "", "", "", "", false});
    }
    SourcesRead run = Read({Path(c.name)});
    ASSERT_EQ(run.cds.size(), 1u) << c.name;
    EXPECT_EQ(Titles(run.cds[0]), c.order) << c.name;
    if (c.warning != nullptr) {
      EXPECT_TRUE(Has(Warnings(run), c.warning)) << c.name;
    } else {
      // Here the file names disagree with the numbers, which is no reason for a warning as long as
      // the numbers are complete.
      EXPECT_TRUE(run.warnings.empty()) << c.name << ": " << run.warnings[0].text;
    }
  }
}

// Lyrics from each format's own lyric tag become lyric files in UTF-8 with CR LF line ends,
// and the tracks' lyric marks are set in the records stored.
TEST_F(Library, EmbeddedLyricsBecomeLyricFiles) {
  // The text has a bare LF and no line end at its close; the files are expected with CR LF after
  // both lines.
  const std::string lyrics = "Line one\nL\xC3\xADne two";  // í
  const struct {
    AudioFormat format;
    const char* artist;
    // The code expected from the artist and title: Fay Lane gives FL, the single word Songs its
    // first two letters SO, and 01 is the first free number. The initials differ between the
    // artists, so all four end in 01.
    const char* code;
  } cases[] = {{AudioFormat::Flac, "Fay Lane", "FLSO01"},
               {AudioFormat::Ogg, "Otto Gren", "OGSO01"},
               {AudioFormat::M4a, "Mia Ask", "MASO01"},
               {AudioFormat::Mp3, "Max Pike", "MPSO01"}};
  std::vector<std::string> folders;
  for (const auto& c : cases) {
    const std::string folder = FormatName(c.format);
    MakeAudio(c.format, folder + "/1", 500, {"With", c.artist, "Songs", "", "1", "", "", "", lyrics, "", "", false});
    MakeAudio(c.format, folder + "/2", 500, {"Without", c.artist, "Songs", "", "2", "", "", "", "", "", "", false});
    folders.push_back(Path(folder));
  }
  SourcesRead run = Read(folders);
  ASSERT_EQ(run.cds.size(), 4u);

  MemoryFileSystem fs;
  FileServices files(fs);
  Store store(files);
  std::ostringstream out, err;
  ASSERT_EQ(ImportCds(store, run.cds, ImportOptions{}, out, err), ImportOk) << err.str();
  // A second store reads the catalogue back from the files, so the checks see what was written and
  // not what the importing store still holds.
  Store loaded(files);
  ASSERT_EQ(LoadCatalogue(loaded), CatalogueState::CatalogueOpen);
  for (const auto& c : cases) {
    const CdCode code = {c.code[0], c.code[1], c.code[2], c.code[3], c.code[4], c.code[5]};
    // Positions in the index count from 1 and 0 means not found, so the check must come before
    // Position(k) is used.
    const int k = FindCode(loaded, code);
    ASSERT_NE(k, 0) << c.code << "\n" << out.str();
    // Fills loaded.Cd, which the checks below read, and needs the data file that LoadCatalogue
    // left open.
    ReadCdRecord(loaded, loaded.DataFileHandle, loaded.Index.Position(k));
    EXPECT_TRUE(loaded.Cd.Track(1).HasLyrics) << c.code;
    EXPECT_FALSE(loaded.Cd.Track(2).HasLyrics) << c.code;
    EXPECT_EQ(fs.Contents("lyrics/" + std::string(c.code) + "01.lyr"),
              "Line one\r\nL\xC3\xADne two\r\n") << c.code;
    EXPECT_FALSE(fs.Exists("lyrics/" + std::string(c.code) + "02.lyr")) << c.code;
  }
  (void)loaded.DataFileHandle.Close();
}

TEST_F(Library, DamagedFileRefusesTheRunAndSkipBadPassesItsFolderOver) {
  MakeAudio(AudioFormat::Flac, "good/1", 500, {"Fine", "Anna", "Good", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Flac, "bad/1", 500, {"Fine", "Bruno", "Bad", "", "1", "", "", "", "", "", "", false});
  // The name and the first four bytes are those of a FLAC file, so the damage shows only when the
  // stream itself is read.
  Write("bad/2.flac", "fLaC but nothing that follows is a FLAC stream");

  SourcesRead refused = Read({Path("good"), Path("bad")});
  ASSERT_TRUE(refused.refusal);
  // A refusal names the damaged file, whereas with skip_bad the source passed over is the folder
  // and the file's name moves into the text.
  EXPECT_EQ(refused.refusal->source, Path("bad/2.flac"));
  EXPECT_NE(refused.refusal->text.find("cannot be read as audio"), std::string::npos);
  EXPECT_TRUE(refused.skip_bad_helps);

  SourceOptions skip;
  skip.skip_bad = true;
  // A source that does not exist is passed over in the same way as a damaged one, and neither ends
  // the run.
  SourcesRead run = Read({Path("good"), Path("bad"), Path("absent.cue")}, skip);
  EXPECT_FALSE(run.refusal);
  ASSERT_EQ(run.cds.size(), 1u);
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "GOOD");
  ASSERT_EQ(run.passed_over.size(), 2u);
  EXPECT_EQ(run.passed_over[0].source, Path("bad"));
  EXPECT_EQ(run.passed_over[0].text.rfind("2.flac: it cannot be read as audio", 0), 0u)
      << run.passed_over[0].text;
  EXPECT_EQ(run.passed_over[1].source, Path("absent.cue"));
}

// A refused run points to --skip-bad only when passing the refused source over would leave
// something to add: another source, or another CD of the refused folder.
TEST_F(Library, SkipBadIsOfferedOnlyWhenItLeavesSomethingToAdd) {
  // WritePcm takes the file name with its extension, unlike MakeAudio, and here a length of 10 ms,
  // which keeps the 200 files of the loop below small.
  WritePcm("good/1.wav", 10, {"Fine", "Anna", "Good", "", "1", "", "", "", "", "", "", false});
  WritePcm("bad/1.wav", 10, {"Fine", "Bruno", "Bad", "", "1", "", "", "", "", "", "", false});
  Write("bad/2.flac", "fLaC but nothing that follows is a FLAC stream");
  Write("empty/notes.txt", "no audio here");
  Write("nested/sub/notes.txt", "no audio here either");
  // An audio CD has at most 99 tracks, so an album of 100 is one too many. The same tracks go into
  // two folders that differ only in the extra single.
  for (int t = 1; t <= 100; ++t) {
    const Tags track{"T", "Vera", "Box", "", std::to_string(t), "", "", "", "", "", "", false};
    WritePcm("box/" + std::to_string(t) + ".wav", 10, track);
    WritePcm("box_and_single/" + std::to_string(t) + ".wav", 10, track);
  }
  WritePcm("box_and_single/single.wav", 10, {"S", "Vera", "Single", "", "1", "", "", "", "", "", "", false});
  // Both bad and box_and_single hold something readable beside the trouble, yet the answers
  // differ: a damaged file takes its whole folder with it, while an album with too many tracks
  // takes only itself.
  const struct {
    std::vector<std::string> sources;
    bool helps;
  } cases[] = {
      {{"good", "bad"}, true},
      {{"bad"}, false},  // the damaged file passes its whole folder over
      {{"empty"}, false},
      {{"nested"}, false},  // --recursive is what it needs
      {{"good", "empty"}, true},
      {{"box"}, false},
      {{"box_and_single"}, true},  // the 100 tracks are passed over, the single is added
  };
  for (const auto& c : cases) {
    std::vector<std::string> paths;
    for (const std::string& source : c.sources) paths.push_back(Path(source));
    const SourcesRead run = Read(paths);
    ASSERT_TRUE(run.refusal) << c.sources.back();
    EXPECT_EQ(run.skip_bad_helps, c.helps) << c.sources.back() << ": " << run.refusal->text;
  }
}

// A folder of the library that cannot be read is a source of its own: it refuses the run, or
// with --skip-bad is passed over alone, and the rest of the library is added.
TEST_F(Library, UnreadableFolderBelowIsPassedOverAlone) {
  MakeAudio(AudioFormat::Flac, "disk/Anna/1", 500, {"Fine", "Anna", "Good", "", "1", "", "", "", "", "", "", false});
  // Must outlive both reads below. As a local of the test it ends before the fixture does, so the
  // folder can be opened again by then.
  const UnreadableFolder lost(dir / "disk/lost+found");
  // Lowering the capabilities may be refused, and then root would still read the folder and the
  // checks below would fail for no fault of the import.
  if (!lost.Unreadable()) GTEST_SKIP() << "no folder can be made unreadable here";
  SourceOptions options;
  options.recursive = true;
  const SourcesRead refused = Read({Path("disk")}, options);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->source, Path("disk/lost+found"));
  // The words in brackets are the system's own message for EACCES.
  EXPECT_EQ(refused.refusal->text, "the folder cannot be read (Permission denied)");
  EXPECT_TRUE(refused.skip_bad_helps);

  options.skip_bad = true;
  const SourcesRead run = Read({Path("disk")}, options);
  ASSERT_EQ(run.cds.size(), 1u);
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "GOOD");
  ASSERT_EQ(run.passed_over.size(), 1u);
  EXPECT_EQ(run.passed_over[0].source, Path("disk/lost+found"));
}

TEST_F(Library, UntaggedFileGetsTheNamesOfTheOtherSourcesWithWarnings) {
  // Called without Tags, so the names can come neither from the file nor from a folder of tagged
  // neighbours.
  WritePcm("plain/take.wav", 1500);
  SourcesRead run = Read({Path("plain/take.wav")});
  ASSERT_EQ(run.cds.size(), 1u);
  EXPECT_EQ(run.cds[0].cd.Artist.Text(), "UNKNOWN ARTIST");
  EXPECT_EQ(run.cds[0].cd.Title.Text(), "UNKNOWN TITLE");
  EXPECT_EQ(Titles(run.cds[0]), (std::vector<std::string>{"TRACK 01"}));
  // In CD frames 1.5 s is 112.5. SecondsFromFrames makes 1 of 112 and 2 of 113, so cutting the
  // length down to whole frames would give 1 here.
  EXPECT_EQ(run.cds[0].cd.Track(1).Length, 2);  // 1.5 s rounds up
  EXPECT_EQ(run.warnings.size(), 3u);
}

TEST_F(Library, ProgressLineOnlyOnATerminal) {
  MakeAudio(AudioFormat::Flac, "p/a/1", 300, {"T", "A", "X", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Flac, "p/a/2", 300, {"T", "A", "Y", "", "1", "", "", "", "", "", "", false});
  MakeAudio(AudioFormat::Flac, "p/b/1", 300, {"T", "B", "Z", "", "1", "", "", "", "", "", "", false});
  SourceOptions recursive;
  recursive.recursive = true;
  // The silent read has to come first: progress_text is not cleared between the two, and the check
  // that it is empty would fail after the other.
  ASSERT_EQ(Read({Path("p")}, recursive, false).cds.size(), 3u);
  EXPECT_EQ(progress_text.str(), "");
  ASSERT_EQ(Read({Path("p")}, recursive, true).cds.size(), 3u);
  // Two folders found; the first holds two albums, so three are found once it is read.
  const std::string blank(std::string("discorb-import: 3 of 3 albums read").size(), ' ');
  // The total starts as the number of folders and grows as albums are found, so folder a moves the
  // count from 0 of 2 to 2 of 3. Each state starts with a carriage return to write over the last;
  // at the end blanks of the same width wipe the line and the cursor returns to its start.
  EXPECT_EQ(progress_text.str(),
            "\rdiscorb-import: 0 of 2 albums read"
            "\rdiscorb-import: 2 of 3 albums read"
            "\rdiscorb-import: 3 of 3 albums read"
            "\r" + blank + "\r");
}

}  // namespace
}  // namespace discorb
