// Reading the deleted-CD file "deleted.dat" (four-byte data file offsets in the order of
// deletion) and the merge index "orb5ndx.mrg" (an index file of another catalogue). Both are
// only read, so both are opened for reading only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "store/file_names.h"
#include "store/store.h"

namespace discorb {

// Opens "deleted.dat" into DeletedFileHandle; the status is also left in FileResult.
[[nodiscard]] FileStatus OpenDeletedFile(Store& store);
// Reads the next offset into ScanPosition; false when fewer than 4 bytes came back.
bool ReadDeletedPosition(Store& store);
void CloseDeletedFile(Store& store);

// Reads the 5-byte header of a merge index; true when all 5 came and the first 4 are "orb5".
bool ReadMergeHeader(Store& store, FileHandle handle);
// Reads the count that follows the header and then the offsets it announces (its magnitude,
// whatever its sign). Returns the whole offsets read, in the merge index's order.
std::vector<uint32_t> ReadMergePositions(Store& store, FileHandle handle);

}  // namespace discorb
