// The version-4 CD record: the fields of a current record in the same order and encoding,
// except that a track entry has no lyrics flag (time, title and, on a various-artists CD,
// the artist).
//
// Old records are read through a block reader, so that a catalogue of thousands of CDs costs
// a few large reads instead of several small ones per field. A read past the end of the file
// delivers fewer bytes, exactly as a single read would; a read that fails (an I/O error, not
// the end of the file) is remembered so that the upgrade does not report success.
#pragma once

#include <cstdint>
#include <vector>

#include "dosfiles/file_services.h"
#include "store/records.h"

namespace discorb {

class OldDataReader {
 public:
  OldDataReader(FileServices& files, FileHandle handle);

  void Seek(uint32_t offset) { position_ = offset; }
  // Copies up to `count` bytes from the current position and moves past them; fewer at the
  // end of the file. Returns the count delivered.
  size_t Read(void* buffer, size_t count);
  // True once a read or seek of the file failed.
  bool Failed() const { return failed_; }

 private:
  // Makes the block hold the bytes at position_, if the file has any there.
  void Fill();

  FileServices& files_;
  FileHandle handle_;
  std::vector<uint8_t> block_;
  uint64_t block_start_ = 0;
  size_t block_length_ = 0;
  uint64_t position_ = 0;
  bool failed_ = false;
};

// Reads the old record at `offset` into `cd`, which is cleared first. An empty artist (or the
// end of the file) stops the reading: no CD is there. Every lyrics flag stays false.
void ReadOldCdRecord(OldDataReader& reader, uint32_t offset, CdRecord& cd);

}  // namespace discorb
