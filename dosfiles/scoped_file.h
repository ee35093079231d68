// A file opened through the file services that closes itself, as LevelDB's file objects do:
// when it goes out of scope, when it is given another file, or when it is closed on purpose.
// A function's paths are then about its work, not about who closes what.
//
// Close is for a file that was written: its close may be the first to tell of a write that
// did not reach the disk, so the caller asks for that status and acts on it. A file only read
// is simply let go. The handle converts to the FileHandle that the reads and writes take.
#pragma once

#include "dosfiles/file_services.h"

namespace discorb {

class ScopedFile {
 public:
  ScopedFile() = default;
  // Takes over `handle` of `files` (NoFile for none).
  ScopedFile(FileServices& files, FileHandle handle) : files_(&files), handle_(handle) {}
  ScopedFile(ScopedFile&& other) noexcept;
  ScopedFile& operator=(ScopedFile&& other) noexcept;
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  // A file only read loses nothing when it is closed: the status is not wanted.
  ~ScopedFile() { static_cast<void>(Close()); }

  operator FileHandle() const { return handle_; }
  bool IsOpen() const { return handle_ != NoFile; }
  // Closes the file now; the close's status (Ok when no file was open).
  [[nodiscard]] FileStatus Close();

 private:
  FileServices* files_ = nullptr;
  FileHandle handle_ = NoFile;
};

// A ScopedFile closes itself; closing its handle as well would close it twice.
FileStatus CloseFile(FileServices& files, const ScopedFile& file) = delete;

}  // namespace discorb
