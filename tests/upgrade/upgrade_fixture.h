// A fresh discorb-upgrade for one test: an in-memory directory, the file services over it
// and a console whose standard output is recorded; plus version-4 files built by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/test_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/memory_file_system.h"
#include "upgrade/upgrade.h"

namespace discorb::upgrade_test {

inline std::string Counted(std::string_view text) {
  return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

inline std::string LittleEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

struct OldTrack {
  uint16_t time;
  std::string title;
  std::string artist;  // written only on a various-artists CD
};

// A record of either layout, byte by byte: `lyrics_flags` adds the flag byte (value `flag`)
// to every track entry, which is what the upgrade must do to an old record.
inline std::string RecordBytes(std::string_view artist, std::string_view title,
                               std::string_view code6, const std::vector<OldTrack>& tracks,
                               const std::vector<std::string>& comments, bool lyrics_flags) {
  const bool various = !artist.empty() && artist[0] == '#';
  std::string out = Counted(artist) + Counted(title) + std::string(code6);
  for (const OldTrack& track : tracks) {
    out += LittleEndian(track.time, 2) + Counted(track.title);
    if (various) out += Counted(track.artist);
    if (lyrics_flags) out.push_back('\0');
  }
  if (tracks.size() < 99) out += std::string(3, '\0');
  for (size_t j = 0; j < 5; ++j) out += Counted(j < comments.size() ? comments[j] : "");
  return out;
}

inline std::string OldIndexBytes(int16_t count, const std::vector<uint32_t>& offsets,
                                 std::string_view header = std::string_view("orb4\x02", 5)) {
  std::string out(header);
  out += LittleEndian(static_cast<uint16_t>(count), 2);
  for (uint32_t offset : offsets) out += LittleEndian(offset, 4);
  return out;
}

// The 16 bytes written for an offset where no CD is.
inline const std::string EmptyRecord = std::string(2, '\0') + "      " + std::string(8, '\0');

// Standard-output lines, each ended by 0Ah 0Dh.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out += std::string(line) + "\n\r";
  return out;
}

// One directory holding an old catalogue, and the upgrade to run in it.
struct UpgradeRun {
  MemoryFileSystem fs;
  FileServices files{fs};
  TestBackend terminal;
  Console console{terminal};

  UpgradeRun() = default;
  UpgradeRun(const std::string& index, const std::string& data) { AddOld(index, data); }
  int Upgrade() { return UpgradeCatalogue(files, console); }
  std::string Output() const { return terminal.StandardOutput(); }
  void AddOld(const std::string& index, const std::string& data) {
    fs.AddFile(std::string(OldIndexFileName), index);
    fs.AddFile(std::string(OldDataFileName), data);
  }
};

struct UpgradeTest : ::testing::Test, UpgradeRun {};

}  // namespace discorb::upgrade_test

#include "store/store.h"

namespace discorb::upgrade_test {

// The offsets of a new index file, read straight from its bytes (all of them, not only the
// 75 that discorb loads).
inline std::vector<uint32_t> NewIndexOffsets(const std::string& index) {
  std::vector<uint32_t> offsets;
  for (size_t at = 7; at + 4 <= index.size(); at += 4) {
    offsets.push_back(static_cast<uint32_t>(static_cast<uint8_t>(index[at])) |
                      static_cast<uint32_t>(static_cast<uint8_t>(index[at + 1])) << 8 |
                      static_cast<uint32_t>(static_cast<uint8_t>(index[at + 2])) << 16 |
                      static_cast<uint32_t>(static_cast<uint8_t>(index[at + 3])) << 24);
  }
  return offsets;
}

// The new catalogue opens in discorb, its records follow each other without a gap, and each
// reads back (ReadCdRecord) as exactly the bytes that stand there.
inline void ExpectNewCatalogueReadsBack(MemoryFileSystem& dir) {
  FileServices dir_files(dir);
  Store store(dir_files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  const std::string data = dir.Contents("orb5.dat");
  const std::vector<uint32_t> offsets = NewIndexOffsets(dir.Contents("orb5ndx.dat"));
  EXPECT_EQ(store.Index.IndexCount, static_cast<int16_t>(offsets.size() < 75 ? offsets.size() : 75));
  uint32_t expected_at = 0;
  for (uint32_t offset : offsets) {
    ASSERT_EQ(offset, expected_at);
    ReadCdRecord(store, store.DataFileHandle, offset);
    const std::string record = EncodeCdRecord(store.Cd);
    ASSERT_EQ(data.substr(offset, record.size()), record) << "record at " << offset;
    expected_at = static_cast<uint32_t>(offset + record.size());
  }
  EXPECT_EQ(expected_at, data.size());
  CloseFile(dir_files, store.DataFileHandle);
}

}  // namespace discorb::upgrade_test
