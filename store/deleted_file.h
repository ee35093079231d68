// The deleted-CD file "deleted.dat": the data file offsets of the CDs removed from the
// index, four bytes each, in the order of deletion. Undelete reads it; Optimize deletes it.
#pragma once

#include <cstdint>

#include "store/store.h"

namespace discorb {

// Appends one offset (created when the file is absent) and flushes it to the disk. Either
// the four bytes are in the file when this returns Ok, or the file is as it was and the
// failing status is returned (also left in FileResult for the caller's report). Until the
// next index write the entry can be taken back (RevertToSavedCatalogue).
[[nodiscard]] FileStatus AppendDeletedPosition(Store& store, uint32_t position);

}  // namespace discorb
