// POSIX calls behind the FileSystem interface. Directories are refused where a file is
// expected (EISDIR), so that a directory called "orb5.dat" reads as an access error rather
// than as an empty catalogue.
#include "dosfiles/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <fstream>
#include <cstdio>

namespace discorb {

namespace {

// 0 when `fd` is not a directory; otherwise closes it and gives EISDIR.
int RefuseDirectory(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    // After EISDIR the descriptor is gone, so the caller must return at once; after 0 the caller
    // still owns it.
    close(fd);
    return EISDIR;
  }
  return 0;
}

}  // namespace

PosixFileSystem::PosixFileSystem(const std::string& root) {
  do {
    root_ = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (root_ < 0 && errno == EINTR);
  // A failed open leaves root_ at -1, not AT_FDCWD, so later relative paths fail with EBADF
  // instead of silently landing in the current directory.
  if (root_ < 0) root_error_ = errno;
}

PosixFileSystem::~PosixFileSystem() {
  // AT_FDCWD is negative too, so a default-constructed object closes nothing here.
  if (root_ >= 0) close(root_);
}

int PosixFileSystem::Create(const std::string& path, HostHandle* handle) {
  int fd;
  do {
    // An existing file is emptied. No RefuseDirectory is needed: opening a directory for writing
    // already fails with EISDIR.
    fd = openat(root_, path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int PosixFileSystem::Open(const std::string& path, bool writable, HostHandle* handle) {
  int fd;
  do {
    fd = openat(root_, path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // A read-only open of a directory succeeds, so it has to be caught here, before *handle is set.
  if (int error = RefuseDirectory(fd)) return error;
  *handle = fd;
  return 0;
}

int PosixFileSystem::Close(HostHandle handle) {
  // close(2) is not retried: on Linux the descriptor is released even when it reports EINTR.
  if (close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

int PosixFileSystem::Read(HostHandle handle, void* buffer, size_t count, size_t* done) {
  auto* bytes = static_cast<char*>(buffer);
  size_t total = 0;
  // One read may give less than asked, so only a read of 0 bytes ends the loop early. With count
  // 100 and 30 bytes left, the rounds give 30 and 0: *done is 30 and the result 0, so a short
  // count without an error means end of file.
  while (total < count) {
    ssize_t n = read(handle, bytes + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      *done = 0;
      return errno;
    }
    if (n == 0) break;  // end of file
    total += static_cast<size_t>(n);
  }
  *done = total;
  return 0;
}

int PosixFileSystem::Write(HostHandle handle, const void* buffer, size_t count, size_t* done) {
  const auto* bytes = static_cast<const char*>(buffer);
  size_t total = 0;
  int error = 0;
  while (total < count) {
    ssize_t n = write(handle, bytes + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // Without this case a write that stores nothing would repeat forever; it is reported as a full
    // disk.
    if (n == 0) {
      error = ENOSPC;
      break;
    }
    total += static_cast<size_t>(n);
  }
  *done = total;
  return error;
}

int PosixFileSystem::Seek(HostHandle handle, int64_t offset, int whence, int64_t* position) {
  // whence goes to lseek untranslated, so the build stops on a host that numbers the three origins
  // differently.
  static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
  off_t result = lseek(handle, static_cast<off_t>(offset), whence);
  if (result < 0) return errno;
  *position = result;
  return 0;
}

int PosixFileSystem::Truncate(HostHandle handle, uint64_t length) {
  int result;
  do {
    // A length beyond the end extends the file with zero bytes; the handle's position does not
    // move.
    result = ftruncate(handle, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int PosixFileSystem::Sync(HostHandle handle) {
  int result;
  do {
    // fdatasync covers the data and the size needed to read it back, but not the file's name in
    // its directory; that takes SyncDirectory.
    result = fdatasync(handle);
  } while (result != 0 && errno == EINTR);
  // Devices and pipes cannot be synced; there is nothing to make durable.
  if (result != 0 && errno != EINVAL) return errno;
  return 0;
}

int PosixFileSystem::StartSync(HostHandle handle) {
  int result;
  do {
    // Offset 0 with length 0 means the whole file. This only starts the writing and waits for
    // nothing, so durability still depends on Sync.
    result = sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
  } while (result != 0 && errno == EINTR);
  // Pipes, devices and file systems without it: the Sync that follows does all the work.
  if (result != 0 && errno != EINVAL && errno != ESPIPE && errno != ENOSYS) return errno;
  return 0;
}

int PosixFileSystem::Lock(HostHandle handle) {
  int result;
  do {
    // LOCK_NB gives EWOULDBLOCK instead of waiting. The lock belongs to this opening of the file,
    // so a second open in the same process conflicts as well.
    result = flock(handle, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int PosixFileSystem::LockDirectory(const std::string& path, HostHandle* handle) {
  int fd;
  do {
    fd = openat(root_, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  // On success the descriptor stays open as the handle, because closing it lets the lock go.
  if (int error = Lock(fd)) {
    close(fd);
    return error;
  }
  *handle = fd;
  return 0;
}

std::string PosixFileSystem::DirectoryLockHolder(const std::string& path) {
  struct stat st {};
  if (fstatat(root_, path.c_str(), &st, 0) != 0) return {};
  // A lock line: "7: FLOCK  ADVISORY  WRITE 1234 fe:00:11057871 0 EOF"; a process waiting
  // for the lock is listed after "->".
  char file[64];
  // Builds the key as /proc/locks prints it, device numbers in hex and inode in decimal: device
  // 254:0 with inode 11057871 gives "fe:00:11057871".
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    fields >> number >> kind >> mode >> access >> pid >> where;
    // On a waiter's line the second field is "->", so kind differs from FLOCK and only a holder
    // can match.
    if (kind != "FLOCK" || where != file) continue;
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name.empty()) name = "a program";
    return name + " (process " + pid + ")";
  }
  return {};
}

int PosixFileSystem::Remove(const std::string& path) {
  return unlinkat(root_, path.c_str(), 0) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  // An existing file at `to` is replaced in one step, so its name never goes missing in between.
  return renameat(root_, from.c_str(), root_, to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::Stat(const std::string& path, HostFileInfo* info) {
  struct stat st {};
  if (fstatat(root_, path.c_str(), &st, 0) != 0) return errno;
  info->is_directory = S_ISDIR(st.st_mode);
  info->size = static_cast<uint64_t>(st.st_size);
  info->mtime = st.st_mtime;
  // Judged by the mode bits alone: 0444 is read-only, 0644 is not, whoever runs the program.
  info->read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return 0;
}

int PosixFileSystem::ListDirectory(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  const int fd = openat(root_, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);  // which closedir closes
  if (!dir) {
    const int error = errno;
    // A failed fdopendir leaves the descriptor with us; errno is saved first because close may
    // change it.
    close(fd);
    return error;
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before every call, since the work on an entry may set it.
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(std::move(name));
    errno = 0;
  }
  int error = errno;
  closedir(dir);
  return error;
}

int PosixFileSystem::MakeDirectory(const std::string& path) {
  return mkdirat(root_, path.c_str(), 0777) == 0 ? 0 : errno;
}

int PosixFileSystem::RemoveDirectory(const std::string& path) {
  return unlinkat(root_, path.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int PosixFileSystem::SyncDirectory(const std::string& path) {
  int fd = openat(root_, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  // EINVAL comes from file systems that cannot sync a directory and counts as success. The error
  // is taken before close can overwrite errno.
  int error = (result != 0 && errno != EINVAL) ? errno : 0;
  close(fd);
  return error;
}

}  // namespace discorb
