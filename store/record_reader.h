// Reads the fields of records through a buffer: a few large reads instead of one read per
// field, with exactly the results that reading field by field gives (a field beyond the end
// of the file reads as empty, a field cut short keeps what the file delivered).
//
// The buffer is a FileWindow: a run of the file's bytes that grows by large reads as the
// fields need more. One window can serve many records visited in the order of their
// offsets, so that records lying close together cost no read of their own.
#pragma once

#include <memory>
#include <optional>

#include "store/counted_text.h"

namespace discorb {

class FileWindow {
 public:
  // The first read asks for `piece` bytes; each further read asks for twice as many as the
  // one before, up to `max_piece`.
  FileWindow(FileServices& files, FileHandle handle, size_t piece, size_t max_piece);
  // Prepares to read from `offset`: the bytes already held are kept when they reach it (or
  // lie less than a read before it, when the file is read on through the gap), else the
  // window starts there afresh (as after a failed read).
  void Begin(uint64_t offset);
  // How many of `wanted` bytes from `offset` (at or after the Begin offset) are available,
  // reading more until they all are or the file ends. The results of the last read are in
  // FileResult.
  size_t Available(uint64_t offset, size_t wanted);
  const char* At(uint64_t offset) const { return bytes_.get() + (offset - start_); }
  // The bytes from `offset` when `wanted` of them are held already, else nullptr: the
  // common case of a walk through the file, answered without a call.
  const char* Holding(uint64_t offset, size_t wanted) const {
    return offset >= start_ && offset - start_ <= size_ && size_ - (offset - start_) >= wanted
               ? At(offset)
               : nullptr;
  }
  // Positions the file at `offset`.
  void SeekTo(uint64_t offset);
  // Reads the whole file into the window in one read when it has at most `most` bytes, so
  // that records at any offset are then held without a further read; false when it is
  // larger or the read fails (the window then reads as before).
  bool HoldWhole(uint64_t most);

 private:
  void Restart(uint64_t offset);
  // The bytes held from `offset` (at or after start_) on.
  size_t Held(uint64_t offset) const;
  // Room for `size` bytes, keeping those held.
  void Reserve(size_t size);

  FileServices& files_;
  FileHandle handle_;
  size_t piece_;
  size_t max_piece_;
  // The file's bytes from start_ on: size_ of them, in a buffer of capacity_ (not cleared
  // before a read fills it).
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  uint64_t start_ = 0;
  uint64_t file_position_ = 0;  // where the file stands, so that a read needs no seek
  bool at_end_ = false;         // no more bytes after bytes_: the file ended, or a read failed
  bool failed_ = false;
};

class RecordReader {
 public:
  // Seeks to `offset`; the first read asks for `chunk` bytes (about what the caller needs).
  RecordReader(FileServices& files, FileHandle handle, uint32_t offset, size_t chunk);
  // Reads the record at `offset` through a window shared with other readers.
  RecordReader(FileServices& files, FileWindow& window, uint32_t offset);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  void ReadText(Text60& text);
  // Copies what the file delivers of `count` bytes; the rest of `into` is left alone.
  void ReadBytes(void* into, size_t count);
  // Positions the file just after the fields read, where the next record starts.
  void Finish();
  // How many bytes the fields read so far took, from the record's offset.
  size_t Consumed() const { return position_; }

 private:
  // Bytes available from the read position, reading more until `wanted` are or the file ends.
  size_t Available(size_t wanted) { return window_.Available(offset_ + position_, wanted); }

  FileServices& files_;
  std::optional<FileWindow> own_window_;
  FileWindow& window_;
  uint32_t offset_;
  size_t position_ = 0;
};

struct Store;
// Reads the fields of a CD record into the current CD (store.Cd, TrackCount,
// CommentLineCount) by the rules of ReadCdRecord: what the file does not deliver reads as
// empty.
void ReadCdFields(Store& store, RecordReader& reader);

}  // namespace discorb
