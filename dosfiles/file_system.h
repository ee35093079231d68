// The host file system, as the file services see it.
//
// Every catalogue file operation of both programs goes through this small interface, so
// that the real POSIX layer (posix_file_system.h) can be swapped in tests for an
// in-memory one (memory_file_system.h) that can also be told to fail. Results are errno
// values (0 = success); the file services turn them into DOS-style statuses.
//
// Paths here are host paths: the DOS-name mapping ("\" to "/", case-blind lookup of
// existing names) happens one level up, in dos_names.h, on top of ListDirectory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace discorb {

using HostHandle = int;

struct HostFileInfo {
  bool is_directory = false;
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since the epoch, local time is applied by the caller
  bool read_only = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the file or empties an existing one; opened for reading and writing.
  virtual int Create(const std::string& path, HostHandle* handle) = 0;
  // Opens an existing file, for reading only or for reading and writing.
  virtual int Open(const std::string& path, bool writable, HostHandle* handle) = 0;
  virtual int Close(HostHandle handle) = 0;
  // A short count at the end of the file is a success.
  virtual int Read(HostHandle handle, void* buffer, size_t count, size_t* done) = 0;
  // Writes everything or fails: a write that stores fewer bytes (disk full) returns ENOSPC,
  // with *done telling how many bytes did reach the file.
  virtual int Write(HostHandle handle, const void* buffer, size_t count, size_t* done) = 0;
  // whence: 0 from the start, 1 from the current position, 2 from the end.
  virtual int Seek(HostHandle handle, int64_t offset, int whence, int64_t* position) = 0;
  virtual int Truncate(HostHandle handle, uint64_t length) = 0;
  // Data reaches the disk (fdatasync).
  virtual int Sync(HostHandle handle) = 0;
  // Starts writing the file's data to the disk and returns without waiting; it makes
  // nothing durable by itself. Started for several files before their Syncs, the disk
  // writes them together (and a journalling file system can serve them with one commit).
  virtual int StartSync(HostHandle handle) = 0;
  // An exclusive advisory lock, not waited for: EWOULDBLOCK when another process holds it.
  virtual int Lock(HostHandle handle) = 0;
  // The same lock on a directory, through a handle of its own that Close lets go. A lock on
  // the directory is not moved by renames inside it, as a lock on a file's handle is.
  virtual int LockDirectory(const std::string& path, HostHandle* handle) = 0;
  // Who holds the lock of that directory, as "discorb-import (process 4321)", where the host
  // can tell; empty when it cannot (or nobody does).
  virtual std::string DirectoryLockHolder(const std::string& path) {
    static_cast<void>(path);
    return {};
  }
  virtual int Remove(const std::string& path) = 0;
  // Replaces `to` when it exists (POSIX rename semantics).
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Stat(const std::string& path, HostFileInfo* info) = 0;
  // The names in a directory ("." for the current one), without "." and "..".
  virtual int ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // Makes a directory (EEXIST when the name is taken).
  virtual int MakeDirectory(const std::string& path) = 0;
  // Removes an empty directory (ENOTEMPTY when anything is in it).
  virtual int RemoveDirectory(const std::string& path) = 0;
  // Makes sure a rename inside the directory survives a crash (fsync of the directory).
  virtual int SyncDirectory(const std::string& path) = 0;
};

}  // namespace discorb
