// The version-4 index file "cd-index.dat": the five bytes "orb4" and 2, a signed 16-bit
// count (negative when the index is ordered by title) and that many 32-bit offsets into the
// old data file, all little-endian.
#pragma once

#include <cstdint>
#include <vector>

#include "dosfiles/file_services.h"

namespace discorb {

struct OldIndex {
  std::vector<uint32_t> offsets;  // at most UpgradeCapacity, in index order
  bool SortedByArtist = true;
};

// Reads "cd-index.dat" (for reading only). False when it is missing, does not start with the
// exact header, has a count of -32768 (no magnitude in 16 bits) or holds fewer offsets than
// its count says (more than UpgradeCapacity count as UpgradeCapacity).
bool ReadOldIndex(FileServices& files, OldIndex* index);

}  // namespace discorb
