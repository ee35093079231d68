// A started program over a small catalogue whose files are written byte by byte (the encoder
// of tests/support/file_layouts.h), with the data file's dead space and "deleted.dat" laid
// out as a test needs them, for the utilities: undelete, optimize, merge and statistics.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/catalogue/catalogue_fixture.h"

namespace discorb {

// A data file built record by record; each Add returns the record's offset.
struct DataBuilder {
  std::string bytes;
  uint32_t Add(const CdBytes& cd) {
    const auto offset = static_cast<uint32_t>(bytes.size());
    bytes += RecordBytes(cd);
    return offset;
  }
};

inline TrackBytes Tr(int seconds, const std::string& title, bool lyrics = false) {
  TrackBytes t;
  t.seconds = seconds;
  t.title = title;
  t.lyrics = lyrics;
  return t;
}

inline CdBytes SimpleCd(const std::string& artist, const std::string& title,
                        std::vector<TrackBytes> tracks = {Tr(200, "ONE")}) {
  CdBytes cd;
  cd.artist = artist;
  cd.title = title;
  cd.tracks = std::move(tracks);
  return cd;
}

class MaintTest : public CatalogueTest {
 public:
  Catalogue& catalogue() { return cat(); }
  bool MessageIs(std::string_view text) { return f.Row(24).find(text) != std::string::npos; }
  void Key(KeyCode key, uint8_t ch = 0) { f.terminal.Press(key, ch); }
  void Yes() { f.terminal.Type("y"); }
  void No() { f.terminal.Type("n"); }
  void AnyKey() { f.terminal.Type(" "); }

  // Runs the dialogue until it waits for a key the script does not hold.
  template <typename Dialogue>
  void RunUntilWaiting(Dialogue dialogue) {
    EXPECT_THROW(dialogue(), TestScriptRanDry);
  }

  // Writes the catalogue files: data bytes, an index of `offsets`, and optionally a
  // "deleted.dat".
  void WriteFiles(const DataBuilder& data, const std::vector<uint32_t>& offsets,
                  const std::vector<uint32_t>* deleted = nullptr) {
    f.fs.AddFile("orb5.dat", data.bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, offsets));
    if (deleted) f.fs.AddFile("deleted.dat", DeletedBytes(*deleted));
  }

  // n CDs "ARTIST 01".. with one track each, stored in index order.
  static std::vector<uint32_t> WriteManyCds(int n, DataBuilder& data) {
    std::vector<uint32_t> offsets;
    for (int i = 1; i <= n; ++i) offsets.push_back(data.Add(SimpleCd("ARTIST " + TwoDigit(i), "TITLE")));
    return offsets;
  }

  std::vector<std::string> IndexArtists() {
    std::vector<std::string> out;
    for (int k = 1; k <= store().Index.IndexCount; ++k) out.emplace_back(store().Index.Entry(k).Artist);
    return out;
  }
};

}  // namespace discorb
