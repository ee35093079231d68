// The new catalogue files while the upgrade builds them. Both are written under temporary
// names in the current directory; Commit flushes both, then renames them to "orb5.dat" and
// "orb5ndx.dat", data file first. Until Commit succeeds an existing catalogue is untouched,
// and whatever was not committed is closed and removed when the object goes away.
//
// A read-only "orb5.dat" or "orb5ndx.dat" is not replaced (creating over it would fail), and
// neither is the data file of a discorb that has the catalogue open: an existing "orb5.dat"
// is locked for the whole run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosfiles/file_services.h"
#include "dosfiles/scoped_file.h"
#include "store/records.h"

namespace discorb {

class NewCatalogue {
 public:
  explicit NewCatalogue(FileServices& files) : files_(files) {}
  ~NewCatalogue();
  NewCatalogue(const NewCatalogue&) = delete;
  NewCatalogue& operator=(const NewCatalogue&) = delete;

  // Checks that an existing "orb5.dat" may be replaced and creates the temporary data file.
  bool CreateDataFile();
  // Adds the CD in the current layout (every lyrics flag as the CD holds it) and hands back
  // the offset where its record starts.
  bool AppendRecord(const CdRecord& cd, uint32_t* offset);
  // The same for a record already encoded in the current layout.
  bool AppendEncodedRecord(std::string_view record, uint32_t* offset);
  // Writes everything appended and starts its way to the disk; the file stays open.
  bool FinishDataFile();
  // Writes the complete temporary index file: "orb5", colour scheme 2, the count (negated
  // when ordered by title) and the offsets; started to the disk and left open.
  bool WriteIndexFile(const std::vector<uint32_t>& offsets, bool sorted_by_artist);

  enum class CommitResult { Done, DataNotReplaced, IndexNotFlushed, IndexNotReplaced, DeletedFileKept };
  // Flushes both temporary files to the disk and closes them (DataNotReplaced or
  // IndexNotFlushed when that fails, with nothing renamed), then gives them their real names; "deleted.dat", whose offsets belong to the
  // data file replaced, goes (or, where it cannot be removed, is emptied: undelete finds
  // nothing in an empty file; DeletedFileKept when neither works, once the index is in
  // place). When the index cannot take its name after the data file did, the old index is
  // removed, so that discorb rebuilds the index from the new data file instead of reading
  // old offsets into it.
  CommitResult Commit();

 private:
  bool WritePending();
  bool FlushAndClose(ScopedFile& file);
  void Abandon();
  // Removes "deleted.dat", or empties it; false when it still holds offsets.
  bool RemoveDeletedFile();

  FileServices& files_;
  ScopedFile existing_data_;  // "orb5.dat" as found, held locked
  ScopedFile data_;
  ScopedFile index_;
  bool data_exists_ = false;   // the temporary data file
  bool index_exists_ = false;  // the temporary index file
  std::string pending_;        // appended bytes not yet written
  uint64_t written_ = 0;
};

}  // namespace discorb
