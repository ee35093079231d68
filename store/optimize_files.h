// Rewriting the data file without its dead space, so that no moment of it can lose the
// catalogue. The new data and index files are built beside the old ones under names of
// their own ("orb5.new", "orb5ndx.new") and flushed; the guarded swap (file_swap.h) then
// records that both are complete and puts them in place, the old files becoming the
// backups ("orb5.bak", "orb5ndx.bak"). A start of discorb that finds the swap's marker
// finishes it first, so a catalogue is always found whole. See store/FORMAT.md.
#pragma once

#include <vector>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/file_names.h"
#include "store/store.h"

namespace discorb {

enum class OptimizeResult {
  Done,          // the new files are in place; the old ones are the backups
  BackupFailed,  // a backup could not be made; the catalogue is as it was
  CreateFailed,  // the new data file could not be made or put in place; as it was
  WriteFailed,   // writing or flushing a new file failed (a full disk); as it was
};

// One rewrite between its steps: the new data file being filled, where each CD kept now
// starts in it (index order), and which index entries held no CD.
struct OptimizeRun {
  ScopedFile new_data;
  uint32_t end = 0;
  FileStatus write_status = Status::Ok;
  int kept = 0;
  std::string pending;  // records not yet written: they go in large writes
  std::vector<uint32_t> positions;  // of the CDs kept, in index order
  std::vector<int> dropped;          // index numbers of the entries dropped, ascending
};

// Deletes the backups of the last rewrite (a missing one is no error).
[[nodiscard]] FileStatus RemoveOldBackups(Store& store);
// Creates the new data file and takes the single-writer lock on it, which it keeps when it
// becomes "orb5.dat".
[[nodiscard]] FileStatus BeginOptimize(Store& store, OptimizeRun& run);
// Adds the current CD at the end of the new data file as the k-th CD of the index. A failed
// write is remembered; CompleteOptimize then gives up. An entry whose record held no CD (an
// empty artist: its offset pointed past the end or at nothing) is dropped, since such a
// record in the data file would end a later rebuild of the index there.
void AppendToNewDataFile(Store& store, OptimizeRun& run, int k);
// The same for a record given as its bytes (exactly those an encoding of it gives); empty
// bytes: no CD stood at the entry's offset, and it is dropped.
void AppendRecordToNewDataFile(Store& store, OptimizeRun& run, int k, std::string_view record);
// Flushes the new data file, writes the new index and swaps both in. On Done,
// DataFileHandle is the new data file (locked), Positions point into it and "deleted.dat" is
// gone; on any other result the files, the handle and the index are as before and the new
// files are removed (unless a rename could not be undone: then the next start finishes).
OptimizeResult CompleteOptimize(Store& store, OptimizeRun& run);
// Removes what BeginOptimize made, after a failure on the caller's side.
void AbandonOptimize(Store& store, OptimizeRun& run);

}  // namespace discorb
