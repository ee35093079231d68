// The in-memory file system: a map from normalized path to file node for the live
// directory entries, a second map for the entries as they stand on the "disk" (after the
// last SyncDirectory), and per node the live data and the data as of the last Sync. Handles
// point at nodes, so a removed or renamed file stays usable through a handle already open,
// as on POSIX.
#include "dosfiles/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace discorb {

// Keeps files and directories in memory and plays out the errors, locks and crashes of a real
// disk. A typical operation finds its path or handle, asks TakeFault for a planned error and only
// then changes the maps or the node. Writes alter a node's live data, Sync copies that data to the
// synced copy, and SyncDirectory makes the directory's current names durable. DropUnsyncedData
// plays the crash: a newly created file comes through with its contents only if both calls were
// made, in either order.
MemoryFileSystem::MemoryFileSystem() = default;
MemoryFileSystem::~MemoryFileSystem() = default;

// Gives the spellings of one path a single map key: "/a/./b//../c/" becomes "a/c". A leading slash
// is dropped, ".." at the top stays at the top, and an empty path becomes ".". Methods taking a
// `normalized` name rely on this form.
std::string MemoryFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = slash + 1;
  }
  if (parts.empty()) return ".";
  std::string result = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) result += "/" + parts[i];
  return result;
}

// "a/b" gives "a", while "a" and "." both give ".", so a walk up through the parents has to stop
// at "." itself.
std::string MemoryFileSystem::ParentOf(const std::string& normalized) {
  size_t slash = normalized.rfind('/');
  return slash == std::string::npos ? "." : normalized.substr(0, slash);
}

// The root "." counts as a directory without an entry in directories_, so it is there from the
// start.
bool MemoryFileSystem::IsDirectory(const std::string& normalized) const {
  return normalized == "." || directories_.count(normalized) > 0;
}

// Asks about the directory holding the name, not the name itself. The mark stops entries from
// being made, removed or renamed, but an existing file inside can still be emptied or written.
bool MemoryFileSystem::DirectoryReadOnly(const std::string& normalized) const {
  return read_only_directories_.count(ParentOf(normalized)) > 0;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::FindFile(
    const std::string& normalized) const {
  auto it = files_.find(normalized);
  return it == files_.end() ? nullptr : it->second;
}

int MemoryFileSystem::CheckParent(const std::string& normalized) const {
  std::string parent = ParentOf(normalized);
  if (parent == ".") return 0;
  // Walk the prefixes so that a file standing where a directory should be is ENOTDIR.
  size_t end = 0;
  // For "a/b/f" the prefixes tested are "a" and then "a/b", where find gives npos and substr takes
  // the whole parent.
  while (end != std::string::npos) {
    end = parent.find('/', end + 1);
    std::string prefix = parent.substr(0, end);
    if (files_.count(prefix)) return ENOTDIR;
    if (!directories_.count(prefix)) return ENOENT;
  }
  return 0;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::FindHandle(HostHandle handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

int MemoryFileSystem::TakeFault(const std::string& op, const std::string& path,
                                const std::string& other_path) {
  // The first matching fault in the order they were planned is taken. An empty fault path matches
  // any path, and other_path lets a rename fail by its source or its target.
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (!it->path.empty() && it->path != path && it->path != other_path) continue;
    // Copied first, because erasing a one-time fault destroys the entry it is read from.
    int error = it->error;
    if (!it->lasting) faults_.erase(it);
    return error;
  }
  return 0;
}

// --- Setting up ---

void MemoryFileSystem::AddDirectory(const std::string& path) {
  std::string normalized = Normalize(path);
  // Inserts the ancestors too: "x/y/z" adds "x/y/z", "x/y" and "x", which CheckParent expects to
  // find.
  for (std::string dir = normalized; dir != "."; dir = ParentOf(dir)) directories_.insert(dir);
}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes) {
  std::string normalized = Normalize(path);
  AddDirectory(ParentOf(normalized));
  auto node = std::make_shared<Node>();
  node->data = std::move(bytes);
  // A file set up here counts as already on the disk, in contents and in name, so it survives
  // DropUnsyncedData without any sync.
  node->synced = node->data;
  node->mtime = clock_;
  files_[normalized] = node;
  durable_files_[normalized] = node;
}

void MemoryFileSystem::SetReadOnly(const std::string& path, bool read_only) {
  std::string normalized = Normalize(path);
  // A file's mark sits on its node and follows a rename. Any other name is taken for a directory,
  // whether it exists or not, so a file has to be added before it is marked.
  if (auto node = FindFile(normalized)) {
    node->read_only = read_only;
  } else if (read_only) {
    read_only_directories_.insert(normalized);
  } else {
    read_only_directories_.erase(normalized);
  }
}

// --- Looking ---

bool MemoryFileSystem::Exists(const std::string& path) const {
  std::string normalized = Normalize(path);
  return IsDirectory(normalized) || files_.count(normalized) > 0;
}

std::string MemoryFileSystem::Contents(const std::string& path) const {
  auto node = FindFile(Normalize(path));
  return node ? node->data : std::string();
}

std::vector<std::string> MemoryFileSystem::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, node] : files_) paths.push_back(path);
  return paths;  // std::map keeps them sorted
}

// --- Faults and crashes ---

void MemoryFileSystem::FailNext(const std::string& op, int error, const std::string& path) {
  // An empty path is kept empty to mean any path; Normalize would turn it into ".", which matches
  // the root alone.
  faults_.push_back({op, path.empty() ? "" : Normalize(path), error, false});
}

void MemoryFileSystem::FailAlways(const std::string& op, int error, const std::string& path) {
  faults_.push_back({op, path.empty() ? "" : Normalize(path), error, true});
}

void MemoryFileSystem::ClearFaults() {
  faults_.clear();
  // The write budget acts as a planned fault too, a disk with limited room, so it is lifted along
  // with the others.
  write_budget_.reset();
}

void MemoryFileSystem::HoldForeignLock(const std::string& path, bool held,
                                       const std::string& holder) {
  const std::string normalized = Normalize(path);
  // On a file the foreign lock is a flag on the node and `holder` goes unused; for a directory it
  // is kept by path, with the holder that DirectoryLockHolder hands back.
  if (auto node = FindFile(normalized)) {
    node->foreign_lock = held;
  } else if (held) {
    foreign_directory_locks_[normalized] = holder;
  } else {
    foreign_directory_locks_.erase(normalized);
  }
}

void MemoryFileSystem::CloseAllHandles() {
  for (auto& [handle, file] : handles_) {
    // The lock is noted on the node, which outlives the handle; left there, it would make later
    // Lock calls return EWOULDBLOCK.
    if (file.node->locked_by == handle) file.node->locked_by = -1;
  }
  handles_.clear();
  directory_locks_.clear();
}

void MemoryFileSystem::DropUnsyncedData() {
  handles_.clear();
  directory_locks_.clear();
  // Names go back first, then the contents of the nodes they lead to. A file renamed since the
  // last SyncDirectory has its old name again, and one emptied by Create but not synced has its
  // old bytes. Directories made or removed are not rolled back.
  files_ = durable_files_;
  for (auto& [path, node] : files_) {
    node->data = node->synced;
    node->locked_by = -1;
  }
}

// --- FileSystem ---

int MemoryFileSystem::FileNamed(const std::string& op, const std::string& path,
                                std::string* normalized) {
  *normalized = Normalize(path);
  // Shared by Create, Open and Remove. Zero means only that a file could stand under this name;
  // the caller still has to look whether one does.
  if (int error = TakeFault(op, *normalized)) return error;
  if (IsDirectory(*normalized)) return EISDIR;
  return CheckParent(*normalized);
}

int MemoryFileSystem::Create(const std::string& path, HostHandle* handle) {
  std::string normalized;
  if (int error = FileNamed("create", path, &normalized)) return error;
  auto node = FindFile(normalized);
  if (node) {
    if (node->read_only) return EACCES;
    // The node is kept, so handles already open on it see the file empty too, while its synced
    // copy holds the old bytes until Sync.
    node->data.clear();
  } else {
    // Only a new name changes the directory, so its read-only mark is not asked about for an
    // existing file.
    if (DirectoryReadOnly(normalized)) return EACCES;
    node = std::make_shared<Node>();
    files_[normalized] = node;
  }
  node->mtime = clock_;
  Record("create " + normalized);
  *handle = next_handle_++;
  // The handle keeps this path even when the file is renamed, so its later faults and records go
  // by the name it was opened under.
  handles_[*handle] = OpenFile{node, normalized, 0, true};
  return 0;
}

int MemoryFileSystem::Open(const std::string& path, bool writable, HostHandle* handle) {
  std::string normalized;
  if (int error = FileNamed("open", path, &normalized)) return error;
  auto node = FindFile(normalized);
  if (!node) return ENOENT;
  if (writable && node->read_only) return EACCES;
  *handle = next_handle_++;
  handles_[*handle] = OpenFile{node, normalized, 0, writable};
  return 0;
}

int MemoryFileSystem::Close(HostHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  // The fault is held back instead of returned at once, so that the locks and the handle are still
  // let go.
  int error = TakeFault("close", file->path);
  if (file->node->locked_by == handle) file->node->locked_by = -1;
  if (auto lock = directory_locks_.find(file->path);
      lock != directory_locks_.end() && lock->second == handle) {
    directory_locks_.erase(lock);
  }
  handles_.erase(handle);
  return error;  // as with close(2), the handle is gone even when the close reports an error
}

int MemoryFileSystem::Read(HostHandle handle, void* buffer, size_t count, size_t* done) {
  *done = 0;
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  if (int error = TakeFault("read", file->path)) return error;
  const std::string& data = file->node->data;
  // A position at or past the end is a success with *done 0. Without this test the subtraction
  // below could wrap around.
  if (file->position >= data.size()) return 0;
  size_t n = std::min<uint64_t>(count, data.size() - file->position);
  std::memcpy(buffer, data.data() + file->position, n);
  file->position += n;
  *done = n;
  return 0;
}

int MemoryFileSystem::Write(HostHandle handle, const void* buffer, size_t count, size_t* done) {
  *done = 0;
  OpenFile* file = FindHandle(handle);
  if (!file || !file->writable) return EBADF;
  if (int error = TakeFault("write", file->path)) return error;
  size_t n = count;
  // With a budget of 3 and a count of 5, three bytes are stored, the budget drops to 0 and the
  // result is ENOSPC with *done 3. The budget is shared by the writes to all files.
  if (write_budget_) n = std::min<uint64_t>(n, *write_budget_);
  if (n > 0) {
    std::string& data = file->node->data;
    // A write beyond the end fills the gap with zeros: 4 bytes of data, position 10 and n 3 give
    // 13 bytes, of which 4 to 9 are zero.
    if (data.size() < file->position + n) data.resize(file->position + n, '\0');
    std::memcpy(data.data() + file->position, buffer, n);
    Record("write " + file->path + " " + std::to_string(file->position) + " " +
           std::to_string(n));
    file->position += n;
    file->node->mtime = clock_;
    if (write_budget_) *write_budget_ -= n;
  }
  *done = n;
  return n < count ? ENOSPC : 0;
}

int MemoryFileSystem::Seek(HostHandle handle, int64_t offset, int whence, int64_t* position) {
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  if (int error = TakeFault("seek", file->path)) return error;
  int64_t base = 0;
  if (whence == 1) {
    base = static_cast<int64_t>(file->position);
  } else if (whence == 2) {
    base = static_cast<int64_t>(file->node->data.size());
  } else if (whence != 0) {
    return EINVAL;
  }
  // Refuses a position before the start and leaves the old one in place: from the end of 10 bytes,
  // -4 gives 6 and -11 gives EINVAL. Going past the end is allowed.
  if (offset < -base) return EINVAL;
  file->position = static_cast<uint64_t>(base + offset);
  *position = base + offset;
  return 0;
}

int MemoryFileSystem::Truncate(HostHandle handle, uint64_t length) {
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  if (!file->writable) return EINVAL;
  if (int error = TakeFault("truncate", file->path)) return error;
  // Cuts or grows the file, new bytes being zero. Positions of open handles stay, even beyond the
  // new end.
  file->node->data.resize(length, '\0');
  file->node->mtime = clock_;
  Record("truncate " + file->path + " " + std::to_string(length));
  return 0;
}

int MemoryFileSystem::Sync(HostHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  if (int error = TakeFault("sync", file->path)) return error;
  // Copies the whole node's data, including what was written through other handles. The name is a
  // separate matter, left to SyncDirectory.
  file->node->synced = file->node->data;
  Record("sync " + file->path);
  return 0;
}

// Nothing is durable before Sync, so there is nothing to start.
int MemoryFileSystem::StartSync(HostHandle handle) { return FindHandle(handle) ? 0 : EBADF; }

int MemoryFileSystem::Lock(HostHandle handle) {
  OpenFile* file = FindHandle(handle);
  if (!file) return EBADF;
  if (int error = TakeFault("lock", file->path)) return error;
  if (locks_need_writing_ && !file->writable) return EBADF;
  Node& node = *file->node;
  // Locking again through the same handle succeeds, but a second handle on the same file is
  // refused like a foreign process.
  if (node.foreign_lock || (node.locked_by != -1 && node.locked_by != handle)) {
    return EWOULDBLOCK;
  }
  node.locked_by = handle;
  return 0;
}

int MemoryFileSystem::LockDirectory(const std::string& path, HostHandle* handle) {
  const std::string normalized = Normalize(path);
  if (int error = TakeFault("lockdir", normalized)) return error;
  // A directory's handle is not writable, so where locks need writing none can be had on a
  // directory.
  if (locks_need_writing_) return EBADF;
  if (files_.count(normalized)) return ENOTDIR;
  if (!IsDirectory(normalized)) {
    const int error = CheckParent(normalized);
    return error ? error : ENOENT;
  }
  // Locks are kept by the directory's path, so a second request fails even from this same object,
  // until Close lets the first handle go.
  if (foreign_directory_locks_.count(normalized) || directory_locks_.count(normalized)) {
    return EWOULDBLOCK;
  }
  *handle = next_handle_++;
  // The handle reads nothing: a directory has no data of its own here.
  handles_[*handle] = OpenFile{std::make_shared<Node>(), normalized, 0, false};
  directory_locks_[normalized] = *handle;
  return 0;
}

std::string MemoryFileSystem::DirectoryLockHolder(const std::string& path) {
  // Knows only the holders given to HoldForeignLock; a lock taken through LockDirectory yields an
  // empty string.
  const auto foreign = foreign_directory_locks_.find(Normalize(path));
  return foreign == foreign_directory_locks_.end() ? std::string() : foreign->second;
}

int MemoryFileSystem::Remove(const std::string& path) {
  std::string normalized;
  if (int error = FileNamed("remove", path, &normalized)) return error;
  auto node = FindFile(normalized);
  if (!node) return ENOENT;
  if (node->read_only || DirectoryReadOnly(normalized)) return EACCES;
  // Only the live name goes. Open handles still share the node, and the durable name stays until
  // SyncDirectory, so a crash before that brings the file back.
  files_.erase(normalized);
  Record("remove " + normalized);
  return 0;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string source = Normalize(from);
  std::string target = Normalize(to);
  if (int error = TakeFault("rename", source, target)) return error;
  if (int error = CheckParent(source)) return error;
  if (int error = CheckParent(target)) return error;
  if (IsDirectory(source) || IsDirectory(target)) return EISDIR;  // files only
  auto node = FindFile(source);
  if (!node) return ENOENT;
  // Tested after the lookup, so renaming a missing file to itself is still ENOENT.
  if (source == target) return 0;
  auto replaced = FindFile(target);
  if (replaced && replaced->read_only) return EACCES;
  if (DirectoryReadOnly(source) || DirectoryReadOnly(target)) return EACCES;
  files_.erase(source);
  // The node itself moves, taking its data, its read-only mark and any lock along. A replaced node
  // lives on only through open handles and, until SyncDirectory, its durable name.
  files_[target] = node;
  Record("rename " + source + " " + target);
  return 0;
}

int MemoryFileSystem::Stat(const std::string& path, HostFileInfo* info) {
  std::string normalized = Normalize(path);
  if (int error = TakeFault("stat", normalized)) return error;
  *info = HostFileInfo{};
  // By now *info is blank, so a failure from here on leaves default values in it, not those of an
  // earlier call.
  if (int error = CheckParent(normalized)) return error;
  if (IsDirectory(normalized)) {
    info->is_directory = true;
    info->read_only = read_only_directories_.count(normalized) > 0;
    return 0;
  }
  auto node = FindFile(normalized);
  if (!node) return ENOENT;
  info->size = node->data.size();
  info->mtime = node->mtime;
  info->read_only = node->read_only;
  return 0;
}

int MemoryFileSystem::ListingsOf(const std::string& path) const {
  const auto found = listings_.find(Normalize(path));
  return found == listings_.end() ? 0 : found->second;
}

int MemoryFileSystem::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  std::string normalized = Normalize(path);
  if (int error = TakeFault("list", normalized)) return error;
  // Counted before the checks below, so a listing that ends in ENOTDIR or ENOENT counts as well,
  // while one stopped by a fault does not.
  ++listings_[normalized];
  names->clear();
  if (files_.count(normalized)) return ENOTDIR;
  if (!IsDirectory(normalized)) {
    int error = CheckParent(normalized);
    return error ? error : ENOENT;
  }
  // The paths are sorted, so the directory's own lie together, and each subdirectory's
  // paths after them are passed over in one step, as a real listing never looks into them:
  // a catalogue's directory with thousands of lyric files lists as fast as one without.
  const std::string prefix = normalized == "." ? "" : normalized + "/";
  // Runs once over the files and once over the directories, path_of picking the path out of each
  // entry. With prefix "cat/", the entry "cat/lyr/1" makes the search go on from "cat/lyr0"; the
  // name "lyr" itself comes from directories_.
  auto add_children = [&](const auto& paths, auto path_of) {
    auto it = paths.lower_bound(prefix);
    while (it != paths.end()) {
      const std::string_view entry = path_of(*it);
      if (entry.substr(0, prefix.size()) != prefix) break;
      const std::string_view rest = entry.substr(prefix.size());
      const size_t slash = rest.find('/');
      if (slash == std::string_view::npos) {
        if (entry != ".") names->emplace_back(rest);
        ++it;
      } else {
        // '0' follows '/': the first path after all those in this subdirectory.
        it = paths.lower_bound(std::string(entry.substr(0, prefix.size() + slash)) + '0');
      }
    }
  };
  add_children(files_, [](const auto& file) -> std::string_view { return file.first; });
  add_children(directories_, [](const std::string& dir) -> std::string_view { return dir; });
  // The names come from two maps, each in order by itself, so the joined list is sorted again.
  std::sort(names->begin(), names->end());
  return 0;
}

int MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::string normalized = Normalize(path);
  if (int error = TakeFault("mkdir", normalized)) return error;
  // Makes one level only: unlike AddDirectory, it returns ENOENT when the parent is missing.
  if (int error = CheckParent(normalized)) return error;
  if (files_.count(normalized) || IsDirectory(normalized)) return EEXIST;
  if (DirectoryReadOnly(normalized)) return EACCES;
  directories_.insert(normalized);
  Record("mkdir " + normalized);
  return 0;
}

int MemoryFileSystem::RemoveDirectory(const std::string& path) {
  std::string normalized = Normalize(path);
  if (int error = TakeFault("rmdir", normalized)) return error;
  if (files_.count(normalized)) return ENOTDIR;
  // The root is refused with EBUSY. For other names CheckParent tells a file standing in the way
  // (ENOTDIR) from a missing directory (ENOENT).
  if (normalized == "." || !IsDirectory(normalized)) {
    const int error = CheckParent(normalized);
    return error ? error : normalized == "." ? EBUSY : ENOENT;
  }
  auto inside = [&](const std::string& entry) { return ParentOf(entry) == normalized; };
  if (std::any_of(files_.begin(), files_.end(), [&](const auto& file) { return inside(file.first); }) ||
      std::any_of(directories_.begin(), directories_.end(), inside)) {
    return ENOTEMPTY;
  }
  if (DirectoryReadOnly(normalized)) return EACCES;
  directories_.erase(normalized);
  // Without this, a directory made later under the same name would start out read-only.
  read_only_directories_.erase(normalized);
  Record("rmdir " + normalized);
  return 0;
}

int MemoryFileSystem::SyncDirectory(const std::string& path) {
  std::string normalized = Normalize(path);
  if (int error = TakeFault("syncdir", normalized)) return error;
  if (files_.count(normalized)) return ENOTDIR;
  if (!IsDirectory(normalized)) return ENOENT;
  // Old durable names of this directory are dropped before the live ones are copied, so removed
  // and renamed files vanish from the disk's view. Subdirectories are not touched, and a rename
  // between two directories needs both synced.
  for (auto it = durable_files_.begin(); it != durable_files_.end();) {
    it = ParentOf(it->first) == normalized ? durable_files_.erase(it) : std::next(it);
  }
  for (const auto& [file, node] : files_) {
    // The node is shared, not copied: a file whose data was never synced gets a durable name but
    // comes back empty after a crash.
    if (ParentOf(file) == normalized) durable_files_[file] = node;
  }
  Record("syncdir " + normalized);
  return 0;
}

}  // namespace discorb
