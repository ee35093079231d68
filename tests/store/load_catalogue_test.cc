// Opening the catalogue: every shape of index and data file the program may meet at start-up,
// and the rebuild of a missing or damaged index.
#include <algorithm>
#include <cerrno>
#include <functional>

#include "tests/store/store_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

using Strings = std::vector<std::string>;

struct ThreeCds : Catalogue {
  // Three CDs in the data file: BX/AY (C1), a compilation #COMP/HZ (C2), AX/GY (C3).
  std::vector<uint32_t> offsets;
  void AddThree() {
    offsets = AddDataFile({MakeCd("BX", "AY", "C1"), MakeCd("#COMP", "HZ", "C2"),
                           MakeCd("AX", "GY", "C3", {{"T", 1}})});
  }
  uint32_t Size() { return static_cast<uint32_t>(fs.Contents("orb5.dat").size()); }
};

struct Load : ::testing::Test, ThreeCds {};

struct LoadCase {
  const char* what;
  std::function<void(ThreeCds&)> setup;
  CatalogueState state;
  Strings artists;
  bool by_artist = true;
  int16_t colour = 2;
};

TEST_F(Load, EveryShapeOfTheFiles) {
  const LoadCase cases[] = {
      {"index of three, by artist",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", IndexWithCount(3, t.offsets)); },
       CatalogueState::CatalogueOpen, {"BX", "VARIOUS ARTISTS", "AX"}},
      {"count -2: ordered by title",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(-2, {t.offsets[2], t.offsets[0]}));
       },
       CatalogueState::CatalogueOpen, {"AX", "BX"}, false},
      {"count 80 with 80 offsets loads all 80",
       [](ThreeCds& t) {
         t.AddThree();
         std::vector<uint32_t> many(80, t.offsets[1]);
         many[74] = t.offsets[0];
         many[79] = t.offsets[2];
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(80, many));
       },
       CatalogueState::CatalogueOpen, [] {
         Strings s(80, "VARIOUS ARTISTS");
         s[74] = "BX";
         s[79] = "AX";
         return s;
       }()},
      {"count -32767 with as many offsets loads them all",
       [](ThreeCds& t) {
         t.AddThree();
         std::vector<uint32_t> most(32767, t.offsets[0]);
         most[32766] = t.offsets[2];
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(-32767, most));
       },
       CatalogueState::CatalogueOpen, [] {
         Strings s(32767, "BX");
         s[32766] = "AX";
         return s;
       }(), false},
      {"count 80 with 79 offsets",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(80, std::vector<uint32_t>(79, 0)));
       },
       CatalogueState::IndexMissing, {}},
      {"count 5 but 4 offsets",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", IndexWithCount(5, {0, 0, 0, 0})); },
       CatalogueState::IndexMissing, {}},
      {"count -32768",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", IndexWithCount(-32768, {})); },
       CatalogueState::IndexMissing, {}},
      {"fifth byte 9 loads and is kept",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", IndexWithCount(1, {t.offsets[0]}, 9)); },
       CatalogueState::CatalogueOpen, {"BX"}, true, 9},
      {"header only: colour taken, index unreadable",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", IndexWithCount(0, {}, 4).substr(0, 6)); },
       CatalogueState::IndexMissing, {}, true, 4},
      {"not an index",
       [](ThreeCds& t) { t.AddThree(); t.fs.AddFile("orb5ndx.dat", "orb4" + IndexWithCount(0, {}, 3).substr(4)); },
       CatalogueState::IndexMissing, {}},
      {"no index file", [](ThreeCds& t) { t.AddThree(); }, CatalogueState::IndexMissing, {}},
      {"data file missing: an empty catalogue whatever the index says",
       [](ThreeCds& t) { t.fs.AddFile("orb5ndx.dat", IndexWithCount(2, {0, 10}, 3)); },
       CatalogueState::CatalogueOpen, {}, true, 3},
      {"offsets past the end",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(2, {t.Size(), t.Size() + 100}));
       },
       CatalogueState::CatalogueOpen, {"", ""}},
      {"names in capitals, as copied from a DOS disk",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("ORB5.DAT", t.fs.Contents("orb5.dat"));
         t.fs.Remove("orb5.dat");
         t.fs.AddFile("ORB5NDX.DAT", IndexWithCount(1, {t.offsets[2]}));
         t.fs.ClearLog();
       },
       CatalogueState::CatalogueOpen, {"AX"}},
      {"data file cannot be opened",
       [](ThreeCds& t) { t.AddThree(); t.fs.FailNext("open", EIO, "orb5.dat"); },
       CatalogueState::CatalogueUnusable, {}},
      {"data file is a directory",
       [](ThreeCds& t) { t.fs.AddDirectory("orb5.dat"); }, CatalogueState::CatalogueUnusable, {}},
      {"data file read-only",
       [](ThreeCds& t) { t.AddThree(); t.fs.SetReadOnly("orb5.dat", true); },
       CatalogueState::CatalogueUnusable, {}},
      {"data file missing and not creatable",
       [](ThreeCds& t) { t.fs.SetReadOnly(".", true); }, CatalogueState::CatalogueUnusable, {}},
      {"another discorb holds the catalogue",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(3, t.offsets));
         t.fs.HoldForeignLock("orb5.dat");
       },
       CatalogueState::CatalogueLocked, {}},
      {"another discorb holds the directory's lock",
       [](ThreeCds& t) {
         t.AddThree();
         t.fs.AddFile("orb5ndx.dat", IndexWithCount(3, t.offsets));
         t.fs.HoldForeignLock(".");
       },
       CatalogueState::CatalogueLocked, {}},
  };
  for (const LoadCase& c : cases) {
    ThreeCds t;
    c.setup(t);
    std::string data_before = t.fs.Contents("orb5.dat");
    std::string index_before = t.fs.Contents("orb5ndx.dat");
    bool had_data = t.fs.Exists("orb5.dat") || t.fs.Exists("ORB5.DAT");
    t.store.Index.SortedByArtist = !c.by_artist;  // loading must set it
    CatalogueState state = LoadCatalogue(t.store);
    EXPECT_EQ(state, c.state) << c.what;
    EXPECT_EQ(t.Artists(), c.artists) << c.what;
    EXPECT_EQ(t.store.Index.SortedByArtist, c.by_artist) << c.what;
    EXPECT_EQ(t.store.ColourSchemeNumber, c.colour) << c.what;
    EXPECT_EQ(t.store.IndexFileHandle, NoFile) << c.what;
    // The capacity takes every CD loaded, and is the default for a smaller catalogue.
    EXPECT_EQ(t.store.IndexCapacity, std::max<int>(75, static_cast<int>(c.artists.size()))) << c.what;
    bool open = state == CatalogueState::CatalogueOpen || state == CatalogueState::IndexMissing;
    EXPECT_EQ(t.store.DataFileHandle != NoFile, open) << c.what;
    // The data file, and the catalogue's lock on the directory.
    EXPECT_EQ(t.fs.OpenHandleCount(), open ? 2 : 0) << c.what;
    // Loading changes nothing, except that a missing data file is created empty.
    EXPECT_EQ(t.fs.Contents("orb5.dat"), data_before) << c.what;
    EXPECT_EQ(t.fs.Contents("orb5ndx.dat"), index_before) << c.what;
    Strings expected_log;
    if (!had_data && state == CatalogueState::CatalogueOpen) expected_log = {"create orb5.dat"};
    EXPECT_EQ(t.fs.Log(), expected_log) << c.what;
  }
}

TEST_F(Load, EntriesHoldArtistTitleAndCodeFromTheRecords) {
  AddThree();
  fs.AddFile("orb5ndx.dat", IndexWithCount(4, {offsets[0], offsets[1], offsets[2], Size()}));
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(Titles(), (Strings{"AY", "HZ", "GY", ""}));
  EXPECT_EQ(std::string(store.Index.Code(1).data(), 6), "C1    ");
  EXPECT_EQ(std::string(store.Index.Code(3).data(), 6), "C3    ");
  EXPECT_EQ(store.Index.Code(4), BlankCode);  // past the end: the code cannot be read
  EXPECT_EQ(store.Index.Position(2), offsets[1]);
}

// The data file is read in blocks, so a head may start in one and end in the next: copies of
// a record are put 3 bytes before each boundary that a block could have, after dead space.
// Every head is read whole, also one that the file cuts short and an offset past its end,
// in files small and large (dead space of 5 MB).
TEST_F(Load, EveryHeadIsReadWhereverItLiesInTheFile) {
  for (const size_t dead : {size_t{0}, size_t{5} << 20}) {
    ThreeCds t;
    t.AddThree();
    std::string data = t.fs.Contents("orb5.dat") + std::string(dead, 'x');
    const std::string record = data.substr(t.offsets[1], t.offsets[2] - t.offsets[1]);
    std::vector<uint32_t> straddling;
    for (size_t boundary = size_t{4} << 10; boundary <= (size_t{8} << 20); boundary *= 2) {
      if (boundary - 3 < data.size()) continue;
      data += std::string(boundary - 3 - data.size(), 'x');
      straddling.push_back(static_cast<uint32_t>(data.size()));
      data += record;
    }
    // Then the start of a head the file cuts short.
    const auto cut = static_cast<uint32_t>(data.size() + 1);
    t.fs.AddFile("orb5.dat", data + "x\x05" "ABC");
    std::vector<uint32_t> index = {t.offsets[2], cut, t.offsets[0], cut + 13, t.offsets[1]};
    index.insert(index.end(), straddling.rbegin(), straddling.rend());
    t.fs.AddFile("orb5ndx.dat", IndexWithCount(static_cast<int16_t>(index.size()), index));
    ASSERT_EQ(LoadCatalogue(t.store), CatalogueState::CatalogueOpen) << dead;
    Strings titles = {"GY", "", "AY", "", "HZ"};
    titles.resize(index.size(), "HZ");
    EXPECT_EQ(t.Titles(), titles) << dead;
    EXPECT_EQ(std::string(t.store.Index.Entry(2).Artist), "ABC  ") << dead;
    for (int k = 5; k <= t.store.Index.IndexCount; ++k) {
      EXPECT_EQ(std::string(t.store.Index.Entry(k).Artist), "VARIOUS ARTISTS") << dead << " " << k;
      EXPECT_EQ(std::string(t.store.Index.Code(k).data(), 6), "C2    ") << dead << " " << k;
    }
    EXPECT_EQ(t.store.Index.Position(2), cut) << dead;
  }
}

// Each entry keeps the first 60 characters of its texts and nothing of the bytes around
// them, whatever their lengths (a damaged file's longer texts among them): the texts as the
// sorts read them are exactly artist, 0 byte, title. Both ways a head is read: field by
// field, where the file ends soon after it, and from the bytes held, where enough follow.
TEST_F(Load, EveryLengthOfTextIsKeptAsItsFirst60Characters) {
  const std::string s32(32, 'C'), s33(33, 'D'), s60(60, 'S'), s61(61, 'L'), s255(255, 'M');
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"", ""}, {"", "T"},       {"A", ""},  {s60, s60}, {s61, s255}, {s255, "Z"},
      {"#MIX", s61}, {"B", "Y"}, {s32, s33}, {s33, s32}, {s33, s33}};
  for (const size_t after : {size_t{0}, size_t{1000}}) {
    ThreeCds t;
    std::string data;
    std::vector<uint32_t> at;
    for (const auto& [artist, title] : texts) {
      CdBytes cd;
      cd.artist = artist;
      cd.title = title;
      cd.code = "CODE12";
      at.push_back(static_cast<uint32_t>(data.size()));
      data += RecordBytes(cd);
    }
    t.fs.AddFile("orb5.dat", data + std::string(after, '\0'));
    t.fs.AddFile("orb5ndx.dat", IndexWithCount(static_cast<int16_t>(at.size()), at));
    ASSERT_EQ(LoadCatalogue(t.store), CatalogueState::CatalogueOpen);
    ASSERT_EQ(t.store.Index.IndexCount, static_cast<int>(texts.size()));
    for (int k = 1; k <= t.store.Index.IndexCount; ++k) {
      const auto& [artist, title] = texts[static_cast<size_t>(k - 1)];
      const std::string kept_artist = artist == "#MIX" ? "VARIOUS ARTISTS" : artist.substr(0, 60);
      const std::string kept_title = title.substr(0, 60);
      EXPECT_EQ(t.store.Index.Entry(k).Artist, kept_artist) << after << " " << k;
      EXPECT_EQ(t.store.Index.Entry(k).Title, kept_title) << after << " " << k;
      if (!artist.empty() || !title.empty()) {
        EXPECT_EQ(t.store.Index.ArtistThenTitle(k), kept_artist + '\0' + kept_title) << after << " " << k;
      }
      EXPECT_EQ(std::string(t.store.Index.Code(k).data(), 6), "CODE12") << after << " " << k;
    }
    SortIndex(t.store, false);
    EXPECT_EQ(t.Titles(),
              (Strings{"", "", s32, s33, s33, s61.substr(0, 60), s255.substr(0, 60), s60, "T", "Y", "Z"}))
        << after;
  }
}

TEST_F(Load, NoFilesAtAllStartsAnEmptyCatalogueWithoutAnIndexFile) {
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(fs.Paths(), Strings{"orb5.dat"});
  EXPECT_EQ(fs.Contents("orb5.dat"), "");
  EXPECT_EQ(store.Index.IndexCount, 0);
}

TEST_F(Load, WriterLockIsHeldWhileTheCatalogueIsOpen) {
  AddThree();
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  FileServices second_files{fs};
  Store second{second_files};
  EXPECT_EQ(LoadCatalogue(second), CatalogueState::CatalogueLocked);
  EXPECT_EQ(second.DataFileHandle, NoFile);
  // A read-only instance takes no lock and is not refused.
  Store reader{second_files};
  reader.ReadOnlyMode = true;
  EXPECT_EQ(LoadCatalogue(reader), CatalogueState::IndexMissing);
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  EXPECT_EQ(LoadCatalogue(second), CatalogueState::IndexMissing);
}

// A file system that cannot lock a directory still opens the catalogue, and the lock on
// the open data file still keeps a second writer away.
TEST_F(Load, WithoutDirectoryLocksTheDataFileLockStillHolds) {
  AddThree();
  fs.FailAlways("lockdir", ENOLCK);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(fs.OpenHandleCount(), 1);
  FileServices second_files{fs};
  Store second{second_files};
  EXPECT_EQ(LoadCatalogue(second), CatalogueState::CatalogueLocked);
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  EXPECT_EQ(LoadCatalogue(second), CatalogueState::IndexMissing);
}

// An index write killed before its rename leaves "orb5ndx.tmp" beside the whole old index;
// the next writer's start removes it (a read-only one leaves it).
TEST_F(Load, AStaleTemporaryIndexIsRemovedAtStart) {
  AddThree();
  fs.AddFile("orb5ndx.dat", IndexWithCount(1, {offsets[0]}));
  fs.AddFile("orb5ndx.tmp", IndexWithCount(3, offsets).substr(0, 9));
  Store reader{files};
  reader.ReadOnlyMode = true;
  ASSERT_EQ(LoadCatalogue(reader), CatalogueState::CatalogueOpen);
  EXPECT_TRUE(fs.Exists("orb5ndx.tmp"));
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_FALSE(fs.Exists("orb5ndx.tmp"));
  EXPECT_EQ(Artists(), (Strings{"BX"}));
}

TEST_F(Load, ReadOnlyModeReadsReadOnlyFilesAndWritesNothing) {
  AddThree();
  fs.SetReadOnly("orb5.dat", true);
  fs.SetReadOnly(".", true);
  fs.HoldForeignLock("orb5.dat");
  store.ReadOnlyMode = true;
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(store), Status::Ok);
  EXPECT_EQ(Artists(), (Strings{"AX", "BX", "VARIOUS ARTISTS"}));
  EXPECT_EQ(fs.Paths(), Strings{"orb5.dat"});
  EXPECT_TRUE(fs.Log().empty());
  // The data file handle reads only.
  store.Cd = MakeCd("NEW", "CD");
  uint32_t offset;
  EXPECT_NE(AppendCdRecord(store, &offset), Status::Ok);
  EXPECT_EQ(fs.Contents("orb5.dat").size(), Size());
}

TEST_F(Load, RebuildIndexesEveryRecordByArtistAndWritesTheIndex) {
  // An older copy of a changed CD stays in the data file and is indexed again.
  AddDataFile({MakeCd("ZED", "OLD TITLE", "Z1"), MakeCd("#MIX", "HITS"),
               MakeCd("ZED", "NEW TITLE", "Z1")});
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(store), Status::Ok);
  EXPECT_EQ(Artists(), (Strings{"VARIOUS ARTISTS", "ZED", "ZED"}));
  EXPECT_EQ(Titles(), (Strings{"HITS", "NEW TITLE", "OLD TITLE"}));
  EXPECT_TRUE(store.Index.SortedByArtist);
  std::vector<uint32_t> positions = store.Index.Positions();
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(3, positions));
  // Loaded again, the new index gives the same catalogue.
  FileServices again_files{fs};
  Store again{again_files};
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  ASSERT_EQ(LoadCatalogue(again), CatalogueState::CatalogueOpen);
  EXPECT_EQ(again.Index.Entry(2).Title, "NEW TITLE");
}

TEST_F(Load, RebuildIndexesEveryRecordAndStopsAtAnEmptyArtist) {
  std::vector<CdRecord> cds;
  for (int i = 0; i < 100; ++i) cds.push_back(MakeCd(Numbered("A", 100 + i), "T", "", {{"X", 1}}));
  const std::vector<uint32_t> at = AddDataFile(cds);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(store), Status::Ok);
  EXPECT_EQ(store.Index.IndexCount, 100);
  EXPECT_EQ(store.Index.Entry(100).Artist, "A199");
  EXPECT_EQ(store.IndexCapacity, 100);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(100, at));
  // The room made for the rebuild's entries holds empty CDs: one more entry is empty.
  store.Index.Resize(101);
  EXPECT_EQ(store.Index.Code(101), BlankCode);
  EXPECT_EQ(store.Index.Position(101), 0u);
  EXPECT_EQ(store.Index.Entry(101).Artist, "");

  ThreeCds t;
  t.AddDataFile({MakeCd("ONE", "T"), MakeCd("", "HIDDEN"), MakeCd("TWO", "T")});
  ASSERT_EQ(LoadCatalogue(t.store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(t.store), Status::Ok);
  EXPECT_EQ(t.Artists(), Strings{"ONE"});
}

// An index file counts at most 32767 CDs; the records after them stay unindexed.
TEST_F(Load, RebuildOfMoreRecordsThanAnIndexCountsTakesTheFirst32767) {
  std::string data;
  for (int i = 0; i < 32770; ++i) {
    CdBytes cd;
    cd.artist = Numbered("A", 100000 + i);
    cd.title = "T";
    data += RecordBytes(cd);
  }
  fs.AddFile("orb5.dat", data);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(store), Status::Ok);
  EXPECT_EQ(store.Index.IndexCount, 32767);
  EXPECT_EQ(store.Index.Entry(32767).Artist, "A132766");
  EXPECT_EQ(IndexCount(fs.Contents("orb5ndx.dat")), 32767);
}

TEST_F(Load, RebuiltIndexOfAnEmptyDataFileIsTheSevenByteIndex) {
  fs.AddFile("orb5.dat", "");
  fs.AddFile("orb5ndx.dat", "garbage");
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::IndexMissing);
  EXPECT_EQ(RebuildIndex(store), Status::Ok);
  EXPECT_EQ(store.Index.IndexCount, 0);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), IndexWithCount(0, {}));
}

}  // namespace
}  // namespace discorb
