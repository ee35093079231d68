// Readers of the two files that other catalogue operations hand to the store: the deleted-CD
// file, walked four bytes at a time by Undelete, and the merge index, of which Merge takes
// the header, the count and the offsets. A file cut short yields the whole entries before
// the cut and nothing of a partial one.
#include "store/deleted_reader.h"

#include <cstring>
#include <vector>

#include "store/byte_order.h"

namespace discorb {

FileStatus OpenDeletedFile(Store& store) {
  return store.files.FileResult =
             OpenFile(store.files, DeletedFileName, ReadOnlyAccess, &store.DeletedFileHandle);
}

bool ReadDeletedPosition(Store& store) {
  uint8_t bytes[4];
  size_t done = 0;
  store.files.FileResult = ReadFile(store.files, store.DeletedFileHandle, bytes, 4, &done);
  store.files.BytesRead = static_cast<uint32_t>(done);
  if (done < 4) return false;
  store.ScanPosition = GetLittleEndian32(bytes);
  return true;
}

void CloseDeletedFile(Store& store) {
  // Only read: a failing close loses nothing.
  (void)store.DeletedFileHandle.Close();
}

bool ReadMergeHeader(Store& store, FileHandle handle) {
  uint8_t header[5];
  size_t done = 0;
  store.files.FileResult = ReadFile(store.files, handle, header, sizeof header, &done);
  store.files.BytesRead = static_cast<uint32_t>(done);
  return done == sizeof header && std::memcmp(header, "orb5", 4) == 0;
}

std::vector<uint32_t> ReadMergePositions(Store& store, FileHandle handle) {
  FileServices& files = store.files;
  uint8_t count_bytes[2] = {0, 0};
  size_t done = 0;
  files.FileResult = ReadFile(files, handle, count_bytes, 2, &done);
  if (done < 2) return {};
  // The sign only tells the other catalogue's order; -32768 has a magnitude here too.
  const int count = static_cast<int16_t>(GetLittleEndian16(count_bytes));
  const size_t n = static_cast<size_t>(count < 0 ? -count : count);
  if (n == 0) return {};
  std::vector<uint8_t> offsets(4 * n);
  files.FileResult = ReadFile(files, handle, offsets.data(), offsets.size(), &done);
  files.BytesRead = static_cast<uint32_t>(done);
  std::vector<uint32_t> positions(done / 4);
  for (size_t j = 0; j < positions.size(); ++j) positions[j] = GetLittleEndian32(&offsets[4 * j]);
  return positions;
}

}  // namespace discorb
