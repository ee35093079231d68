// The file services over the in-memory file system: statuses, DOS names, line ends.
#include "dosfiles/file_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "dosfiles/dos_names.h"
#include "dosfiles/memory_file_system.h"
#include "dosfiles/scoped_file.h"

namespace discorb {
namespace {

// Exercises the services that take backslashed DOS paths and answer with a FileStatus, together
// with the two tables that translate host and DOS error numbers into one. In the Services tests
// the disk is prepared directly on `fs`, the call under test goes through `files`, and the outcome
// is read back from `fs`, so a wrong status and a wrong effect on the disk show up separately.
// Open files are held in ScopedFile objects that are passed as the output of OpenFile and
// CreateFile. The DOS name tests leave the services out and resolve names straight against a
// MemoryFileSystem.
TEST(FileStatusTest, FromErrno) {
  const std::pair<int, FileStatus> cases[] = {
      {0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},
      {EPERM, 5},   {EROFS, 5},   {EISDIR, 5},  {EBADF, 6},  {EEXIST, 36}, {ENOSPC, 40},
      {EIO, 40},    {EINVAL, 40},
  };
  for (auto [error, status] : cases) EXPECT_EQ(StatusFromErrno(error), status) << error;
}

TEST(FileStatusTest, FromDosError) {
  // A DOS code is not a status even though some numbers agree: 2, 3 and 35 pass through unchanged,
  // but 80 becomes 36, the status EEXIST gets above, while DOS 36 itself becomes 40. Negative
  // input such as -1 also ends at 40.
  const std::pair<int, FileStatus> cases[] = {
      {0, 0}, {2, 2}, {3, 3}, {35, 35}, {36, 40}, {79, 40}, {80, 36}, {83, 39}, {84, 40},
      {86, 40}, {-1, 40},
  };
  for (auto [dos, status] : cases) EXPECT_EQ(StatusFromDosError(dos), status) << dos;
}

struct Services : ::testing::Test {
  MemoryFileSystem fs;
  // Must stay declared after `fs`: members are built in declaration order, and this one works on
  // that very object, so files and faults added to `fs` later are seen through it.
  FileServices files{fs};
  // The length is given because the name is a fixed field of 12 characters padded with spaces, not
  // a string to be read up to a terminator.
  std::string Name(const DirectoryEntry& e) { return std::string(e.Name.data(), 12); }
};

TEST_F(Services, StatusesOfNames) {
  fs.AddFile("file", "x");
  ScopedFile h;
  EXPECT_EQ(OpenFile(files, "missing", OpenMode{}, &h), Status::FileNotFound);
  EXPECT_EQ(h, NoFile);
  // The host reports ENOENT for a missing file and for a missing directory alike, so the error
  // number alone cannot give these two different statuses.
  EXPECT_EQ(OpenFile(files, "nodir\\x", OpenMode{}, &h), Status::PathNotFound);
  EXPECT_EQ(CreateFile(files, "nodir\\x", {}, &h), Status::PathNotFound);
  EXPECT_EQ(OpenFile(files, "file\\x", OpenMode{}, &h), Status::PathNotFound);
  EXPECT_EQ(DeleteFile(files, "missing"), Status::FileNotFound);
  EXPECT_EQ(CloseFile(files, 1234), Status::InvalidHandle);
  fs.SetReadOnly("file", true);
  // The default mode asks for more than reading: the same file opens on the next line once only
  // ReadOnlyAccess is requested.
  EXPECT_EQ(OpenFile(files, "file", OpenMode{}, &h), Status::AccessDenied);
  EXPECT_EQ(OpenFile(files, "file", ReadOnlyAccess, &h), Status::Ok);
}

TEST_F(Services, ShortWriteIsAFailureWithTheCountThatReachedTheFile) {
  ScopedFile h;
  ASSERT_EQ(CreateFile(files, "f", {}, &h), 0);
  fs.FailWritesAfter(3);
  size_t done = 0;
  // Three of the six bytes fit, so the caller must get both a failure and the count 3; either one
  // alone would misreport what is on the disk.
  EXPECT_NE(WriteFile(files, h, "abcdef", 6, &done), Status::Ok);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(fs.Contents("f"), "abc");
}

TEST_F(Services, RenameNeverReplacesAFile) {
  fs.AddFile("lyrics/AB1207.LYR", "seven");
  fs.AddFile("lyrics/tmp.lyr", "waiting");
  // The target differs from the existing AB1207.LYR only in case, so it counts as taken. A host
  // rename would replace it without complaint, which is why the service has to refuse by itself.
  EXPECT_EQ(RenameFile(files, "lyrics\\tmp.lyr", "lyrics\\AB1207.lyr"), Status::AccessDenied);
  EXPECT_EQ(fs.Contents("lyrics/AB1207.LYR"), "seven");
  EXPECT_EQ(fs.Contents("lyrics/tmp.lyr"), "waiting");
  EXPECT_EQ(RenameFile(files, "lyrics\\AB1207.lyr", "lyrics\\AB1208.lyr"), Status::Ok);
  EXPECT_EQ(fs.Contents("lyrics/AB1208.lyr"), "seven");
  EXPECT_EQ(RenameFile(files, "lyrics\\AB1207.lyr", "lyrics\\x.lyr"), Status::FileNotFound);
  EXPECT_EQ(RenameFile(files, "nodir\\a", "nodir\\b"), Status::PathNotFound);
}

TEST_F(Services, ReplaceFileReplacesButNotAReadOnlyFile) {
  fs.AddFile("new", "N");
  fs.AddFile("ORB5NDX.DAT", "old");
  // The target resolves to the existing ORB5NDX.DAT, so the new contents land under the old
  // spelling. Renaming to the name as typed would leave two files that are the same one to DOS.
  EXPECT_EQ(ReplaceFile(files, "new", "orb5ndx.dat"), Status::Ok);
  EXPECT_EQ(fs.Paths(), std::vector<std::string>{"ORB5NDX.DAT"});
  EXPECT_EQ(fs.Contents("ORB5NDX.DAT"), "N");
  fs.AddFile("new", "M");
  fs.SetReadOnly("ORB5NDX.DAT", true);
  EXPECT_EQ(ReplaceFile(files, "new", "orb5ndx.dat"), Status::AccessDenied);
  EXPECT_EQ(fs.Contents("ORB5NDX.DAT"), "N");
}

TEST_F(Services, FindFirstFileTellsWhetherAFileExists) {
  fs.SetClock(1700000000 + 13);  // an odd second: DOS keeps two-second steps
  fs.AddFile("LYRICS/AB1207.LYR", std::string(1234, 'x'));
  fs.AddDirectory("lyrics2");
  DirectoryEntry entry;
  ASSERT_EQ(FindFirstFile(files, "lyrics\\AB1207.lyr", {}, &entry), Status::Ok);
  // The name comes back as it was asked for, not as the disk spells it (AB1207.LYR): ten
  // characters and two spaces of padding.
  EXPECT_EQ(Name(entry), "AB1207.lyr  ");
  EXPECT_EQ(entry.Size, 1234u);
  EXPECT_EQ(entry.Second % 2, 0);
  // The clock stands in mid-November 2023, far from either end of the year, so the check holds in
  // any time zone.
  EXPECT_GE(entry.Year, 2023);
  EXPECT_EQ(entry.Hundredths, 0);
  EXPECT_EQ(FindFirstFile(files, "lyrics\\AB1208.lyr", {}, &entry), Status::FileNotFound);
  EXPECT_EQ(FindFirstFile(files, "nolyrics\\AB1207.lyr", {}, &entry), Status::PathNotFound);
  EXPECT_NE(FindFirstFile(files, "lyrics2", {}, &entry), Status::Ok);  // not a file
}

TEST_F(Services, OpenModeAccessZeroReadsOnly) {
  fs.AddFile("f", "abc");
  ScopedFile h;
  ASSERT_EQ(OpenFile(files, "f", ReadOnlyAccess, &h), Status::Ok);
  size_t done = 0;
  EXPECT_NE(WriteFile(files, h, "x", 1, &done), Status::Ok);
  int64_t pos = 0;
  // Origin 2 counts from the end, so offset 0 yields the file's size, 3.
  EXPECT_EQ(SeekFile(files, h, 0, 2, &pos), Status::Ok);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(fs.Contents("f"), "abc");
}

TEST_F(Services, CheckDosVersionAcceptsAndRecordsFive) {
  files.DosMajorVersion = 0;
  CheckDosVersion(files);
  EXPECT_EQ(files.DosMajorVersion, 5);
  EXPECT_EQ(files.DosMinorVersion, 0);
}

TEST_F(Services, WriteLineEndRecordsItsResult) {
  ScopedFile h;
  ASSERT_EQ(CreateFile(files, "out", {}, &h), Status::Ok);
  WriteLineEnd(files, h);
  EXPECT_EQ(files.BytesWritten, 2u);
  EXPECT_EQ(files.FileResult, Status::Ok);
  EXPECT_EQ(fs.Contents("out"), "\r\n");
  // The allowance starts from this call, not from the two bytes already in the file: the carriage
  // return gets through, the line feed does not, and the count becomes 1.
  fs.FailWritesAfter(1);
  WriteLineEnd(files, h);
  EXPECT_NE(files.FileResult, Status::Ok);
  EXPECT_EQ(files.BytesWritten, 1u);
}

// --- DOS names ---

TEST(DosNamesTest, ExistingNamesAreFoundCaseBlindNewNamesKeptAsFormed) {
  MemoryFileSystem fs;
  fs.AddFile("ORB5.DAT", "");
  fs.AddFile("LYRICS/AB1207.LYR", "");
  fs.AddFile("Mixed/Sub/File.Txt", "");
  fs.AddFile("exact", "");
  fs.AddFile("EXACT", "");
  const std::pair<const char*, const char*> cases[] = {
      {"orb5.dat", "ORB5.DAT"},
      {"ORB5.DAT", "ORB5.DAT"},
      {"lyrics\\AB1207.lyr", "LYRICS/AB1207.LYR"},
      {"lyrics\\ab1208.lyr", "LYRICS/ab1208.lyr"},  // new file, in the directory found
      {"orb5ndx.dat", "orb5ndx.dat"},
      {"MIXED\\SUB\\FILE.TXT", "Mixed/Sub/File.Txt"},
      {"nodir\\Sub\\x", "nodir/Sub/x"},
      {"exact", "exact"},  // an exact match wins over another case
      {"Exact", "EXACT"},  // several case-blind matches: the smallest by bytes
      {"lyrics/AB1207.LYR", "LYRICS/AB1207.LYR"},
  };
  // Each part of the path is looked up in the directory found so far: an exact match first, then a
  // case-blind one. After a part that is not found, the rest stays as typed, as in nodir/Sub/x.
  // For "Exact" both "exact" and "EXACT" qualify, and capitals come first in byte order.
  for (auto [dos, host] : cases) EXPECT_EQ(ResolveDosName(fs, dos), host) << dos;
}

TEST(DosNamesTest, AnyDosNameExistsFindsNamesAsResolutionDoes) {
  MemoryFileSystem fs;
  fs.AddFile("ORB5.OPT", "");
  fs.AddFile("orb5.new", "");
  fs.AddDirectory("dir.new");
  EXPECT_TRUE(AnyDosNameExists(fs, {"orb5.opt"}));      // in another case
  EXPECT_TRUE(AnyDosNameExists(fs, {"x", "orb5.new"}));  // exactly
  EXPECT_TRUE(AnyDosNameExists(fs, {"DIR.NEW"}));
  // "orb5.op" is only the beginning of ORB5.OPT: whole names must match.
  EXPECT_FALSE(AnyDosNameExists(fs, {"orb5ndx.new", "orb5.op"}));
  EXPECT_FALSE(AnyDosNameExists(fs, {}));
  // A directory that cannot be listed may hold any of them.
  fs.FailNext("list", EACCES);
  EXPECT_TRUE(AnyDosNameExists(fs, {"orb5ndx.new"}));
}

TEST_F(Services, AScopedFileClosesItsFileExactlyOnce) {
  fs.AddFile("a", "A");
  fs.AddFile("b", "B");
  {
    ScopedFile first;
    ASSERT_EQ(OpenFile(files, "a", ReadOnlyAccess, &first), Status::Ok);
    EXPECT_EQ(fs.OpenHandleCount(), 1);
    ScopedFile second = std::move(first);  // handed on, not closed
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(fs.OpenHandleCount(), 1);
    // Opening into a ScopedFile that already holds a file closes the old one, so the count stays
    // at 1 instead of growing to 2.
    ASSERT_EQ(OpenFile(files, "b", ReadOnlyAccess, &second), Status::Ok);  // "a" goes first
    EXPECT_EQ(fs.OpenHandleCount(), 1);
    // Even an open that fails has let go of "b" by then, so a caller cannot fall back on the
    // earlier file.
    EXPECT_EQ(OpenFile(files, "missing", ReadOnlyAccess, &second), Status::FileNotFound);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(fs.OpenHandleCount(), 0);
    ASSERT_EQ(OpenFile(files, "a", ReadOnlyAccess, &second), Status::Ok);
  }
  EXPECT_EQ(fs.OpenHandleCount(), 0);  // closed on leaving its scope

  // Close tells how the close went, once; the file is let go either way.
  ScopedFile written;
  ASSERT_EQ(CreateFile(files, "c", {}, &written), Status::Ok);
  fs.FailNext("close", EIO);
  EXPECT_EQ(written.Close(), Status::OtherError);
  EXPECT_EQ(written.Close(), Status::Ok);
  EXPECT_EQ(fs.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace discorb
