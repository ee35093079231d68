// Fuzzes the catalogue readers: the input becomes an index file and a data file, which are
// loaded (and the index rebuilt when it is unreadable); then every indexed record is read,
// by a scan in place as by ReadCdRecord with the same result, written again and read back. Layout of the input: a flags byte (bit 0: no index file,
// bit 1: read-only mode), two bytes giving the length of the index file, the index file,
// then the data file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dosfiles/memory_file_system.h"
#include "store/record_scan.h"
#include "store/store.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckText(const discorb::Text60& text) { Check(text.Length >= 0 && text.Length <= 60); }

void CheckCd(const discorb::Store& store) {
  Check(store.TrackCount >= 0 && store.TrackCount <= discorb::MaxTracks);
  Check(store.CommentLineCount >= 0 && store.CommentLineCount <= discorb::CommentLines);
  CheckText(store.Cd.Artist);
  CheckText(store.Cd.Title);
  for (const auto& track : store.Cd.Tracks) {
    CheckText(track.Title);
    CheckText(track.Artist);
  }
  for (const auto& line : store.Cd.Comment) CheckText(line);
}

// What a scan saw at `offset` is what ReadCdRecord reads there, and the record ends where
// ReadCdRecord leaves the file.
void CheckScanAgrees(discorb::Store& store, discorb::RecordScanner& scanner, uint32_t offset) {
  const discorb::RecordView v = scanner.At(offset);  // a copy: reading may change what it sees
  std::string seen(v.Artist);
  seen += '|' + std::string(v.Title) + '|' + std::string(v.Code.data(), 6);
  for (int t = 1; t <= v.TrackCount; ++t) {
    const discorb::TrackView& track = v.Track(t);
    seen += '|' + std::to_string(track.Length) + std::string(track.Title) + '/' +
            std::string(track.Artist) + (track.HasLyrics ? "*" : "");
  }
  for (std::string_view line : v.Comment) seen += '|' + std::string(line);
  // The views may point into the current CD, which is read again now: copied first.
  const std::string view_text = v.Artist.empty() ? std::string() : seen;
  const size_t size = v.Size;
  discorb::ReadCdRecord(store, store.DataFileHandle, offset);
  int64_t end = 0;
  Check(discorb::SeekFile(store.files, store.DataFileHandle, 0, 1, &end) == discorb::Status::Ok);
  const discorb::CdRecord& cd = store.Cd;
  if (cd.Artist.Length == 0) {
    Check(view_text.empty());
  } else {
    std::string read = cd.Artist.Text() + '|' + cd.Title.Text() + '|' +
                       std::string(cd.Code.data(), 6);
    for (int t = 1; t <= store.TrackCount; ++t) {
      const discorb::TrackRecord& track = cd.Track(t);
      read += '|' + std::to_string(track.Length) + track.Title.Text() + '/' +
              (cd.VariousArtists ? track.Artist.Text() : "") + (track.HasLyrics ? "*" : "");
    }
    for (const discorb::Text60& line : cd.Comment) read += '|' + line.Text();
    Check(read == view_text);
    Check(static_cast<int64_t>(offset) + static_cast<int64_t>(size) == end);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  size_t index_size = static_cast<size_t>(data[1] | (data[2] << 8));
  const std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
  if (index_size > rest.size()) index_size = rest.size();

  discorb::MemoryFileSystem fs;
  if (!(flags & 1)) fs.AddFile("orb5ndx.dat", rest.substr(0, index_size));
  fs.AddFile("orb5.dat", rest.substr(index_size));
  discorb::FileServices files{fs};
  discorb::Store store{files};
  store.ReadOnlyMode = (flags & 2) != 0;

  discorb::CatalogueState state = discorb::LoadCatalogue(store);
  Check(state == discorb::CatalogueState::CatalogueOpen ||
        state == discorb::CatalogueState::IndexMissing);
  if (state == discorb::CatalogueState::IndexMissing) {
    // In memory the index write cannot fail; what is checked is the index it built.
    static_cast<void>(discorb::RebuildIndex(store));
  }
  const discorb::CatalogueIndex& index = store.Index;
  Check(index.IndexCount >= 0 && index.IndexCount <= discorb::LargestIndexCapacity);
  Check(index.Positions().size() == static_cast<size_t>(index.IndexCount));
  Check(store.IndexCapacity >= index.IndexCount);
  for (int k = 1; k <= index.IndexCount; ++k) {
    Check(index.Entry(k).Artist.size() <= 60 && index.Entry(k).Title.size() <= 60);
  }

  {
    discorb::RecordScanner scanner(store, store.DataFileHandle);
    for (int k = 1; k <= index.IndexCount; ++k) CheckScanAgrees(store, scanner, index.Position(k));
  }
  for (int k = 1; k <= index.IndexCount; ++k) {
    discorb::ReadCdRecord(store, store.DataFileHandle, index.Position(k));
    CheckCd(store);
    if (store.ReadOnlyMode || store.Cd.Artist.Length == 0) continue;
    // Whatever was read, written again it reads back the same.
    const std::string bytes = discorb::EncodeCdRecord(store.Cd);
    uint32_t offset = 0;
    Check(discorb::AppendCdRecord(store, &offset) == discorb::Status::Ok);
    discorb::ReadCdRecord(store, store.DataFileHandle, offset);
    Check(discorb::EncodeCdRecord(store.Cd) == bytes);
  }
  return 0;
}
