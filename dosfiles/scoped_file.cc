// The self-closing file: moving it hands the file on, so that exactly one object closes it.
#include "dosfiles/scoped_file.h"

#include <utility>

namespace discorb {

ScopedFile::ScopedFile(ScopedFile&& other) noexcept
    : files_(other.files_), handle_(std::exchange(other.handle_, NoFile)) {}

ScopedFile& ScopedFile::operator=(ScopedFile&& other) noexcept {
  if (this != &other) {
    static_cast<void>(Close());
    files_ = other.files_;
    handle_ = std::exchange(other.handle_, NoFile);
  }
  return *this;
}

FileStatus ScopedFile::Close() {
  if (handle_ == NoFile) return Status::Ok;
  const FileStatus status = CloseFile(*files_, std::exchange(handle_, NoFile));
  return status;
}

}  // namespace discorb
