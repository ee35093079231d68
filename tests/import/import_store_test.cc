// Adding imported CDs to a catalogue: the exact bytes of the data and index files after an
// import, the CD's place in the index's order, and every refusal and failure leaving every
// file as it was.
#include <set>
#include <sstream>

#include "import/import_cds.h"
#include "import/imported_cd.h"
#include "tests/store/store_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

struct ImportStore : StoreFixture {
  std::vector<uint32_t> offsets;
  std::string old_data;
  std::ostringstream out, err;

  // Two CDs ordered by artist: ANNA ADLER at 0, ZOE YOUNG after it.
  void SetUp() override {
    offsets = AddDataFile({MakeCd("ANNA ADLER", "FIRST", "AAFI01", {{"ONE", 100}}),
                           MakeCd("ZOE YOUNG", "LAST", "ZYLA01", {{"TWO", 200}})});
    old_data = fs.Contents("orb5.dat");
    fs.AddFile("orb5ndx.dat", IndexWithCount(2, offsets));
    fs.ClearLog();
  }

  static ImportedCd Imported(const std::string& artist, const std::string& title,
                             const std::vector<Track>& tracks, const std::string& code = "") {
    ImportedCd cd;
    cd.source = "src.cue";
    cd.cd = MakeCd(artist, title, code, tracks);
    cd.track_count = static_cast<int16_t>(tracks.size());
    return cd;
  }

  int Run(std::vector<ImportedCd> cds, bool code_given = false, bool dry_run = false,
          bool allow_duplicates = false, int capacity = DefaultIndexCapacity) {
    ImportOptions options;
    options.code_given = code_given;
    options.dry_run = dry_run;
    options.allow_duplicates = allow_duplicates;
    Store run_store(files);  // every run starts from a fresh store, as a program does
    run_store.IndexCapacity = capacity;  // as --capacity or DISCORB_CAPACITY sets it
    return ImportCds(run_store, cds, options, out, err);
  }

  // No file was created, written, cut, removed or renamed.
  void ExpectNothingWritten() {
    for (const std::string& change : fs.Log()) {
      EXPECT_EQ(change.rfind("sync", 0), 0u) << "changed: " << change;
    }
    EXPECT_EQ(fs.Contents("orb5.dat"), old_data);
    EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(2, offsets));
    EXPECT_EQ(fs.OpenHandleCount(), 0);
  }
};

TEST_F(ImportStore, CompilationIsAppendedAndTheIndexWrittenInItsOrder) {
  int status = Run({Imported("#VARIOUS ARTISTS", "HITS", {{"SUN", 200, "ANNA BERG"}, {"SEA", 61, ""}})});
  ASSERT_EQ(status, ImportOk) << err.str();
  const std::string record = Counted("#VARIOUS ARTISTS") + Counted("HITS") + "VAHI01" +
                             Le16(200) + Counted("SUN") + Counted("ANNA BERG") + '\0' +
                             Le16(61) + Counted("SEA") + Counted("") + '\0' +
                             Le16(0) + Counted("") + std::string(5, '\0');
  EXPECT_EQ(fs.Contents("orb5.dat"), old_data + record);
  const uint32_t added = static_cast<uint32_t>(old_data.size());
  // By artist: ANNA ADLER, VARIOUS ARTISTS, ZOE YOUNG.
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(3, {offsets[0], added, offsets[1]}));
  EXPECT_NE(out.str().find("added as CD 2 of 3"), std::string::npos) << out.str();
  EXPECT_FALSE(fs.Exists("orb5ndx.tmp"));
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

TEST_F(ImportStore, SeveralSourcesGetDistinctCodesAndOneIndexWrite) {
  ASSERT_EQ(Run({Imported("NINA HOLM", "PAPER", {{"A", 1}}), Imported("NINA HOLM", "PAPER", {{"B", 2}})}),
            ImportOk);
  Store loaded(files);
  ASSERT_EQ(LoadCatalogue(loaded), CatalogueState::CatalogueOpen);
  ASSERT_EQ(loaded.Index.IndexCount, 4);
  // Equal in artist and title, the two may stand in either order.
  std::set<std::string> codes = {CodeText(loaded.Index.Code(2)), CodeText(loaded.Index.Code(3))};
  EXPECT_EQ(codes, (std::set<std::string>{"NHPA01", "NHPA02"}));
  (void)CloseCatalogue(loaded);
}

TEST_F(ImportStore, IndexOrderedByTitleStaysSo) {
  fs.AddFile("orb5ndx.dat", IndexWithCount(-2, offsets));  // by title: FIRST, LAST
  ASSERT_EQ(Run({Imported("BRUNO", "MIDDLE", {{"X", 5}})}), ImportOk);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"),
            IndexWithCount(-3, {offsets[0], offsets[1], static_cast<uint32_t>(old_data.size())}));
}

TEST_F(ImportStore, RefusalsWriteNothing) {
  // A code that another CD has.
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}}, "ZYLA01")}, true), ImportFailed);
  EXPECT_NE(err.str().find("the code ZYLA01 is already taken by ZOE YOUNG / LAST"), std::string::npos)
      << err.str();
  ExpectNothingWritten();

  // Another discorb holds the lock.
  err.str("");
  fs.HoldForeignLock("orb5.dat");
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportLocked);
  EXPECT_NE(err.str().find("another discorb is changing the catalogue"), std::string::npos);
  fs.HoldForeignLock("orb5.dat", false);
  ExpectNothingWritten();

  // ... named, where the host tells which program holds the directory's lock.
  err.str("");
  fs.HoldForeignLock(".", true, "discorb (process 4321)");
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportLocked);
  EXPECT_NE(err.str().find(" is open in discorb (process 4321); nothing was imported."),
            std::string::npos)
      << err.str();
  fs.HoldForeignLock(".", false);
  ExpectNothingWritten();

  // A dry run shows the CD and writes nothing.
  out.str("");
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}, false, true), ImportOk);
  EXPECT_NE(out.str().find("Code:    XY01"), std::string::npos) << out.str();
  ExpectNothingWritten();
}

TEST_F(ImportStore, FullIndexRefusesAndWritesNothing) {
  std::vector<CdRecord> cds;
  for (int i = 0; i < 74; ++i) cds.push_back(MakeCd(Numbered("A", i), "T", "", {{"S", 1}}));
  offsets = AddDataFile(cds);
  old_data = fs.Contents("orb5.dat");
  fs.AddFile("orb5ndx.dat", IndexWithCount(74, offsets));
  fs.ClearLog();
  // 74 + 2 > 75: neither is added.
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}}), Imported("X", "Z", {{"T", 1}})}), ImportFailed);
  EXPECT_NE(err.str().find("the index is full"), std::string::npos) << err.str();
  for (const std::string& change : fs.Log()) EXPECT_EQ(change.rfind("sync", 0), 0u) << change;
  EXPECT_EQ(fs.Contents("orb5.dat"), old_data);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(74, offsets));
  // One more fits exactly.
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportOk);
}

// A catalogue of 80: none more at the default capacity; with a capacity of 100, 20 more and
// not the 101st.
TEST_F(ImportStore, TheCapacityCountsAllTheCatalogueHolds) {
  std::vector<CdRecord> cds;
  for (int i = 0; i < 80; ++i) cds.push_back(MakeCd(Numbered("A", i), "T", "", {{"S", 1}}));
  offsets = AddDataFile(cds);
  fs.AddFile("orb5ndx.dat", IndexWithCount(80, offsets));
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportFailed);
  EXPECT_NE(err.str().find("holds 80 of 80 CDs, too many to add 1 (--capacity lets it grow)"),
            std::string::npos)
      << err.str();
  std::vector<ImportedCd> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(Imported(Numbered("X", i), "Y", {{"T", 1}}));
  EXPECT_EQ(Run(twenty, false, false, false, 100), ImportOk);
  EXPECT_EQ(IndexCount(fs.Contents("orb5ndx.dat")), 100);
  err.str("");
  EXPECT_EQ(Run({Imported("Z", "Y", {{"T", 1}})}, false, false, false, 100), ImportFailed);
  EXPECT_NE(err.str().find("holds 100 of 100 CDs"), std::string::npos) << err.str();
  EXPECT_EQ(IndexCount(fs.Contents("orb5ndx.dat")), 100);
}

// Near the most an index counts, no capacity makes room: the message does not offer one.
TEST_F(ImportStore, PastTheLargestIndexNoCapacityIsOffered) {
  const DataFileBytes file =
      DataFile(std::vector<CdBytes>(32760, BytesOf(MakeCd("A", "T", "", {{"S", 1}}))));
  fs.AddFile("orb5.dat", file.bytes);
  offsets = file.offsets;
  fs.AddFile("orb5ndx.dat", IndexWithCount(32760, offsets));
  std::vector<ImportedCd> eight;
  for (int i = 0; i < 8; ++i) eight.push_back(Imported(Numbered("X", i), "Y", {{"T", 1}}));
  EXPECT_EQ(Run(eight, false, false, false, 32767), ImportFailed);
  EXPECT_NE(err.str().find("holds 32760 of 32767 CDs, too many to add 8 (no index holds more "
                           "than 32767); nothing was imported."),
            std::string::npos)
      << err.str();
  EXPECT_EQ(IndexCount(fs.Contents("orb5ndx.dat")), 32760);
}

TEST_F(ImportStore, FailedWritesLeaveTheCatalogueAsItWas) {
  const char* failing[] = {"write", "sync", "rename"};
  for (const char* op : failing) {
    fs.FailNext(op, ENOSPC);
    EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportFailed) << op;
    EXPECT_NE(err.str().find("cannot be written"), std::string::npos) << op;
    EXPECT_EQ(fs.Contents("orb5.dat"), old_data) << op;
    EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(2, offsets)) << op;
    EXPECT_FALSE(fs.Exists("orb5ndx.tmp")) << op;
    fs.ClearFaults();
  }
}

TEST_F(ImportStore, MissingIndexIsRebuiltAndWrittenOnlyWithTheImport) {
  ASSERT_TRUE(fs.Remove("orb5ndx.dat") == 0);
  fs.ClearLog();
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}}, "ZYLA01")}, true), ImportFailed);  // refused
  EXPECT_FALSE(fs.Exists("orb5ndx.dat"));
  EXPECT_EQ(Run({Imported("X", "Y", {{"T", 1}})}), ImportOk);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"),
            IndexWithCount(3, {offsets[0], static_cast<uint32_t>(old_data.size()), offsets[1]}));
}

// Another rip of a CD already there (other times, no code yet) is passed over and the report
// names the CD by its code; --allow-duplicates adds it all the same.
TEST_F(ImportStore, ACdAlreadyThereIsNotImportedAgainUnlessAllowed) {
  const ImportedCd again = Imported("ANNA ADLER", "FIRST", {{"ONE", 101}});
  EXPECT_EQ(Run({again}), ImportOk) << err.str();
  EXPECT_EQ(out.str(), "discorb-import: src.cue: ANNA ADLER / FIRST matches the CD with the code "
                       "AAFI01 in the catalogue; not imported (--allow-duplicates imports it all "
                       "the same).\n");
  ExpectNothingWritten();

  out.str("");
  EXPECT_EQ(Run({again}, false, true), ImportOk);  // a dry run says the same
  EXPECT_NE(out.str().find("matches the CD with the code AAFI01"), std::string::npos);
  ExpectNothingWritten();

  out.str("");
  EXPECT_EQ(Run({again}, false, false, true), ImportOk);
  EXPECT_NE(out.str().find("code AAFI02, added as CD 2 of 3"), std::string::npos) << out.str();
  EXPECT_EQ(fs.Contents("orb5.dat").size(), old_data.size() + EncodeCdRecord(again.cd).size());
}

TEST_F(ImportStore, OnlyArtistTitleAndEveryTrackTitleMakeADuplicate) {
  struct Case {
    const char* name;
    ImportedCd cd;
  };
  const Case cases[] = {
      {"another artist", Imported("ANNA ADLERS", "FIRST", {{"ONE", 100}})},
      {"another title", Imported("ANNA ADLER", "FIRST 2", {{"ONE", 100}})},
      {"another track title", Imported("ANNA ADLER", "FIRST", {{"ONE!", 100}})},
      {"a track more", Imported("ANNA ADLER", "FIRST", {{"ONE", 100}, {"TWO", 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.str("");
    EXPECT_EQ(Run({c.cd}, false, true), ImportOk);
    EXPECT_EQ(out.str().find("matches"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Source:  src.cue"), std::string::npos) << out.str();
  }
}

// The same source twice in one run (or two sources of one disc) adds it once; the second is
// reported with the code the first was given. The others of the run are added as usual.
TEST_F(ImportStore, TwinsInOneRunAreAddedOnce) {
  ImportedCd first = Imported("NINA HOLM", "PAPER", {{"A", 1}});
  ImportedCd second = first;
  second.source = "again.cue";
  ImportedCd known = Imported("ZOE YOUNG", "LAST", {{"TWO", 200}});
  known.source = "known.cue";
  ASSERT_EQ(Run({known, first, second}), ImportOk) << err.str();
  const std::string report = out.str();
  EXPECT_NE(report.find("known.cue: ZOE YOUNG / LAST matches the CD with the code ZYLA01"),
            std::string::npos) << report;
  EXPECT_NE(report.find("src.cue: NINA HOLM / PAPER, 1 tracks, code NHPA01, added as CD 2 of 3"),
            std::string::npos) << report;
  EXPECT_NE(report.find("again.cue: NINA HOLM / PAPER matches the CD with the code NHPA01"),
            std::string::npos) << report;
  // The report keeps the order of the sources.
  EXPECT_LT(report.find("known.cue"), report.find("src.cue"));
  EXPECT_LT(report.find("src.cue"), report.find("again.cue"));
  EXPECT_EQ(fs.Contents("orb5.dat").size(), old_data.size() + EncodeCdRecord(first.cd).size());
}

// Lyric files: written before the records, a file that is there left alone, and every file
// written removed again when a later write fails.
TEST_F(ImportStore, LyricFilesAreWrittenAndTakenBackWithAFailedImport) {
  auto with_lyrics = [](const std::string& title = "PAPER") {
    ImportedCd cd = Imported("NINA HOLM", title, {{"A", 1}, {"B", 2}, {"C", 3}});
    cd.lyrics = {"one\r\ntwo", "", "three\n"};
    return cd;
  };
  fs.AddFile("lyrics/NHPA0103.lyr", "older");  // left from a deleted CD with this code
  ASSERT_EQ(Run({with_lyrics()}), ImportOk) << err.str();
  EXPECT_EQ(fs.Contents("lyrics/NHPA0101.lyr"), "one\r\ntwo\r\n");
  EXPECT_FALSE(fs.Exists("lyrics/NHPA0102.lyr"));
  EXPECT_EQ(fs.Contents("lyrics/NHPA0103.lyr"), "older");
  EXPECT_NE(err.str().find("lyrics\\NHPA0103.lyr is there already"), std::string::npos) << err.str();
  const std::string record = fs.Contents("orb5.dat").substr(old_data.size());
  const std::string flags = record.substr(Counted("NINA HOLM").size() + Counted("PAPER").size() + 6);
  EXPECT_EQ(flags, Le16(1) + Counted("A") + '\x01' + Le16(2) + Counted("B") + '\0' + Le16(3) +
                       Counted("C") + '\x01' + Le16(0) + Counted("") + std::string(5, '\0'));

  for (const char* op : {"write", "rename"}) {
    const std::string data = fs.Contents("orb5.dat"), index = fs.Contents("orb5ndx.dat");
    fs.FailNext(op, ENOSPC, std::string(op) == "write" ? "orb5.dat" : "");
    EXPECT_EQ(Run({with_lyrics("OTHER")}), ImportFailed) << op;
    EXPECT_FALSE(fs.Exists("lyrics/NHOT0101.lyr")) << op;
    EXPECT_FALSE(fs.Exists("lyrics/NHOT0103.lyr")) << op;
    EXPECT_EQ(fs.Contents("orb5.dat"), data) << op;
    EXPECT_EQ(fs.Contents("orb5ndx.dat"), index) << op;
    fs.ClearFaults();
  }
}

// A lyrics directory that a failed import made goes again with its files; one that was there
// before stays, empty or not.
TEST_F(ImportStore, LyricsDirectoryMadeByAFailedImportIsTakenAway) {
  ImportedCd cd = Imported("NINA HOLM", "PAPER", {{"A", 1}, {"B", 2}});
  cd.lyrics = {"one", "two"};
  const struct {
    const char* op;
    const char* path;
  } failures[] = {{"create", "lyrics/NHPA0101.lyr"}, {"write", "lyrics/NHPA0102.lyr"},
                  {"write", "orb5.dat"}, {"rename", ""}};
  for (const bool was_there : {false, true}) {
    for (const auto& failure : failures) {
      if (was_there) fs.AddDirectory("lyrics");
      fs.FailNext(failure.op, ENOSPC, failure.path);
      EXPECT_EQ(Run({cd}), ImportFailed) << failure.op << " " << failure.path;
      EXPECT_EQ(fs.Exists("lyrics"), was_there) << failure.op << " " << failure.path;
      EXPECT_FALSE(fs.Exists("lyrics/NHPA0101.lyr")) << failure.op << " " << failure.path;
      EXPECT_EQ(fs.Contents("orb5.dat"), old_data) << failure.op << " " << failure.path;
      fs.ClearFaults();
    }
  }
  ASSERT_EQ(Run({cd}), ImportOk) << err.str();
  EXPECT_EQ(fs.Contents("lyrics/NHPA0102.lyr"), "two\r\n");
}

TEST_F(ImportStore, NewCatalogueIsMadeInAnEmptyDirectory) {
  MemoryFileSystem empty;
  FileServices empty_files(empty);
  Store empty_store(empty_files);
  std::vector<ImportedCd> cds = {Imported("X", "Y", {{"T", 1}})};
  ASSERT_EQ(ImportCds(empty_store, cds, ImportOptions{}, out, err), ImportOk);
  EXPECT_EQ(empty.Contents("orb5ndx.dat"), IndexWithCount(1, {0}));
}

}  // namespace
}  // namespace discorb
