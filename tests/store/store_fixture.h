// A fresh catalogue store over an in-memory file system, and small builders of CDs for the
// store's tests. Files that the store is to read are written by the shared test encoder
// (tests/support/file_layouts.h), never by the store's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "store/store.h"
#include "tests/store/cd_bytes.h"
#include "tests/support/file_layouts.h"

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
  cd.Code = MakeCode(code);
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

// An "orb5" index storing `count` as it is, whatever the number of offsets (negative: by
// title), with the colour scheme byte `scheme`.
inline std::string IndexWithCount(int count, const std::vector<uint32_t>& offsets,
                                  uint8_t scheme = 2) {
  return RawIndexBytes("orb5" + std::string(1, static_cast<char>(scheme)), count, offsets);
}

// One program's store over its own file system; tables of cases build one per case.
struct Catalogue {
  MemoryFileSystem fs;
  FileServices files{fs};
  Store store{files};

  // The data file holding `cds` one after another; their offsets are returned.
  std::vector<uint32_t> AddDataFile(const std::vector<CdRecord>& cds,
                                    const std::string& name = "orb5.dat") {
    std::vector<CdBytes> described;
    for (const CdRecord& cd : cds) described.push_back(BytesOf(cd));
    const DataFileBytes file = DataFile(described);
    fs.AddFile(name, file.bytes);
    return file.offsets;
  }

  std::vector<std::string> Artists() const {
    std::vector<std::string> out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) out.emplace_back(store.Index.Entry(k).Artist);
    return out;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) out.emplace_back(store.Index.Entry(k).Title);
    return out;
  }
};

struct StoreFixture : ::testing::Test, Catalogue {};

}  // namespace discorb
