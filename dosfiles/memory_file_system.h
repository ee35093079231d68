// An in-memory file system for tests: files and directories held in maps, with the same
// errno results as the POSIX layer, plus what a test needs to provoke and observe trouble.
//
// - Faults: a write budget (a full disk: the write that crosses it stores what fits and
//   fails with ENOSPC, later writes store nothing), and one-shot or lasting failures of a
//   named operation, optionally only for one path.
// - Crashes: each file remembers its contents as of its last Sync, and each directory its
//   entries as of its last SyncDirectory. DropUnsyncedData returns to that durable state, as
//   a power cut would, and closes every handle.
// - Observation: a log of every change made to the files (create, write, truncate, remove,
//   rename) and of every sync, in order, so that a test can assert that a failed operation
//   touched nothing.
// - Locks: Lock and LockDirectory work per handle like flock; a second handle on the same
//   file or directory gets EWOULDBLOCK, and HoldForeignLock plays another process holding
//   the lock.
//
// Paths are relative to the root "."; "a/b" is "b" inside directory "a". A leading "./",
// repeated or trailing "/" and "." components are ignored. Directories must exist for the
// files in them (ENOENT), and a file used as a directory gives ENOTDIR.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dosfiles/file_system.h"

namespace discorb {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // --- Setting up (durable at once, not logged) ---
  void AddFile(const std::string& path, std::string bytes);
  // Adds the directory and any missing parents.
  void AddDirectory(const std::string& path);
  // A read-only file cannot be opened for writing, created over, removed or replaced by a
  // rename (EACCES). A read-only directory refuses every change of its entries (EACCES).
  void SetReadOnly(const std::string& path, bool read_only);
  // The modification time given to files changed from now on.
  void SetClock(int64_t seconds_since_epoch) { clock_ = seconds_since_epoch; }

  // --- Looking at the files ---
  bool Exists(const std::string& path) const;  // file or directory
  std::string Contents(const std::string& path) const;  // "" when absent
  std::vector<std::string> Paths() const;  // files only, sorted
  // Changes in order, e.g. "create orb5ndx.tmp", "write orb5.dat 120 45" (offset, bytes
  // stored), "truncate orb5.dat 120", "remove x", "rename a b", "sync orb5.dat", "syncdir .".
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int OpenHandleCount() const { return static_cast<int>(handles_.size()); }
  // How often the directory `path` was listed, for a test of how many listings a lookup costs.
  int ListingsOf(const std::string& path) const;

  // --- Faults ---
  // Writes may store `bytes` more bytes in all; then the disk is full.
  void FailWritesAfter(uint64_t bytes) { write_budget_ = bytes; }
  // The next call of `op` ("open", "create", "close", "read", "write", "seek", "truncate",
  // "sync", "lock", "lockdir", "remove", "rename", "stat", "list", "mkdir", "rmdir",
  // "syncdir") fails with `error`;
  // with a path, only a call on that path (for handle operations: the handle's file; for
  // rename: either name) counts.
  void FailNext(const std::string& op, int error, const std::string& path = "");
  // As FailNext, but every such call fails until ClearFaults.
  void FailAlways(const std::string& op, int error, const std::string& path = "");
  void ClearFaults();
  // Another process holds (or no longer holds) the lock of that file or directory; for a
  // directory, `holder` is what DirectoryLockHolder then tells.
  void HoldForeignLock(const std::string& path, bool held = true, const std::string& holder = "");
  // Locks as a network file system gives them (NFS): only a file open for writing can be
  // locked, and no directory (EBADF).
  void LockOnlyFilesOpenForWriting() { locks_need_writing_ = true; }

  // --- Crash ---
  // Forgets everything not yet synced: file data written since the file's last Sync and
  // directory changes (creations, removals, renames) since the directory's last
  // SyncDirectory. Every handle is closed.
  void DropUnsyncedData();
  // A process killed: every handle is closed and every lock let go, without a log entry;
  // what was written stays.
  void CloseAllHandles();

  // --- FileSystem ---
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
  std::string DirectoryLockHolder(const std::string& path) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Stat(const std::string& path, HostFileInfo* info) override;
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override;
  int MakeDirectory(const std::string& path) override;
  int RemoveDirectory(const std::string& path) override;
  int SyncDirectory(const std::string& path) override;

 private:
  struct Node {
    std::string data;
    std::string synced;  // the contents as of the last Sync
    bool read_only = false;
    bool foreign_lock = false;
    HostHandle locked_by = -1;
    int64_t mtime = 0;
  };
  struct OpenFile {
    std::shared_ptr<Node> node;
    std::string path;
    uint64_t position = 0;
    bool writable = false;
  };
  struct Fault {
    std::string op;
    std::string path;
    int error = 0;
    bool lasting = false;
  };
  using Files = std::map<std::string, std::shared_ptr<Node>>;

  static std::string Normalize(const std::string& path);
  static std::string ParentOf(const std::string& normalized);
  // 0 when the directory holding `normalized` exists, else ENOENT or ENOTDIR.
  int CheckParent(const std::string& normalized) const;
  bool IsDirectory(const std::string& normalized) const;
  bool DirectoryReadOnly(const std::string& normalized) const;
  std::shared_ptr<Node> FindFile(const std::string& normalized) const;
  OpenFile* FindHandle(HostHandle handle);
  // The injected error for this call, or 0.
  int TakeFault(const std::string& op, const std::string& path = "",
                const std::string& other_path = "");
  // For operations on a file by name: the normalized path, after the injected fault, a
  // directory (EISDIR) and a missing or non-directory parent are ruled out.
  int FileNamed(const std::string& op, const std::string& path, std::string* normalized);
  void Record(std::string entry) { log_.push_back(std::move(entry)); }

  Files files_;
  Files durable_files_;  // the directory entries as of the last SyncDirectory
  std::set<std::string> directories_;
  std::set<std::string> read_only_directories_;
  std::map<HostHandle, OpenFile> handles_;
  // Directory locks: the handle holding each, and those another process holds.
  std::map<std::string, HostHandle> directory_locks_;
  std::map<std::string, std::string> foreign_directory_locks_;  // and their holders
  HostHandle next_handle_ = 3;
  std::optional<uint64_t> write_budget_;
  bool locks_need_writing_ = false;
  std::vector<Fault> faults_;
  std::vector<std::string> log_;
  std::map<std::string, int> listings_;
  int64_t clock_ = 1700000000;  // 2023-11-14
};

}  // namespace discorb
