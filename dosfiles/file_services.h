// The file services: every file operation of discorb and discorb-upgrade, each handing back a
// DOS-style status instead of failing. (The counted texts of the catalogue files are part of
// the catalogue's format: store/counted_text.h.)
//
// Names are DOS names relative to the current directory; "\" separates directories and an
// existing file is found whatever the letter case of its name (dos_names.h). Statuses come
// from errno: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 6 invalid handle, 36 file exists, 40 anything else. A write that stores fewer bytes than
// asked is a failure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosfiles/file_system.h"

namespace discorb {

using FileStatus = uint8_t;
using FileHandle = int;  // a host handle; -1 when no file is open
constexpr FileHandle NoFile = -1;

namespace Status {
constexpr FileStatus Ok = 0;
constexpr FileStatus FileNotFound = 2;
constexpr FileStatus PathNotFound = 3;
constexpr FileStatus TooManyOpenFiles = 4;
constexpr FileStatus AccessDenied = 5;
constexpr FileStatus InvalidHandle = 6;
constexpr FileStatus LockViolation = 33;  // LockFile: another process holds the lock
constexpr FileStatus FileExists = 36;
constexpr FileStatus OtherError = 40;
}  // namespace Status

// errno (0 = success) to FileStatus.
[[nodiscard]] FileStatus StatusFromErrno(int error);
// A DOS error code to FileStatus (0..35 as they are, 80..83 to 36..39, others 40).
[[nodiscard]] FileStatus StatusFromDosError(int dos_error);

class ScopedFile;

struct OpenMode {
  bool NotInherited = true;
  uint8_t Sharing = 0;
  bool Reserved = false;
  uint8_t Access = 2;  // 0 read, 1 write, 2 read and write
};
constexpr OpenMode ReadOnlyAccess{true, 0, false, 0};

struct FileAttributes {
  bool ReadOnly = false, Hidden = false, System = false, VolumeLabel = false,
       Directory = false, Archive = false;
};

struct DirectoryEntry {
  std::array<char, 12> Name{};  // blank padded
  FileAttributes Attributes;
  uint16_t Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
  uint16_t Year = 0, Month = 0, Day = 0;
  uint32_t Size = 0;
};

// State of the file services: the host file system and the results of the last recorded
// operation (the program-wide FileResult, BytesRead and BytesWritten).
struct FileServices {
  explicit FileServices(FileSystem& file_system) : fs(file_system) {}
  FileSystem& fs;
  FileStatus FileResult = 0;
  uint32_t BytesRead = 0;
  uint32_t BytesWritten = 0;
  uint16_t DosMajorVersion = 5;
  uint16_t DosMinorVersion = 0;
};

// Nothing to refuse on Linux: records the version the programs report (5.0).
void CheckDosVersion(FileServices& files);

// The file opened comes back in a ScopedFile (scoped_file.h), which closes it; whatever file
// `file` held before is closed first. On failure `file` holds none.
[[nodiscard]] FileStatus CreateFile(FileServices& files, std::string_view name,
                                    FileAttributes attributes, ScopedFile* file);
// Access 0 opens for reading only; any other access for reading and writing.
[[nodiscard]] FileStatus OpenFile(FileServices& files, std::string_view name, OpenMode mode,
                                  ScopedFile* file);
// Only ScopedFile closes the files the services open.
[[nodiscard]] FileStatus CloseFile(FileServices& files, FileHandle handle);
[[nodiscard]] FileStatus ReadFile(FileServices& files, FileHandle handle, void* buffer, size_t count,
                    size_t* done);
[[nodiscard]] FileStatus WriteFile(FileServices& files, FileHandle handle, const void* buffer, size_t count,
                     size_t* done);
[[nodiscard]] FileStatus DeleteFile(FileServices& files, std::string_view name);
// The host path (from the file system's root, for discorb the current directory) under which
// the file `name` is found, or would be made: for handing the file to another program.
std::string HostPathOf(FileServices& files, std::string_view name);
// Makes a directory; FileExists when there is one of that name (whatever its letter case).
[[nodiscard]] FileStatus CreateDirectory(FileServices& files, std::string_view name);
// Removes an empty directory; a directory with something in it stays (not Ok).
[[nodiscard]] FileStatus RemoveDirectory(FileServices& files, std::string_view name);
// The names in a directory, for a program that makes many files in it: one listing tells
// which names are taken, whatever their letter case, where a lookup of each name would list
// the directory once a name.
[[nodiscard]] FileStatus ListDirectoryNames(FileServices& files, std::string_view directory,
                                            std::vector<std::string>* names);
// As CreateFile, for a file of `directory` that the caller knows no name there to equal,
// ignoring case (ListDirectoryNames): only the directory's name is looked up.
[[nodiscard]] FileStatus CreateNewFile(FileServices& files, std::string_view directory,
                                       std::string_view file_name, ScopedFile* file);
// As on DOS, a rename never replaces a file: when `new_name` exists the status is 5 and
// both files stay as they were.
[[nodiscard]] FileStatus RenameFile(FileServices& files, std::string_view old_name, std::string_view new_name);
[[nodiscard]] FileStatus SeekFile(FileServices& files, FileHandle handle, int64_t offset, int origin,
                    int64_t* position);
[[nodiscard]] FileStatus FindFirstFile(FileServices& files, std::string_view pattern,
                         FileAttributes attributes, DirectoryEntry* entry);

// Linux additions: cut a file back, push its data to the disk, take the single-writer lock
// (LockViolation when another process holds it), replace a file by another in one step.
[[nodiscard]] FileStatus TruncateFile(FileServices& files, FileHandle handle, uint64_t length);
[[nodiscard]] FileStatus FlushFile(FileServices& files, FileHandle handle);
// Starts pushing the file's data to the disk without waiting: started for two files before
// flushing them, both flushes can be served by one journal commit.
[[nodiscard]] FileStatus StartFlushFile(FileServices& files, FileHandle handle);
[[nodiscard]] FileStatus LockFile(FileServices& files, FileHandle handle);
// Locks the directory that holds `name` through a handle of its own (closed to let go);
// LockViolation when another process holds it. Renames in the directory leave it.
[[nodiscard]] FileStatus LockDirectoryOf(FileServices& files, std::string_view name,
                                         ScopedFile* lock);
// Who holds the lock of the directory that holds `name` ("discorb (process 1234)"), where
// the host can tell; empty otherwise.
std::string DirectoryLockHolderOf(FileServices& files, std::string_view name);
// Renames `from` over `to`, which is replaced when it exists (a read-only `to` is not: 5).
[[nodiscard]] FileStatus ReplaceFile(FileServices& files, std::string_view from, std::string_view to);
// Makes a rename in the directory holding `name` durable.
[[nodiscard]] FileStatus FlushDirectoryOf(FileServices& files, std::string_view name);

// Writes CR LF, recording the result in FileResult and BytesWritten.
void WriteLineEnd(FileServices& files, FileHandle handle);

}  // namespace discorb
