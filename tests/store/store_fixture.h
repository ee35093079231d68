// A fresh catalogue store over an in-memory file system, and small builders of CDs and of
// index file bytes for the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "store/store.h"

namespace discorb {

struct Track {
  std::string title;
  int16_t seconds = 0;
  std::string artist = "";
  bool lyrics = false;
};

inline CdRecord MakeCd(const std::string& artist, const std::string& title,
                       const std::string& code = "", const std::vector<Track>& tracks = {},
                       const std::vector<std::string>& comment = {}) {
  CdRecord cd;
  cd.Artist = Text60::From(artist);
  cd.VariousArtists = !artist.empty() && artist[0] == '#';
  cd.Title = Text60::From(title);
  for (size_t i = 0; i < code.size() && i < 6; ++i) cd.Code[i] = code[i];
  for (size_t i = 0; i < tracks.size(); ++i) {
    TrackRecord& t = cd.Tracks[i];
    t.Title = Text60::From(tracks[i].title);
    t.Length = tracks[i].seconds;
    t.Artist = Text60::From(tracks[i].artist);
    t.HasLyrics = tracks[i].lyrics;
  }
  for (size_t i = 0; i < comment.size(); ++i) cd.Comment[i] = Text60::From(comment[i]);
  return cd;
}

inline std::string Le16(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string Le32(uint32_t value) {
  return Le16(static_cast<int>(value & 0xFFFF)) + Le16(static_cast<int>(value >> 16));
}

inline std::string IndexBytes(int count, const std::vector<uint32_t>& offsets,
                              uint8_t colour = 2) {
  std::string out = "orb5";
  out.push_back(static_cast<char>(colour));
  out += Le16(count);
  for (uint32_t offset : offsets) out += Le32(offset);
  return out;
}

// One program's store over its own file system; tables of cases build one per case.
struct Catalogue {
  MemoryFileSystem fs;
  FileServices files{fs};
  Store store{files};

  // The data file holding `cds` one after another; their offsets are returned.
  std::vector<uint32_t> AddDataFile(const std::vector<CdRecord>& cds,
                                    const std::string& name = "orb5.dat") {
    std::string bytes;
    std::vector<uint32_t> offsets;
    for (const CdRecord& cd : cds) {
      offsets.push_back(static_cast<uint32_t>(bytes.size()));
      bytes += EncodeCdRecord(cd);
    }
    fs.AddFile(name, bytes);
    return offsets;
  }

  std::vector<std::string> Artists() const {
    std::vector<std::string> out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) out.push_back(store.Index.Entry(k).Artist);
    return out;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) out.push_back(store.Index.Entry(k).Title);
    return out;
  }
};

struct StoreFixture : ::testing::Test, Catalogue {};

}  // namespace discorb
