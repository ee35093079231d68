// The version-4 CD record: the fields of a current record in the same order and encoding,
// except that a track entry has no lyrics flag (time, title and, on a various-artists CD,
// the artist).
//
// Old records are read through a block reader, so that a catalogue of thousands of CDs costs
// a few large reads instead of several small ones per field; a plain record (below) is even
// converted straight from the reader's bytes. A read past the end of the file
// delivers fewer bytes, exactly as a single read would; a read that fails (an I/O error, not
// the end of the file) is remembered so that the upgrade does not report success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dosfiles/file_services.h"
#include "store/records.h"

namespace discorb {

class OldDataReader {
 public:
  // A file up to `whole_file_limit` bytes is read whole, in one go: the index visits the
  // records in artist order, which jumps all over the file. A larger file (only a damaged
  // catalogue is that large) is read in aligned blocks of `block_size` as it is visited.
  static constexpr uint64_t WholeFileLimit = 64 * 1024 * 1024;
  static constexpr size_t BlockSize = 16 * 1024;
  OldDataReader(FileServices& files, FileHandle handle, uint64_t whole_file_limit = WholeFileLimit,
                size_t block_size = BlockSize);

  void Seek(uint32_t offset) { position_ = offset; }
  // Copies up to `count` bytes from the current position and moves past them; fewer at the
  // end of the file. Returns the count delivered.
  size_t Read(void* buffer, size_t count);
  // The bytes from `offset` to the end of the block that holds it (to the end of the file
  // when it is read whole); empty when the file has none there or a read failed.
  std::string_view HeldFrom(uint32_t offset);
  // Asks the processor to fetch the first bytes at `offset` into its cache, when they are
  // held: the index visits the records in no order, and each would otherwise begin with a
  // wait for memory.
  void Prefetch(uint32_t offset) const {
    if (Holds(offset)) __builtin_prefetch(block_.get() + (offset - block_start_));
  }
  // True once a read or seek of the file failed.
  bool Failed() const { return failed_; }

 private:
  // Makes the block hold the aligned block around position_, if the file has bytes there.
  void Fill();
  bool Holds(uint64_t at) const { return at >= block_start_ && at < block_start_ + block_length_; }

  FileServices& files_;
  FileHandle handle_;
  std::unique_ptr<uint8_t[]> block_;  // not cleared: a read fills it
  size_t block_size_ = 0;
  uint64_t block_start_ = 0;
  size_t block_length_ = 0;
  uint64_t position_ = 0;
  bool failed_ = false;
};

// The upgrade's current CD, read from old records. Clearing it before each record touches
// only the track slots the previous record used (the slots after them are still clear),
// which keeps a catalogue of thousands of CDs quick; the result is always exactly a cleared
// record filled with what was read.
class OldRecordReader {
 public:
  explicit OldRecordReader(OldDataReader& data);

  // Reads the old record at `offset` into the current CD, which is cleared first. An empty
  // artist (or the end of the file) stops the reading: no CD is there. Every lyrics flag
  // stays false.
  const CdRecord& ReadOldCdRecord(uint32_t offset);

 private:
  void ClearCurrentCd();

  OldDataReader& data_;
  std::unique_ptr<CdRecord> cd_;
  int used_slots_ = 0;  // track slots changed by the last read, the terminator's included
};

// An old record is plain when every text in it is at most 60 characters long, its artist
// is not empty and the record lies whole within `bytes` (the bytes from its start on): every
// record the old program wrote. The new layout of a plain record is its own bytes with a
// lyrics flag (0) after each track entry, exactly what reading it field by field and
// encoding it again gives, so it is converted without either. Appends that layout to `out`
// and returns true; false, with `out` as it was, for any other record.
bool AppendPlainRecord(std::string_view bytes, std::string& out);

}  // namespace discorb
