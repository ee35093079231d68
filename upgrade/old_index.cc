// Reading the version-4 index file: every read must deliver exactly what was asked for, and
// the header is compared in all five bytes.
#include "upgrade/old_index.h"

#include <algorithm>
#include <array>

#include "dosfiles/scoped_file.h"
#include "store/byte_order.h"
#include "upgrade/upgrade.h"

namespace discorb {
namespace {

constexpr std::array<uint8_t, 5> OldIndexHeader{'o', 'r', 'b', '4', 2};

// True when `count` bytes were read in full.
bool ReadExactly(FileServices& files, FileHandle handle, void* buffer, size_t count) {
  size_t done = 0;
  const FileStatus status = ReadFile(files, handle, buffer, count, &done);
  files.BytesRead = static_cast<uint32_t>(done);
  return status == Status::Ok && done == count;
}

bool ReadOldIndexBody(FileServices& files, FileHandle handle, OldIndex* index) {
  std::array<uint8_t, 5> header{};
  if (!ReadExactly(files, handle, header.data(), header.size()) || header != OldIndexHeader) {
    return false;
  }
  uint8_t count_bytes[2] = {0, 0};
  if (!ReadExactly(files, handle, count_bytes, 2)) return false;
  const auto count = static_cast<int16_t>(GetLittleEndian16(count_bytes));
  if (count == INT16_MIN) return false;
  index->SortedByArtist = count >= 0;
  const int magnitude = std::min<int>(count < 0 ? -count : count, UpgradeCapacity);

  std::vector<uint8_t> raw(static_cast<size_t>(magnitude) * 4);
  if (!raw.empty() && !ReadExactly(files, handle, raw.data(), raw.size())) return false;
  index->offsets.resize(static_cast<size_t>(magnitude));
  for (size_t k = 0; k < index->offsets.size(); ++k) {
    index->offsets[k] = GetLittleEndian32(&raw[k * 4]);
  }
  return true;
}

}  // namespace

bool ReadOldIndex(FileServices& files, OldIndex* index) {
  *index = OldIndex{};
  // The old index is only read; what was read decides, not its close.
  ScopedFile file;
  if (OpenFile(files, OldIndexFileName, ReadOnlyAccess, &file) != Status::Ok) return false;
  const bool ok = ReadOldIndexBody(files, file, index);
  if (!ok) *index = OldIndex{};
  return ok;
}

}  // namespace discorb
