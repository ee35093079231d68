// The new catalogue files while the upgrade builds them. Both are written beside the
// catalogue under the names of new files ("orb5.new", "orb5ndx.new"); Commit flushes both and
// hands them to the guarded swap (store/file_swap.h), the same that Optimize uses, which
// records the intent in its marker and renames them to "orb5.dat" and "orb5ndx.dat", the
// files there before taking the names the caller keeps them under. Until the marker is on the
// disk an existing catalogue is untouched; after it, a start of discorb finishes the swap.
// Whatever was not handed over is closed and removed when the object goes away.
//
// A read-only "orb5.dat" or "orb5ndx.dat" is not replaced, and neither is the data file of a
// discorb that has it open and locked: an existing "orb5.dat" is locked for the whole run
// (beside the catalogue's lock on the directory, which the caller holds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfiles/file_services.h"
#include "dosfiles/scoped_file.h"
#include "store/file_swap.h"
#include "store/records.h"

namespace discorb {

class NewCatalogue {
 public:
  explicit NewCatalogue(FileServices& files) : files_(files) {}
  ~NewCatalogue();
  NewCatalogue(const NewCatalogue&) = delete;
  NewCatalogue& operator=(const NewCatalogue&) = delete;

  enum class CreateResult { Created, Locked, Failed };
  // Checks that an existing "orb5.dat" may be replaced (Locked: another program holds its
  // lock; Failed: it or the index is read-only) and creates the new data file (else Failed).
  CreateResult CreateDataFile();
  // Adds the CD in the current layout (every lyrics flag as the CD holds it) and hands back
  // the offset where its record starts.
  bool AppendRecord(const CdRecord& cd, uint32_t* offset);
  // The same for a record already encoded in the current layout.
  bool AppendEncodedRecord(std::string_view record, uint32_t* offset);
  // Writes everything appended and starts its way to the disk; the file stays open.
  bool FinishDataFile();
  // Writes the complete new index file: "orb5", colour scheme 2, the count (negated when
  // ordered by title) and the offsets; started to the disk and left open.
  bool WriteIndexFile(const std::vector<uint32_t>& offsets, bool sorted_by_artist);

  enum class CommitResult {
    Done,
    DataNotWritten,   // the data file could not be flushed; nothing renamed
    IndexNotWritten,  // the index could not be flushed; nothing renamed
    NotReplaced,      // the swap could not record or do its renames; as it was
    DeletedFileKept,  // done, but "deleted.dat" could be neither removed nor emptied
  };
  // Flushes and closes both new files, then swaps them in; the files standing under the
  // catalogue's names take the names `kept`. With `discard_existing`, files standing there
  // hold no CD (an empty data file, an index without offsets) and are removed instead.
  CommitResult Commit(const KeptNames& kept, bool discard_existing);

 private:
  bool WritePending();
  bool FlushAndClose(ScopedFile& file);
  void Abandon();

  FileServices& files_;
  ScopedFile existing_data_;  // "orb5.dat" as found, held locked
  ScopedFile data_;
  ScopedFile index_;
  bool data_exists_ = false;   // the new data file, not yet handed to the swap
  bool index_exists_ = false;  // the new index file, likewise
  std::string pending_;        // appended bytes not yet written
  uint64_t written_ = 0;
};

}  // namespace discorb
