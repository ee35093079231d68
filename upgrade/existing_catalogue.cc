// Looking at the catalogue an upgrade would replace: the index's count and offsets as discorb
// reads them, or, without a readable index, a rebuild scan of the data file in memory.
#include "upgrade/existing_catalogue.h"

#include <cstring>
#include <string>

#include "dosfiles/scoped_file.h"
#include "store/byte_order.h"
#include "store/store.h"

namespace discorb {
namespace {

bool Exists(FileServices& files, std::string_view name, uint32_t* size = nullptr) {
  DirectoryEntry entry;
  if (FindFirstFile(files, name, FileAttributes{}, &entry) != Status::Ok) return false;
  if (size) *size = entry.Size;
  return true;
}

// The CDs of a readable index: its count, or the offsets that follow it when they are
// fewer. -1 when the index cannot be read as discorb reads one.
int IndexedCds(FileServices& files) {
  ScopedFile index;  // only read
  if (OpenFile(files, IndexFileName, ReadOnlyAccess, &index) != Status::Ok) return -1;
  std::string bytes(7 + 4 * 32768, '\0');
  size_t got = 0;
  const bool read = ReadFile(files, index, bytes.data(), bytes.size(), &got) == Status::Ok;
  if (!read || got < 7 || std::memcmp(bytes.data(), "orb5", 4) != 0) return -1;
  const auto count = static_cast<int16_t>(GetLittleEndian16(reinterpret_cast<const uint8_t*>(bytes.data()) + 5));
  if (count == INT16_MIN) return -1;
  const int counted = count < 0 ? -count : count;
  const int present = static_cast<int>((got - 7) / 4);
  return counted < present ? counted : present;
}

// The records a rebuild of the index would take from the data file, found without writing.
int ScannedCds(FileServices& files) {
  Store scan(files);
  scan.ReadOnlyMode = true;
  // Only read: the store lets it go.
  if (OpenFile(files, DataFileName, ReadOnlyAccess, &scan.DataFileHandle) != Status::Ok) return 0;
  (void)RebuildIndex(scan);  // read-only: in memory, cannot fail to write
  return scan.Index.IndexCount;
}

}  // namespace

ExistingCatalogue LookAtExistingCatalogue(FileServices& files) {
  ExistingCatalogue existing;
  uint32_t data_size = 0;
  existing.data_file = Exists(files, DataFileName, &data_size);
  existing.index_file = Exists(files, IndexFileName);
  const int indexed = existing.index_file ? IndexedCds(files) : -1;
  existing.holds_cds = data_size > 0 || indexed > 0;
  if (!existing.holds_cds) return existing;
  // An index without offsets beside records (every CD deleted) counts what Undelete and a
  // rebuild would find there.
  existing.cds = indexed > 0 ? indexed : ScannedCds(files);
  return existing;
}

bool FreeKeptNames(FileServices& files, KeptNames* kept) {
  for (int n = 1; n <= MaxNumberedKeptNames; ++n) {
    *kept = NumberedKeptNames(n);
    if (!Exists(files, kept->data) && !Exists(files, kept->index)) return true;
  }
  return false;
}

}  // namespace discorb
