// Reads the fields of one record through a buffer: a few large reads instead of one read per
// field, with exactly the results that reading field by field gives (a field beyond the end
// of the file reads as empty, a field cut short keeps what the file delivered), and the file
// left positioned just after the last field read.
#pragma once

#include <string>

#include "store/counted_text.h"

namespace discorb {

class RecordReader {
 public:
  // Seeks to `offset`; the first read asks for `chunk` bytes (about what the caller needs).
  RecordReader(FileServices& files, FileHandle handle, uint32_t offset, size_t chunk);
  void ReadText(Text60& text);
  // Copies what the file delivers of `count` bytes; the rest of `into` is left alone.
  void ReadBytes(void* into, size_t count);
  // Positions the file just after the fields read, where the next record starts.
  void Finish();

 private:
  // Bytes available from the read position, reading more until `wanted` are or the file ends.
  size_t Available(size_t wanted);

  FileServices& files_;
  FileHandle handle_;
  uint32_t offset_;
  size_t chunk_;
  std::string buffer_;
  size_t position_ = 0;
  bool at_end_ = false;
};

}  // namespace discorb
