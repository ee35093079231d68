// A started program over a small catalogue whose files are written byte by byte (the encoders
// of tests/cdedit/entry_fixture.h), with the data file's dead space and "deleted.dat" laid out
// as a test needs them, for the utilities: undelete, optimize, merge and statistics.
#pragma once

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/cdedit/entry_fixture.h"

namespace discorb {

// A data file built record by record; each Add returns the record's offset.
struct DataFile {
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

inline std::string DeletedBytes(const std::vector<uint32_t>& offsets) {
  std::string out;
  for (uint32_t o : offsets) out += Le32(o);
  return out;
}

class MaintTest : public CdEntryTest {
 public:
  Catalogue& catalogue() { return f.program.catalogue; }
  std::string Message() { return f.Row(24); }
  bool MessageIs(std::string_view text) { return f.Row(24).find(text) != std::string::npos; }
  void Key(KeyCode key, uint8_t ch = 0) { f.terminal.Press(key, ch); }
  void Yes() { f.terminal.Type("y"); }
  void No() { f.terminal.Type("n"); }
  void AnyKey() { f.terminal.Type(" "); }

  // Writes the catalogue files: data bytes, an index of `offsets`, and optionally a
  // "deleted.dat".
  void WriteFiles(const DataFile& data, const std::vector<uint32_t>& offsets,
                  const std::vector<uint32_t>* deleted = nullptr) {
    f.fs.AddFile("orb5.dat", data.bytes);
    f.fs.AddFile("orb5ndx.dat", IndexBytes(2, offsets));
    if (deleted) f.fs.AddFile("deleted.dat", DeletedBytes(*deleted));
  }

  // A catalogue of n CDs "ARTIST 01".. with one track each, stored in index order.
  std::vector<uint32_t> WriteManyCds(int n, DataFile& data) {
    std::vector<uint32_t> offsets;
    for (int i = 1; i <= n; ++i) {
      offsets.push_back(data.Add(SimpleCd("ARTIST " + TwoDigitText(i), "TITLE")));
    }
    return offsets;
  }

  static std::string TwoDigitText(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  }

  std::vector<std::string> IndexArtists() {
    std::vector<std::string> out;
    for (int k = 1; k <= store().Index.IndexCount; ++k) out.push_back(store().Index.Entry(k).Artist);
    return out;
  }
};

}  // namespace discorb
