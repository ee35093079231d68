// The file services: each operation resolves its DOS name (dos_names.h), calls the host file
// system and hands back a DOS-style status; none of them fails any other way. Only
// WriteLineEnd records its result in FileResult and BytesWritten; callers record the others
// where they need them.
#include "dosfiles/file_services.h"

#include <cerrno>
#include <ctime>

#include "dosfiles/dos_names.h"
#include "dosfiles/scoped_file.h"

namespace discorb {

namespace {

// A name that was not found is "path not found" (3) when the directory it names is missing.
[[nodiscard]] FileStatus StatusForName(FileServices& files, const std::string& path, int error) {
  // ENOENT alone is ambiguous: the host gives it both for a missing file and for a missing
  // directory on the way to it. The directory part is looked up again to tell them apart: for
  // LYRICS/AB1207.LYR the answer is PathNotFound without LYRICS, FileNotFound with it. A bare name
  // has the directory "." and skips the lookup. Error 0 passes straight through to Ok, so callers
  // can hand in the result of success and failure alike.
  if (error == ENOENT) {
    HostFileInfo info;
    std::string dir = DirectoryOf(path);
    if (dir != "." && (files.fs.Stat(dir, &info) != 0 || !info.is_directory)) {
      return Status::PathNotFound;
    }
  }
  return StatusFromErrno(error);
}

// Any Stat error counts as "does not exist", not just ENOENT. `info` is meaningful only when this
// returns true.
bool Exists(FileServices& files, const std::string& path, HostFileInfo* info) {
  return files.fs.Stat(path, info) == 0;
}

}  // namespace

// Errors without a case of their own, ENOSPC among them, end up as OtherError. EWOULDBLOCK and
// EAGAIN do too, which is why the lock functions test for them before calling this.
FileStatus StatusFromErrno(int error) {
  switch (error) {
    case 0:
      return Status::Ok;
    case ENOENT:
      return Status::FileNotFound;
    case ENOTDIR:
      return Status::PathNotFound;
    case EMFILE:
    case ENFILE:
      return Status::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return Status::AccessDenied;
    case EBADF:
      return Status::InvalidHandle;
    case EEXIST:
      return Status::FileExists;
    default:
      return Status::OtherError;
  }
}

// Two separate ranges of DOS codes are packed into one run of status values: 0 to 35 keep their
// number, and 80 to 83 move down by 44 to follow directly, so 80 becomes 36 and 83 becomes 39.
// Negative codes and those in between or beyond become OtherError.
FileStatus StatusFromDosError(int dos_error) {
  if (dos_error >= 0 && dos_error <= 35) return static_cast<FileStatus>(dos_error);
  if (dos_error >= 80 && dos_error <= 83) return static_cast<FileStatus>(dos_error - 44);
  return Status::OtherError;
}

// The version is fixed at 5.0 and nothing is asked of the host; both fields hold it only after
// this call.
void CheckDosVersion(FileServices& files) {
  files.DosMajorVersion = 5;
  files.DosMinorVersion = 0;
}

// On failure `*file` is left as an empty ScopedFile, whatever it held before. The attributes play
// no part in the creation.
FileStatus CreateFile(FileServices& files, std::string_view name, FileAttributes,
                      ScopedFile* file) {
  std::string path = ResolveDosName(files.fs, name);
  *file = ScopedFile();
  HostHandle handle = NoFile;
  const int error = files.fs.Create(path, &handle);
  if (!error) *file = ScopedFile(files, handle);
  return StatusForName(files, path, error);
}

FileStatus OpenFile(FileServices& files, std::string_view name, OpenMode mode,
                    ScopedFile* file) {
  std::string path = ResolveDosName(files.fs, name);
  *file = ScopedFile();
  HostHandle handle = NoFile;
  // The host is told only whether Access is zero, so access values 1 and 2 open the file alike.
  const int error = files.fs.Open(path, mode.Access != 0, &handle);
  if (!error) *file = ScopedFile(files, handle);
  return StatusForName(files, path, error);
}

FileStatus CloseFile(FileServices& files, FileHandle handle) {
  return StatusFromErrno(files.fs.Close(handle));
}

FileStatus ReadFile(FileServices& files, FileHandle handle, void* buffer, size_t count,
                    size_t* done) {
  size_t n = 0;
  int error = files.fs.Read(handle, buffer, count, &n);
  // After an error the count is reported as 0, even if the host had set another. A read that ends
  // early without an error stays Ok, so the caller must compare `*done` with `count` to notice it.
  if (error) n = 0;
  if (done) *done = n;
  return StatusFromErrno(error);
}

FileStatus WriteFile(FileServices& files, FileHandle handle, const void* buffer, size_t count,
                     size_t* done) {
  size_t n = 0;
  int error = files.fs.Write(handle, buffer, count, &n);
  // Unlike ReadFile, the count is passed on even when the write fails, so the caller can see how
  // much was written.
  if (done) *done = n;
  if (!error && n < count) error = ENOSPC;  // a short write is never a success
  return StatusFromErrno(error);
}

FileStatus DeleteFile(FileServices& files, std::string_view name) {
  std::string path = ResolveDosName(files.fs, name);
  return StatusForName(files, path, files.fs.Remove(path));
}

std::string HostPathOf(FileServices& files, std::string_view name) {
  return ResolveDosName(files.fs, name);
}

FileStatus CreateDirectory(FileServices& files, std::string_view name) {
  std::string path = ResolveDosName(files.fs, name);
  return StatusForName(files, path, files.fs.MakeDirectory(path));
}

FileStatus RemoveDirectory(FileServices& files, std::string_view name) {
  std::string path = ResolveDosName(files.fs, name);
  return StatusForName(files, path, files.fs.RemoveDirectory(path));
}

FileStatus ListDirectoryNames(FileServices& files, std::string_view directory,
                              std::vector<std::string>* names) {
  std::string path = ResolveDosName(files.fs, directory);
  return StatusForName(files, path, files.fs.ListDirectory(path, names));
}

// Only the directory is resolved; `file_name` is appended letter for letter. An existing file
// whose name differs just in case is therefore not picked up, as it would be through CreateFile.
FileStatus CreateNewFile(FileServices& files, std::string_view directory,
                         std::string_view file_name, ScopedFile* file) {
  std::string path = ResolveDosName(files.fs, directory) + "/" + std::string(file_name);
  *file = ScopedFile();
  HostHandle handle = NoFile;
  const int error = files.fs.Create(path, &handle);
  if (!error) *file = ScopedFile(files, handle);
  return StatusForName(files, path, error);
}

FileStatus RenameFile(FileServices& files, std::string_view old_name,
                      std::string_view new_name) {
  std::string from = ResolveDosName(files.fs, old_name);
  std::string to = ResolveDosName(files.fs, new_name);
  HostFileInfo info;
  // The source is checked first so that its absence is judged by its own directory. An ENOENT from
  // the rename below then points to the destination, which is why that call passes `to`.
  if (!Exists(files, from, &info)) return StatusForName(files, from, ENOENT);
  // The host would replace an existing file silently; DOS refuses, and the lyric-file
  // renames rely on that to never overwrite a file.
  if (to != from && Exists(files, to, &info)) return Status::AccessDenied;
  return StatusForName(files, to, files.fs.Rename(from, to));
}

FileStatus ReplaceFile(FileServices& files, std::string_view from_name,
                       std::string_view to_name) {
  std::string from = ResolveDosName(files.fs, from_name);
  std::string to = ResolveDosName(files.fs, to_name);
  HostFileInfo info;
  // Creating over a read-only file is refused; replacing one must be refused alike.
  if (Exists(files, to, &info) && info.read_only) return Status::AccessDenied;
  return StatusForName(files, from, files.fs.Rename(from, to));
}

FileStatus SeekFile(FileServices& files, FileHandle handle, int64_t offset, int origin,
                    int64_t* position) {
  int64_t result = 0;
  int error = files.fs.Seek(handle, offset, origin, &result);
  // `*position` keeps its old value when the seek fails.
  if (position && !error) *position = result;
  return StatusFromErrno(error);
}

// The pattern is resolved as a plain name, so wildcards are not expanded and at most one entry is
// found.
FileStatus FindFirstFile(FileServices& files, std::string_view pattern,
                         FileAttributes attributes, DirectoryEntry* entry) {
  std::string path = ResolveDosName(files.fs, pattern);
  HostFileInfo info;
  if (int error = files.fs.Stat(path, &info)) return StatusForName(files, path, error);
  // Directories are found only when asked for, as DOS finds them.
  if (info.is_directory && !attributes.Directory) return Status::FileNotFound;

  *entry = DirectoryEntry{};
  size_t cut = pattern.find_last_of("\\/");
  std::string_view name = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  // The name comes from the pattern, not from the disk, and so keeps the caller's letter case. It
  // is padded with blanks and cut off at the length of the field.
  entry->Name.fill(' ');
  for (size_t i = 0; i < name.size() && i < entry->Name.size(); ++i) entry->Name[i] = name[i];
  entry->Attributes.ReadOnly = info.read_only;
  entry->Attributes.Directory = info.is_directory;
  entry->Attributes.Archive = !info.is_directory;

  time_t mtime = static_cast<time_t>(info.mtime);
  struct tm local {};
  localtime_r(&mtime, &local);
  entry->Hour = static_cast<uint16_t>(local.tm_hour);
  entry->Minute = static_cast<uint16_t>(local.tm_min);
  // Integer division drops the odd second: 59 / 2 * 2 gives 58.
  entry->Second = static_cast<uint16_t>(local.tm_sec / 2 * 2);  // DOS keeps two-second steps
  entry->Year = static_cast<uint16_t>(local.tm_year + 1900);
  entry->Month = static_cast<uint16_t>(local.tm_mon + 1);
  entry->Day = static_cast<uint16_t>(local.tm_mday);
  // DOS sizes have 32 bits; a larger file is shown with the greatest value instead of wrapping
  // round to a small one.
  entry->Size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
  return Status::Ok;
}

FileStatus TruncateFile(FileServices& files, FileHandle handle, uint64_t length) {
  return StatusFromErrno(files.fs.Truncate(handle, length));
}

FileStatus FlushFile(FileServices& files, FileHandle handle) {
  return StatusFromErrno(files.fs.Sync(handle));
}

FileStatus StartFlushFile(FileServices& files, FileHandle handle) {
  return StatusFromErrno(files.fs.StartSync(handle));
}

FileStatus LockFile(FileServices& files, FileHandle handle) {
  int error = files.fs.Lock(handle);
  if (error == EWOULDBLOCK || error == EAGAIN) return Status::LockViolation;
  return StatusFromErrno(error);
}

// A lock held elsewhere gives LockViolation, distinct from other failures. The handle goes into
// `*lock`, which is empty unless the lock was obtained.
FileStatus LockDirectoryOf(FileServices& files, std::string_view name, ScopedFile* lock) {
  const std::string path = ResolveDosName(files.fs, name);
  *lock = ScopedFile();
  HostHandle handle = NoFile;
  const int error = files.fs.LockDirectory(DirectoryOf(path), &handle);
  if (!error) *lock = ScopedFile(files, handle);
  if (error == EWOULDBLOCK || error == EAGAIN) return Status::LockViolation;
  return StatusFromErrno(error);
}

// Derives the directory exactly as LockDirectoryOf does, so both speak of the same lock for the
// same name.
std::string DirectoryLockHolderOf(FileServices& files, std::string_view name) {
  return files.fs.DirectoryLockHolder(DirectoryOf(ResolveDosName(files.fs, name)));
}

FileStatus FlushDirectoryOf(FileServices& files, std::string_view name) {
  std::string path = ResolveDosName(files.fs, name);
  return StatusFromErrno(files.fs.SyncDirectory(DirectoryOf(path)));
}

// Returns nothing: the caller must read FileResult and BytesWritten before the next call
// overwrites them. If just one of the two bytes gets out, BytesWritten is 1 and FileResult is an
// error.
void WriteLineEnd(FileServices& files, FileHandle handle) {
  size_t done = 0;
  files.FileResult = WriteFile(files, handle, "\r\n", 2, &done);
  files.BytesWritten = static_cast<uint32_t>(done);
}

}  // namespace discorb
