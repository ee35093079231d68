// A fresh discorb-upgrade for one test: an in-memory directory, the file services over it
// and a console whose standard output is recorded; plus version-4 files built by the shared test encoder (tests/support/file_layouts.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/test_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/memory_file_system.h"
#include "tests/support/file_layouts.h"
#include "upgrade/upgrade.h"

namespace discorb::upgrade_test {

struct OldTrack {
  uint16_t time;
  std::string title;
  std::string artist;  // written only on a various-artists CD
};

// A record of either layout from a short description, by the shared test encoder:
// `lyrics_flags` adds the flag byte (0) to every track entry, which is what the upgrade must
// do to an old record.
inline std::string RecordBytes(std::string_view artist, std::string_view title,
                               std::string_view code6, const std::vector<OldTrack>& tracks,
                               const std::vector<std::string>& comments, bool lyrics_flags) {
  CdBytes cd;
  cd.artist = artist;
  cd.title = title;
  cd.code = code6;
  for (const OldTrack& t : tracks) cd.tracks.push_back({t.time, t.title, t.artist, false});
  for (size_t j = 0; j < comments.size() && j < cd.comment.size(); ++j) cd.comment[j] = comments[j];
  return discorb::RecordBytes(cd, lyrics_flags ? Layout::Current : Layout::Version4);
}

// An old index: the 5-byte header as given, the count as given (not checked against the
// offsets), the offsets.
inline std::string OldIndexBytes(int16_t count, const std::vector<uint32_t>& offsets,
                                 std::string_view header = std::string_view("orb4\x02", 5)) {
  return RawIndexBytes(header, count, offsets);
}

// The 16 bytes written for an offset where no CD is.
inline const std::string EmptyRecord = discorb::RecordBytes(CdBytes{});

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
  UpgradeOptions upgrade_options;
  std::ostringstream upgrade_errors;

  UpgradeRun() = default;
  UpgradeRun(const std::string& index, const std::string& data) { AddOld(index, data); }
  int Upgrade() { return UpgradeCatalogue(files, console, upgrade_options, upgrade_errors); }
  // The same with --replace.
  int Replace() {
    upgrade_options.replace = true;
    return Upgrade();
  }
  std::string Output() const { return terminal.StandardOutput(); }
  std::string Errors() const { return upgrade_errors.str(); }
  void AddOld(const std::string& index, const std::string& data) {
    fs.AddFile(std::string(OldIndexFileName), index);
    fs.AddFile(std::string(OldDataFileName), data);
  }
};

struct UpgradeTest : ::testing::Test, UpgradeRun {};

}  // namespace discorb::upgrade_test

#include "store/store.h"
#include "tests/store/cd_bytes.h"

namespace discorb::upgrade_test {

// The new catalogue opens in discorb, its records follow each other without a gap, and each
// reads back (ReadCdRecord) as exactly the bytes that stand there (encoded again by the
// test encoder, not by the program's).
inline void ExpectNewCatalogueReadsBack(MemoryFileSystem& dir) {
  FileServices dir_files(dir);
  Store store(dir_files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  const std::string data = dir.Contents("orb5.dat");
  const std::vector<uint32_t> offsets = IndexOffsets(dir.Contents("orb5ndx.dat"));
  EXPECT_EQ(store.Index.IndexCount, static_cast<int16_t>(offsets.size()));
  uint32_t expected_at = 0;
  for (uint32_t offset : offsets) {
    ASSERT_EQ(offset, expected_at);
    ReadCdRecord(store, store.DataFileHandle, offset);
    const std::string record = RecordOf(store.Cd);
    ASSERT_EQ(data.substr(offset, record.size()), record) << "record at " << offset;
    expected_at = static_cast<uint32_t>(offset + record.size());
  }
  EXPECT_EQ(expected_at, data.size());
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
}

}  // namespace discorb::upgrade_test
