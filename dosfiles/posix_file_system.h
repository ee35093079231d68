// The host file system of the real programs: thin POSIX calls with their errno results.
// Reads and writes loop until the whole count is moved (retrying interrupted calls); a write
// that cannot store everything fails with the count that reached the file. Every descriptor
// is opened close-on-exec. Handles are the file descriptors themselves.
//
// Relative paths are taken from a root directory: the current directory, or the one the
// file system was given. A program works on the folder it is told of through it, without
// changing its working directory, so that the other paths it was given keep their meaning.
#pragma once

#include <fcntl.h>

#include <string>

#include "dosfiles/file_system.h"

namespace discorb {

class PosixFileSystem : public FileSystem {
 public:
  // Paths from the current directory.
  PosixFileSystem() = default;
  // Paths from `root`, which stays the same directory even if it is renamed meanwhile. When
  // it cannot be opened, RootError() tells why, and no relative path can be reached.
  explicit PosixFileSystem(const std::string& root);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  // 0, or the errno of opening the root directory.
  int RootError() const { return root_error_; }

  int Create(const std::string& path, HostHandle* handle) override;
  int Open(const std::string& path, bool writable, HostHandle* handle) override;
  int Close(HostHandle handle) override;
  int Read(HostHandle handle, void* buffer, size_t count, size_t* done) override;
  int Write(HostHandle handle, const void* buffer, size_t count, size_t* done) override;
  int Seek(HostHandle handle, int64_t offset, int whence, int64_t* position) override;
  int Truncate(HostHandle handle, uint64_t length) override;
  int Sync(HostHandle handle) override;
  int StartSync(HostHandle handle) override;
  int Lock(HostHandle handle) override;
  int LockDirectory(const std::string& path, HostHandle* handle) override;
  // From /proc/locks and the holder's /proc/PID/comm (Linux).
  std::string DirectoryLockHolder(const std::string& path) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Stat(const std::string& path, HostFileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int SyncDirectory(const std::string& path) override;

 private:
  // The directory relative paths start from (AT_FDCWD: the current one).
  int root_ = AT_FDCWD;
  int root_error_ = 0;
};

}  // namespace discorb
