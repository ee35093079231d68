// Fuzzes the readers of the maintenance files: the deleted-CD file, walked to its end, and a
// merge index with its data file, whose offsets are read and whose records are then read.
// Layout of the input: one byte giving the length of "deleted.dat", two bytes the length of
// "orb5ndx.mrg", then "deleted.dat", "orb5ndx.mrg" and "orb5.mrg".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dosfiles/memory_file_system.h"
#include "dosfiles/scoped_file.h"
#include "store/deleted_reader.h"
#include "store/store.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const size_t deleted_size = std::min<size_t>(data[0], rest.size());
  const std::string deleted = rest.substr(0, deleted_size);
  rest.erase(0, deleted_size);
  const size_t index_size = std::min<size_t>(static_cast<size_t>(data[1] | (data[2] << 8)), rest.size());

  discorb::MemoryFileSystem fs;
  fs.AddFile("deleted.dat", deleted);
  fs.AddFile("orb5ndx.mrg", rest.substr(0, index_size));
  fs.AddFile("orb5.mrg", rest.substr(index_size));
  discorb::FileServices files{fs};
  discorb::Store store{files};

  // Every whole offset of the deleted-CD file, and nothing of a partial one.
  Check(discorb::OpenDeletedFile(store) == discorb::Status::Ok);
  size_t offsets = 0;
  while (discorb::ReadDeletedPosition(store)) ++offsets;
  Check(offsets == deleted.size() / 4);
  discorb::CloseDeletedFile(store);

  discorb::ScopedFile index, merge;
  Check(discorb::OpenFile(files, "orb5ndx.mrg", discorb::ReadOnlyAccess, &index) == 0);
  Check(discorb::OpenFile(files, "orb5.mrg", discorb::ReadOnlyAccess, &merge) == 0);
  if (discorb::ReadMergeHeader(store, index)) {
    const std::vector<uint32_t> positions = discorb::ReadMergePositions(store, index);
    const size_t n = positions.size();
    Check(n <= 32768);
    Check(n == 0 || index_size >= 7 + 4 * n);
    for (const uint32_t position : positions) {
      discorb::ReadCdRecord(store, merge, position);
      Check(store.TrackCount >= 0 && store.TrackCount <= discorb::MaxTracks);
    }
  }
  (void)index.Close();  // only read
  (void)merge.Close();
  return 0;
}
