// Counted texts read and written through the file services; each text is one write, so a
// full disk cannot leave a length byte whose characters never follow it half-way.
#include "store/counted_text.h"

#include <cstring>

namespace discorb {

void StoreText60(Text60& text, uint8_t length, const char* chars, size_t delivered) {
  if (length == 0) {
    text.Length = 0;
    text.Chars.fill('\0');
    return;
  }
  // A length above 60 only occurs in a damaged file: the first 60 characters are kept.
  size_t kept = length < Text60Capacity ? length : Text60Capacity;
  if (delivered > 0) std::memcpy(text.Chars.data(), chars, delivered < kept ? delivered : kept);
  text.Length = static_cast<int16_t>(kept);  // as stored, whatever the file delivered
}

void ReadText60(FileServices& files, FileHandle handle, Text60& text) {
  uint8_t length = 0;
  size_t done = 0;
  files.FileResult = ReadFile(files, handle, &length, 1, &done);
  files.BytesRead = static_cast<uint32_t>(done);
  if (done != 1 || length == 0) {
    StoreText60(text, 0, nullptr, 0);
    return;
  }
  char chars[255];
  files.FileResult = ReadFile(files, handle, chars, length, &done);
  files.BytesRead = static_cast<uint32_t>(done);
  // Characters beyond the 60 kept have been read past, so the next field starts after them.
  StoreText60(text, length, chars, done);
}

void WriteText60(FileServices& files, FileHandle handle, const Text60& text) {
  int length = text.Length < 0 ? 0 : (text.Length > Text60Capacity ? Text60Capacity : text.Length);
  char bytes[1 + Text60Capacity];
  bytes[0] = static_cast<char>(length);
  for (int i = 0; i < length; ++i) bytes[1 + i] = text.Chars[static_cast<size_t>(i)];
  size_t done = 0;
  files.FileResult = WriteFile(files, handle, bytes, static_cast<size_t>(length) + 1, &done);
  files.BytesWritten = static_cast<uint32_t>(done);
}

}  // namespace discorb
