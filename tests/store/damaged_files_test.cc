// Damaged and cut catalogue files: loading never crashes, never invents a CD, and gives
// exactly the expected catalogue for each kind of damage.
#include <cerrno>
#include <functional>
#include <map>

#include "dosfiles/scoped_file.h"
#include "store/counted_text.h"
#include "store/record_reader.h"
#include "store/record_scan.h"
#include "tests/store/store_fixture.h"

namespace discorb {
namespace {

using Strings = std::vector<std::string>;

// A CD entered the way the program enters one: appended, indexed, ordered, index written.
void Enter(Catalogue& c, const CdRecord& cd) {
  c.store.Cd = cd;
  uint32_t offset = 0;
  ASSERT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
  AddToIndex(c.store, offset);
  SortIndex(c.store, c.store.Index.SortedByArtist);
  ASSERT_EQ(WriteIndexFile(c.store), Status::Ok);
}

// `loaded` could have come from `written` cut short: the same characters where the file
// still held them, blanks or NULs where it did not, never longer.
bool CutCopy(std::string_view loaded, std::string_view written) {
  if (loaded.size() > written.size()) return false;
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (loaded[i] != written[i] && loaded[i] != ' ' && loaded[i] != '\0') return false;
  }
  return true;
}

struct Written {
  std::string data, index;
  std::map<uint32_t, CdRecord> at;  // every record written, by offset (also the dead copy)
};

Written WriteCatalogue() {
  Written w;
  Catalogue c;
  EXPECT_EQ(LoadCatalogue(c.store), CatalogueState::CatalogueOpen);
  std::vector<Track> tracks;
  for (int i = 0; i < 12; ++i) tracks.push_back({"TRACK " + std::to_string(i), 200, "BY " + std::to_string(i)});
  const CdRecord cds[] = {
      MakeCd("ZAPPA", "HOT RATS", "ZA01", {{"PEACHES", 280}, {"WILLIE", 560, "", true}},
             {"FIRST LINE", "", "THIRD"}),
      MakeCd("#VARIOUS", "SAMPLER", "VA01", tracks),
      MakeCd("BEATLES", "ABBEY ROAD", "BE01"),
  };
  for (const CdRecord& cd : cds) Enter(c, cd);
  // The first CD changed: its new copy is appended, its old one stays as dead space.
  c.store.Cd = cds[0];
  c.store.Cd.Title = Text60::From("HOT RATS (REMASTERED)");
  uint32_t offset = 0;
  EXPECT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
  int k = FindCode(c.store, cds[0].Code);
  c.store.Index.Position(k) = offset;
  c.store.Index.SetEntry(k, c.store.Index.Entry(k).Artist, c.store.Cd.Title.View());
  EXPECT_EQ(WriteIndexFile(c.store), Status::Ok);

  w.data = c.fs.Contents("orb5.dat");
  w.index = c.fs.Contents("orb5ndx.dat");
  for (uint32_t at = 0; at < w.data.size();) {
    Catalogue r;
    r.fs.AddFile("orb5.dat", w.data);
    LoadCatalogue(r.store);
    ReadCdRecord(r.store, r.store.DataFileHandle, at);
    w.at[at] = r.store.Cd;
    at += static_cast<uint32_t>(EncodeCdRecord(r.store.Cd).size());
  }
  EXPECT_EQ(w.at.size(), 4u);
  return w;
}

std::string IndexArtist(const CdRecord& cd) {
  return cd.VariousArtists ? std::string(VariousArtistsText) : cd.Artist.Text();
}

// Every entry names a record that was written, and holds no more than it.
void ExpectNothingInvented(Catalogue& c, const Written& w, size_t length) {
  ASSERT_LE(c.store.Index.IndexCount, static_cast<int>(w.at.size()));
  for (int k = 1; k <= c.store.Index.IndexCount; ++k) {
    auto it = w.at.find(c.store.Index.Position(k));
    ASSERT_NE(it, w.at.end()) << "entry " << k << " at " << length;
    const CdRecord& cd = it->second;
    const IndexEntry& e = c.store.Index.Entry(k);
    bool whole = it->first + EncodeCdRecord(cd).size() <= length;
    if (whole) {
      EXPECT_EQ(e.Artist, IndexArtist(cd)) << length;
      EXPECT_EQ(e.Title, cd.Title.Text()) << length;
      EXPECT_EQ(c.store.Index.Code(k), cd.Code) << length;
    } else {
      EXPECT_TRUE(CutCopy(e.Artist, IndexArtist(cd)) || e.Artist.empty()) << length;
      EXPECT_TRUE(CutCopy(e.Title, cd.Title.Text())) << length;
    }
    ReadCdRecord(c.store, c.store.DataFileHandle, it->first);
    EXPECT_LE(c.store.TrackCount, MaxTracks);
    if (whole) {
      EXPECT_EQ(EncodeCdRecord(c.store.Cd), EncodeCdRecord(cd)) << length;
    } else {
      EXPECT_LE(EncodeCdRecord(c.store.Cd).size(), EncodeCdRecord(cd).size()) << length;
    }
  }
}

TEST(CutFiles, DataFileCutAtEveryLength) {
  const Written w = WriteCatalogue();
  for (size_t length = w.data.size() + 1; length-- > 0;) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", w.data.substr(0, length));
    c.fs.AddFile("orb5ndx.dat", w.index);
    ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::CatalogueOpen) << length;
    EXPECT_EQ(c.store.Index.IndexCount, 3) << length;
    ExpectNothingInvented(c, w, length);
  }
}

TEST(CutFiles, DataFileCutAtEveryLengthWithoutIndexIsRebuilt) {
  const Written w = WriteCatalogue();
  for (size_t length = w.data.size() + 1; length-- > 0;) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", w.data.substr(0, length));
    ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::IndexMissing) << length;
    EXPECT_EQ(RebuildIndex(c.store), Status::Ok);
    size_t starts_before_cut = 0;
    for (const auto& [at, cd] : w.at) starts_before_cut += at < length;
    EXPECT_LE(static_cast<size_t>(c.store.Index.IndexCount), starts_before_cut) << length;
    ExpectNothingInvented(c, w, length);
  }
}

TEST(CutFiles, IndexFileCutAtEveryLengthIsRebuiltFromTheData) {
  const Written w = WriteCatalogue();
  for (size_t length = w.index.size() + 1; length-- > 0;) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", w.data);
    c.fs.AddFile("orb5ndx.dat", w.index.substr(0, length));
    CatalogueState state = LoadCatalogue(c.store);
    if (length == w.index.size()) {
      EXPECT_EQ(state, CatalogueState::CatalogueOpen);
      EXPECT_EQ(c.store.Index.IndexCount, 3);
    } else {
      ASSERT_EQ(state, CatalogueState::IndexMissing) << length;
      EXPECT_EQ(RebuildIndex(c.store), Status::Ok);
      EXPECT_EQ(c.store.Index.IndexCount, 4) << length;  // the dead copy is indexed again
    }
    ExpectNothingInvented(c, w, w.data.size());
  }
}

struct Damage {
  const char* what;
  std::function<void(std::string& data, std::string& index)> mutate;
  CatalogueState state;
  Strings artists;  // after loading, or after the rebuild when the index was missing
  Strings titles;
};

TEST(DamagedFiles, EachDamageHasItsExactOutcome) {
  // BETA/ONE at 0, ALPHA/TWO after it, #MIX/THREE last; the index is ordered by artist.
  const CdRecord beta = MakeCd("BETA", "ONE", "B1", {{"X", 10}});
  const CdRecord alpha = MakeCd("ALPHA", "TWO", "A1");
  const CdRecord mix = MakeCd("#MIX", "THREE", "M1", {{"Y", 5, "Z"}});
  const uint32_t a = static_cast<uint32_t>(RecordOf(beta).size());
  const uint32_t m = a + static_cast<uint32_t>(RecordOf(alpha).size());
  const std::string data = RecordOf(beta) + RecordOf(alpha) + RecordOf(mix);
  const std::string index = IndexWithCount(3, {a, 0, m});
  const Strings in_order = {"ALPHA", "BETA", "VARIOUS ARTISTS"};
  const Strings titles = {"TWO", "ONE", "THREE"};
  const Damage cases[] = {
      {"index magic flipped", [](std::string&, std::string& i) { i[3] ^= 1; },
       CatalogueState::IndexMissing, in_order, titles},
      {"index count grown to 259", [](std::string&, std::string& i) { i[6] = 1; },
       CatalogueState::IndexMissing, in_order, titles},
      {"index tail cut", [](std::string&, std::string& i) { i.pop_back(); },
       CatalogueState::IndexMissing, in_order, titles},
      {"index with count -3 keeps its order", [](std::string&, std::string& i) {
         i[5] = '\xFD';
         i[6] = '\xFF';
       },
       CatalogueState::CatalogueOpen, in_order, titles},
      {"artist byte flipped", [](std::string& d, std::string&) { d[1] = 'C'; },
       CatalogueState::CatalogueOpen, {"ALPHA", "CETA", "VARIOUS ARTISTS"}, titles},
      {"artist length grown to 80: 60 characters kept, the rest read past",
       [](std::string& d, std::string&) { d[0] = 80; }, CatalogueState::CatalogueOpen,
       {"ALPHA", "", "VARIOUS ARTISTS"}, titles},  // artist filled in below
      {"data tail cut: the heads still load",
       [](std::string& d, std::string&) { d.resize(d.size() - 6); },
       CatalogueState::CatalogueOpen, in_order, titles},
      {"no index and the first artist emptied: the scan ends there",
       [](std::string& d, std::string& i) {
         d[0] = 0;
         i.clear();
       },
       CatalogueState::IndexMissing, {}, {}},
      {"no index and a track title grown past the record",
       [](std::string& d, std::string& i) {
         d[1 + 4 + 1 + 3 + 6 + 2] = 70;  // BETA's track title "X" claims 70 characters
         i.clear();
       },
       CatalogueState::IndexMissing, {"BETA"}, {"ONE"}},
  };
  for (const Damage& c : cases) {
    std::string d = data, i = index;
    c.mutate(d, i);
    Catalogue t;
    t.fs.AddFile("orb5.dat", d);
    if (!i.empty()) t.fs.AddFile("orb5ndx.dat", i);
    CatalogueState state = LoadCatalogue(t.store);
    EXPECT_EQ(state, c.state) << c.what;
    if (state == CatalogueState::IndexMissing) {
      EXPECT_EQ(RebuildIndex(t.store), Status::Ok);
    }
    Strings artists = c.artists;
    if (d[0] == 80) artists[1] = d.substr(1, 60);
    EXPECT_EQ(t.Artists(), artists) << c.what;
    if (d[0] != 80) {
      EXPECT_EQ(t.Titles(), c.titles) << c.what;
    }
  }
}


// The head of the record at `offset` (artist, title, code) as three plain reads give it.
struct Head {
  Text60 artist, title;
  CdCode code = BlankCode;
};
Head ReadHeadFieldByField(FileServices& files, FileHandle h, uint32_t offset) {
  Head head;
  EXPECT_EQ(SeekFile(files, h, offset, 0, nullptr), Status::Ok);
  ReadText60(files, h, head.artist);
  ReadText60(files, h, head.title);
  size_t done = 0;
  EXPECT_EQ(ReadFile(files, h, head.code.data(), head.code.size(), &done), Status::Ok);
  return head;
}

std::string Shown(const Text60& t) {
  return std::to_string(t.Length) + ":" + std::string(t.Chars.data(), t.Chars.size());
}

// Offsets an index may hold: every record start, and starts that are not, in no order,
// some twice, some at or past the end of the file.
std::vector<uint32_t> AnyOffsets(const Written& w) {
  std::vector<uint32_t> offsets;
  for (const auto& [at, cd] : w.at) offsets.insert(offsets.begin(), {at, at + 1});
  const auto size = static_cast<uint32_t>(w.data.size());
  offsets.insert(offsets.end(), {0, 1, size - 1, size, size + 7, offsets[2], 3});
  return offsets;
}

TEST(DamagedFiles, AWindowSharedByManyRecordsGivesWhatFieldByFieldReadingGives) {
  const Written w = WriteCatalogue();
  const std::vector<uint32_t> offsets = AnyOffsets(w);
  for (size_t length = 0; length <= w.data.size(); ++length) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", w.data.substr(0, length));
    ScopedFile h, plain;
    ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &h), Status::Ok);
    ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &plain), Status::Ok);
    // Pieces smaller than a head make heads straddle the reads.
    for (size_t piece : {1, 5, 64, 65536}) {
      FileWindow window(c.files, h, piece, piece);
      for (uint32_t offset : offsets) {
        const Head expected = ReadHeadFieldByField(c.files, plain, offset);
        RecordReader reader(c.files, window, offset);
        Head head;
        reader.ReadText(head.artist);
        reader.ReadText(head.title);
        reader.ReadBytes(head.code.data(), head.code.size());
        ASSERT_EQ(Shown(head.artist), Shown(expected.artist)) << length << " " << offset;
        ASSERT_EQ(Shown(head.title), Shown(expected.title)) << length << " " << offset;
        ASSERT_EQ(head.code, expected.code) << length << " " << offset;
      }
    }
  }
}

TEST(DamagedFiles, LoadingReadsEachEntryAsItsOwnRecordWhateverTheOffsetsOrder) {
  const Written w = WriteCatalogue();
  const std::vector<uint32_t> offsets = AnyOffsets(w);
  Catalogue c;
  c.fs.AddFile("orb5.dat", w.data);
  c.fs.AddFile("orb5ndx.dat", IndexWithCount(static_cast<int>(offsets.size()), offsets));
  // A read of the data file that fails once is made again for the head it was for, field by
  // field: no entry is lost, and none holds another's texts.
  c.fs.FailNext("read", EIO, "orb5.dat");
  ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::CatalogueOpen);
  ScopedFile plain;
  ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &plain), Status::Ok);
  int lost = 0;
  for (int k = 1; k <= c.store.Index.IndexCount; ++k) {
    const Head head = ReadHeadFieldByField(c.files, plain, offsets[static_cast<size_t>(k - 1)]);
    const IndexEntry& e = c.store.Index.Entry(k);
    const bool various = head.artist.Length > 0 && head.artist.At(1) == '#';
    if (e.Artist.empty() && e.Title.empty() && head.artist.Length > 0) {
      ++lost;
      continue;
    }
    EXPECT_EQ(e.Artist, various ? std::string(VariousArtistsText) : head.artist.Text()) << k;
    EXPECT_EQ(e.Title, head.title.Text()) << k;
    EXPECT_EQ(c.store.Index.Code(k), head.code) << k;
  }
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace discorb

namespace discorb {
namespace {

// The record as read one field at a time straight from the file, with the file position
// after it: what the buffered ReadCdRecord and a scan must give in every case.
int64_t ReadRecordFieldByField(FileServices& files, FileHandle h, uint32_t offset, CdRecord& cd,
                               int* tracks) {
  cd = CdRecord{};
  *tracks = 0;
  EXPECT_EQ(SeekFile(files, h, offset, 0, nullptr), Status::Ok);
  size_t done;
  ReadText60(files, h, cd.Artist);
  if (cd.Artist.Length > 0) {
    bool various = cd.Artist.At(1) == '#';
    cd.VariousArtists = various;
    ReadText60(files, h, cd.Title);
    EXPECT_EQ(ReadFile(files, h, cd.Code.data(), 6, &done), Status::Ok);
    for (TrackRecord& t : cd.Tracks) {
      uint8_t time[2] = {0, 0};
      EXPECT_EQ(ReadFile(files, h, time, 2, &done), Status::Ok);
      t.Length = static_cast<int16_t>(time[0] | time[1] << 8);
      ReadText60(files, h, t.Title);
      if (t.Title.Length == 0) break;
      if (various) ReadText60(files, h, t.Artist);
      uint8_t flag = 0;
      EXPECT_EQ(ReadFile(files, h, &flag, 1, &done), Status::Ok);
      t.HasLyrics = flag != 0;
      ++*tracks;
    }
    for (Text60& line : cd.Comment) ReadText60(files, h, line);
  }
  int64_t position = 0;
  EXPECT_EQ(SeekFile(files, h, 0, 1, &position), Status::Ok);
  return position;
}

std::pair<std::string, int64_t> ReadFieldByField(FileServices& files, FileHandle h,
                                                 uint32_t offset, int* tracks) {
  CdRecord cd;
  const int64_t position = ReadRecordFieldByField(files, h, offset, cd, tracks);
  return {EncodeCdRecord(cd) + std::string(cd.Artist.Chars.data(), 60), position};
}

TEST(DamagedFiles, BufferedReadingGivesWhatFieldByFieldReadingGives) {
  const Written w = WriteCatalogue();
  std::vector<std::string> inputs;
  for (size_t length = 0; length <= w.data.size(); ++length) inputs.push_back(w.data.substr(0, length));
  for (size_t i = 0; i < w.data.size(); ++i) {
    for (char value : {'\0', '\x3c', '\x3d', '\xFF'}) {
      inputs.push_back(w.data);
      inputs.back()[i] = value;
    }
  }
  for (const std::string& input : inputs) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", input);
    ScopedFile h;
    ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &h), Status::Ok);
    for (const auto& [offset, cd] : w.at) {
      int tracks = 0;
      auto [expected, position] = ReadFieldByField(c.files, h, offset, &tracks);
      ReadCdRecord(c.store, h, offset);
      int64_t after = 0;
      EXPECT_EQ(SeekFile(c.files, h, 0, 1, &after), Status::Ok);
      ASSERT_EQ(EncodeCdRecord(c.store.Cd) + std::string(c.store.Cd.Artist.Chars.data(), 60),
                expected);
      ASSERT_EQ(after, position);
      ASSERT_EQ(c.store.TrackCount, tracks);
    }
  }
}

// A record as a scan shows it, and as field-by-field reading gives it, in one text.
std::string Shown(const RecordView& v) {
  std::string text(v.Artist);
  if (v.Artist.empty()) return text;
  text += "|" + std::string(v.Title) + "|" + std::string(v.Code.data(), 6) +
          (v.VariousArtists ? "|VA" : "|");
  for (int t = 1; t <= v.TrackCount; ++t) {
    const TrackView& track = v.Track(t);
    text += "|" + std::to_string(track.Length) + " " + std::string(track.Title) + " / " +
            std::string(track.Artist) + (track.HasLyrics ? " *" : "");
  }
  for (std::string_view line : v.Comment) text += "|" + std::string(line);
  return text;
}
std::string Shown(const CdRecord& cd, int tracks) {
  std::string text = cd.Artist.Text();
  if (cd.Artist.Length == 0) return text;
  text += "|" + cd.Title.Text() + "|" + std::string(cd.Code.data(), 6) +
          (cd.VariousArtists ? "|VA" : "|");
  for (int t = 1; t <= tracks; ++t) {
    const TrackRecord& track = cd.Track(t);
    text += "|" + std::to_string(track.Length) + " " + track.Title.Text() + " / " +
            (cd.VariousArtists ? track.Artist.Text() : "") + (track.HasLyrics ? " *" : "");
  }
  for (const Text60& line : cd.Comment) text += "|" + line.Text();
  return text;
}

// Records larger than a first look, and their damaged copies whose texts claim 255 bytes.
std::vector<std::string> LargeRecords() {
  std::vector<Track> tracks;
  for (int i = 0; i < MaxTracks; ++i) {
    tracks.push_back({std::string(60, static_cast<char>('A' + i % 26)), static_cast<int16_t>(i),
                      std::string(60, 'B'), i % 2 == 0});
  }
  std::vector<std::string> records = {
      RecordOf(MakeCd("#LONG", std::string(60, 'T'), "L1", tracks, {std::string(60, 'C')})),
      RecordOf(MakeCd("PLAIN", "T", "L2", tracks)),
  };
  std::string damaged = records[0];
  for (size_t at : {size_t{0}, size_t{6}, size_t{4000}, size_t{9000}, damaged.size() - 62}) {
    damaged[at] = '\xFF';
  }
  records.push_back(damaged);
  return records;
}

// However the file ends or is damaged, a scan over the records in the order of their offsets
// sees at each exactly what reading it field by field gives, and finds where it ends.
TEST(DamagedFiles, AScanSeesWhatFieldByFieldReadingGives) {
  const Written w = WriteCatalogue();
  std::vector<std::pair<std::string, std::vector<uint32_t>>> inputs;
  std::vector<uint32_t> offsets;
  for (const auto& [offset, cd] : w.at) offsets.push_back(offset);
  for (size_t length = 0; length <= w.data.size(); ++length) {
    inputs.push_back({w.data.substr(0, length), offsets});
  }
  for (size_t i = 0; i < w.data.size(); ++i) {
    for (char value : {'\0', '\x3c', '\x3d', '\xFF'}) {
      inputs.push_back({w.data, offsets});
      inputs.back().first[i] = value;
    }
  }
  std::string large;
  std::vector<uint32_t> large_offsets;
  for (const std::string& record : LargeRecords()) {
    large_offsets.push_back(static_cast<uint32_t>(large.size()));
    large += record;
  }
  large_offsets.push_back(static_cast<uint32_t>(large.size()));
  // Cut at many lengths, among them inside each of the first few fields and inside the
  // records' last tracks; and whole.
  for (size_t cut = 0; cut < large.size(); cut += cut < 5000 ? 13 : 997) {
    inputs.push_back({large.substr(0, cut), large_offsets});
  }
  inputs.push_back({large, large_offsets});
  // Enough records after each that a walk finds it well inside the bytes it holds.
  std::vector<uint32_t> repeated_offsets;
  std::string repeated;
  for (int copy = 0; copy < 3; ++copy) {
    for (uint32_t offset : large_offsets) repeated_offsets.push_back(static_cast<uint32_t>(repeated.size()) + offset);
    repeated += large;
  }
  inputs.push_back({repeated, repeated_offsets});
  for (const auto& [input, at] : inputs) {
    Catalogue c;
    c.fs.AddFile("orb5.dat", input);
    ScopedFile h, plain;
    ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &h), Status::Ok);
    ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &plain), Status::Ok);
    // A handle for each scanner: a window reads on from where it left its file.
    ScopedFile walked, searched, rebuilt;
    for (ScopedFile* file : {&walked, &searched, &rebuilt}) {
      ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, file), Status::Ok);
    }
    RecordScanner scanner(c.store, h), walker(c.store, walked), searcher(c.store, searched),
        rebuilder(c.store, rebuilt);
    for (uint32_t offset : at) {
      // The tracks as a search tries them, none passing: every one, in order.
      std::string tried;
      EXPECT_FALSE(searcher.AnyTrack(offset, [&](const TrackView& t) {
        tried += "|" + std::to_string(t.Length) + " " + std::string(t.Title) + " / " +
                 std::string(t.Artist) + (t.HasLyrics ? " *" : "");
        return false;
      }));
      const RecordView& view = scanner.At(offset);
      const std::string seen = Shown(view);
      const size_t size = view.Size;
      std::string expected_tracks;
      for (int t = 1; t <= view.TrackCount; ++t) {
        const TrackView& track = view.Track(t);
        expected_tracks += "|" + std::to_string(track.Length) + " " + std::string(track.Title) +
                           " / " + std::string(track.Artist) + (track.HasLyrics ? " *" : "");
      }
      ASSERT_EQ(tried, expected_tracks) << offset;
      // A walk from record to record sees the same head and finds the same end.
      const RecordView& head = walker.HeadAndSizeAt(offset);
      ASSERT_EQ(head.Artist, view.Artist) << offset;
      if (!view.Artist.empty()) {
        ASSERT_EQ(std::string(head.Title) + std::string(head.Code.data(), 6),
                  std::string(view.Title) + std::string(view.Code.data(), 6)) << offset;
        ASSERT_EQ(head.VariousArtists, view.VariousArtists) << offset;
        ASSERT_EQ(head.Size, size) << offset;
        // ... and so does the rebuild's walk.
        const SizedHead sized = rebuilder.HeadAndSizeOnlyAt(offset);
        ASSERT_EQ(std::string(sized.Artist) + "/" + std::string(sized.Title) + std::string(sized.Code.data(), 6),
                  std::string(view.Artist) + "/" + std::string(view.Title) + std::string(view.Code.data(), 6))
            << offset;
        ASSERT_EQ(sized.VariousArtists, view.VariousArtists) << offset;
        ASSERT_EQ(sized.Size, size) << offset;
      }
      CdRecord cd;
      int tracks = 0;
      const int64_t end = ReadRecordFieldByField(c.files, plain, offset, cd, &tracks);
      ASSERT_EQ(seen, Shown(cd, tracks)) << input.size() << " " << offset;
      if (cd.Artist.Length > 0) {
        ASSERT_EQ(offset + size, static_cast<uint64_t>(end)) << offset;
      }
    }
  }
}

// Where no CD is, the view holds nothing at all: no field still names the bytes of the record
// seen before it, which the window may have let go of while growing.
TEST(DamagedFiles, AScanWhereNoCdIsLeavesNoFieldOfTheRecordBefore) {
  std::string data;
  for (const std::string& record : LargeRecords()) data += record;
  // A record with an empty artist, as a torn append leaves it, and bytes after it.
  const auto end = static_cast<uint32_t>(data.size());
  data += std::string(1, '\0') + "\x05JUNK!";
  Catalogue c;
  c.fs.AddFile("orb5.dat", data);
  ScopedFile h;
  ASSERT_EQ(OpenFile(c.files, "orb5.dat", ReadOnlyAccess, &h), Status::Ok);
  for (bool head_only : {false, true}) {
    RecordScanner scanner(c.store, h);
    const RecordView& cd = head_only ? scanner.HeadAndSizeAt(0) : scanner.At(0);
    ASSERT_FALSE(cd.Title.empty());
    const RecordView& none = head_only ? scanner.HeadAndSizeAt(end) : scanner.At(end);
    EXPECT_TRUE(none.Artist.empty());
    EXPECT_TRUE(none.Title.empty()) << head_only;
    EXPECT_EQ(none.Code, BlankCode) << head_only;
    EXPECT_EQ(none.TrackCount, 0);
    for (std::string_view line : none.Comment) EXPECT_TRUE(line.empty()) << head_only;
  }
}

}  // namespace
}  // namespace discorb
