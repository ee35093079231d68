// The in-memory file system must answer as the POSIX one does, or the scenario tests built on
// it prove nothing: each case here runs against both, the POSIX one in a fresh directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "dosfiles/memory_file_system.h"
#include "dosfiles/posix_file_system.h"

namespace discorb {
namespace {

// Puts one set of expectations to two implementations through the FileSystem interface. The test
// parameter chooses the implementation in SetUp, false for memory and true for POSIX, and after
// that the bodies do not know which one they drive. Paths are built with P, which places them
// under a root that exists in both. Put and Get write and read whole small files, so a test can
// check contents without keeping a handle open. The test of the lock holder stands apart, since it
// needs the real system's lock table.
class FileSystemContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer
      // to a literal.
      char pattern[] = "/tmp/discorb-fs-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      root_ = pattern;
      fs_ = std::make_unique<PosixFileSystem>();
    } else {
      root_ = "root";
      auto memory = std::make_unique<MemoryFileSystem>();
      // The root must exist here too, as mkdtemp's directory does on the other side. It is added
      // while the pointer still has its concrete type.
      memory->AddDirectory(root_);
      fs_ = std::move(memory);
    }
  }
  void TearDown() override {
    if (GetParam()) std::filesystem::remove_all(root_);
  }
  std::string P(const std::string& name) const { return root_ + "/" + name; }
  // Creates `name` holding `bytes` and closes it.
  void Put(const std::string& name, const std::string& bytes) {
    HostHandle h;
    // An ASSERT in a helper returns from the helper only; the calling test goes on, with the
    // failure recorded.
    ASSERT_EQ(fs_->Create(P(name), &h), 0);
    size_t done;
    ASSERT_EQ(fs_->Write(h, bytes.data(), bytes.size(), &done), 0);
    ASSERT_EQ(fs_->Close(h), 0);
  }
  // Reads with a single call into 1000 bytes and cuts the result to the count returned, so it
  // suits only files shorter than that. It uses EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  std::string Get(const std::string& name) {
    HostHandle h;
    EXPECT_EQ(fs_->Open(P(name), false, &h), 0);
    std::string bytes(1000, '\0');
    size_t done = 0;
    EXPECT_EQ(fs_->Read(h, bytes.data(), bytes.size(), &done), 0);
    fs_->Close(h);
    bytes.resize(done);
    return bytes;
  }

  std::string root_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_P(FileSystemContract, ErrorsOfNames) {
  Put("file", "x");
  HostHandle h;
  HostFileInfo info;
  std::vector<std::string> names;
  EXPECT_EQ(fs_->Open(P("missing"), false, &h), ENOENT);
  EXPECT_EQ(fs_->Open(P("nodir/x"), false, &h), ENOENT);
  EXPECT_EQ(fs_->Create(P("nodir/x"), &h), ENOENT);
  EXPECT_EQ(fs_->Open(P("file/x"), false, &h), ENOTDIR);
  EXPECT_EQ(fs_->Create(P("file/x"), &h), ENOTDIR);
  // POSIX itself lets a directory be opened for reading, so the POSIX side has to check for this
  // case to give the same answer for both modes.
  EXPECT_EQ(fs_->Open(root_, false, &h), EISDIR);
  EXPECT_EQ(fs_->Open(root_, true, &h), EISDIR);
  EXPECT_EQ(fs_->Remove(P("missing")), ENOENT);
  EXPECT_EQ(fs_->Rename(P("missing"), P("other")), ENOENT);
  EXPECT_EQ(fs_->Stat(P("missing"), &info), ENOENT);
  EXPECT_EQ(fs_->ListDirectory(P("missing"), &names), ENOENT);
  EXPECT_EQ(fs_->ListDirectory(P("file"), &names), ENOTDIR);
}

TEST_P(FileSystemContract, ReadWriteSeekTruncate) {
  HostHandle h;
  ASSERT_EQ(fs_->Create(P("f"), &h), 0);
  size_t done = 0;
  EXPECT_EQ(fs_->Write(h, "abcdef", 6, &done), 0);
  EXPECT_EQ(done, 6u);
  int64_t pos = -1;
  // The origins are 0 for the start, 1 for the current position and 2 for the end: 6 - 2 = 4.
  EXPECT_EQ(fs_->Seek(h, -2, 2, &pos), 0);
  EXPECT_EQ(pos, 4);
  char buf[8] = {};
  EXPECT_EQ(fs_->Read(h, buf, 8, &done), 0);  // short at the end: a success
  EXPECT_EQ(std::string(buf, done), "ef");
  EXPECT_EQ(fs_->Read(h, buf, 8, &done), 0);
  EXPECT_EQ(done, 0u);
  // The file has 6 bytes, so "z" at offset 8 leaves zeros at 6 and 7 and moves the position to 9.
  EXPECT_EQ(fs_->Seek(h, 8, 0, &pos), 0);  // writing past the end fills with zeros
  EXPECT_EQ(fs_->Write(h, "z", 1, &done), 0);
  // A refused seek must not move the position either, or the 9 expected below would not come out.
  EXPECT_EQ(fs_->Seek(h, -1, 0, &pos), EINVAL);
  EXPECT_EQ(fs_->Truncate(h, 3), 0);
  EXPECT_EQ(fs_->StartSync(h), 0);
  EXPECT_EQ(fs_->Sync(h), 0);
  EXPECT_EQ(fs_->Seek(h, 0, 1, &pos), 0);
  EXPECT_EQ(pos, 9);  // truncating and syncing leave the position alone
  EXPECT_EQ(fs_->Close(h), 0);
  // EBADF is certain only because no file was opened in between; POSIX hands out the lowest free
  // number again, and the second close would then hit the new file.
  EXPECT_EQ(fs_->Close(h), EBADF);
  EXPECT_EQ(fs_->StartSync(h), EBADF);
  EXPECT_EQ(Get("f"), "abc");

  // The gap written above was cut off by the truncation, so a second file checks that it really is
  // filled with zeros.
  ASSERT_EQ(fs_->Create(P("g"), &h), 0);
  EXPECT_EQ(fs_->Seek(h, 2, 0, &pos), 0);
  EXPECT_EQ(fs_->Write(h, "q", 1, &done), 0);
  fs_->Close(h);
  // The length is given because the string begins with zero bytes, at which a plain literal would
  // end.
  EXPECT_EQ(Get("g"), std::string("\0\0q", 3));
}

TEST_P(FileSystemContract, CreateEmptiesAndReadOnlyHandlesDoNotWrite) {
  Put("f", "old contents");
  // The second text is shorter on purpose: if Create did not empty the file, "new contents" would
  // remain.
  Put("f", "new");
  EXPECT_EQ(Get("f"), "new");
  HostHandle h;
  ASSERT_EQ(fs_->Open(P("f"), false, &h), 0);
  // A value other than zero, so that the 0 below can only have been set by the failing write.
  size_t done = 7;
  EXPECT_EQ(fs_->Write(h, "x", 1, &done), EBADF);
  EXPECT_EQ(done, 0u);
  // The same read-only handle gives EBADF for a write but EINVAL here, as on Linux; the in-memory
  // side has to copy the difference.
  EXPECT_EQ(fs_->Truncate(h, 0), EINVAL);
  fs_->Close(h);
  EXPECT_EQ(Get("f"), "new");
}

TEST_P(FileSystemContract, RenameReplacesAndRemoveForgets) {
  Put("a", "A");
  Put("b", "B");
  EXPECT_EQ(fs_->Rename(P("a"), P("b")), 0);
  EXPECT_EQ(Get("b"), "A");
  HostFileInfo info;
  EXPECT_EQ(fs_->Stat(P("a"), &info), ENOENT);
  EXPECT_EQ(fs_->Stat(P("b"), &info), 0);
  EXPECT_EQ(info.size, 1u);
  EXPECT_FALSE(info.is_directory);
  EXPECT_EQ(fs_->Stat(root_, &info), 0);
  EXPECT_TRUE(info.is_directory);
  std::vector<std::string> names;
  EXPECT_EQ(fs_->ListDirectory(root_, &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"b"});
  EXPECT_EQ(fs_->Remove(P("b")), 0);
  // `names` still holds "b" from the listing before, so an empty result shows that the call
  // replaces the list and does not add to it.
  EXPECT_EQ(fs_->ListDirectory(root_, &names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(fs_->SyncDirectory(root_), 0);
}

TEST_P(FileSystemContract, DirectoriesAreMadeAndRemovedWhenEmpty) {
  Put("file", "x");
  EXPECT_EQ(fs_->MakeDirectory(P("d")), 0);
  EXPECT_EQ(fs_->MakeDirectory(P("d")), EEXIST);
  EXPECT_EQ(fs_->MakeDirectory(P("file")), EEXIST);
  Put("d/f", "y");
  EXPECT_EQ(fs_->RemoveDirectory(P("d")), ENOTEMPTY);
  EXPECT_EQ(Get("d/f"), "y");
  EXPECT_EQ(fs_->Remove(P("d/f")), 0);
  EXPECT_EQ(fs_->RemoveDirectory(P("d")), 0);
  HostFileInfo info;
  EXPECT_EQ(fs_->Stat(P("d"), &info), ENOENT);
  EXPECT_EQ(fs_->RemoveDirectory(P("d")), ENOENT);
  EXPECT_EQ(fs_->RemoveDirectory(P("file")), ENOTDIR);
  EXPECT_EQ(Get("file"), "x");
}

// A listing names a directory's own entries only, whatever lies deeper or sorts next to a
// subdirectory's name.
TEST_P(FileSystemContract, ListingNamesOnlyTheDirectorysOwnEntries) {
  ASSERT_EQ(fs_->MakeDirectory(P("d")), 0);
  ASSERT_EQ(fs_->MakeDirectory(P("d/sub")), 0);
  ASSERT_EQ(fs_->MakeDirectory(P("d/empty")), 0);
  // In byte order '.' comes just before '/' and '0' just after it, so "d.txt" and "d0" sort on
  // either side of everything under "d/". A listing that picks entries by prefix from sorted paths
  // would go wrong here first.
  for (const char* name : {"a.txt", "d.txt", "d0", "d/x", "d/sub/y", "d/z", "e"}) Put(name, "1");
  using Names = std::vector<std::string>;
  const auto list = [&](const std::string& path) {
    Names names;
    EXPECT_EQ(fs_->ListDirectory(path, &names), 0);
    // POSIX promises no order for directory entries, so both sides are sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(list(root_), (Names{"a.txt", "d", "d.txt", "d0", "e"}));
  EXPECT_EQ(list(P("d")), (Names{"empty", "sub", "x", "z"}));
  EXPECT_EQ(list(P("d/sub")), Names{"y"});
  EXPECT_EQ(list(P("d/empty")), Names{});
}

TEST_P(FileSystemContract, SecondLockOnTheSameFileIsRefusedUntilClosed) {
  Put("f", "x");
  HostHandle first, second;
  ASSERT_EQ(fs_->Open(P("f"), true, &first), 0);
  // Both handles belong to this one process, so the lock must belong to the open file, as with
  // flock; a lock owned by the process would let the second one in.
  ASSERT_EQ(fs_->Open(P("f"), true, &second), 0);
  EXPECT_EQ(fs_->Lock(first), 0);
  EXPECT_EQ(fs_->Lock(first), 0);  // again by the holder
  EXPECT_EQ(fs_->Lock(second), EWOULDBLOCK);
  fs_->Close(first);
  EXPECT_EQ(fs_->Lock(second), 0);
  fs_->Close(second);
}

// The catalogue's lock: held on the directory, so that renaming the files in it, or
// replacing them, cannot let a second writer in.
TEST_P(FileSystemContract, DirectoryLockHoldsAcrossRenamesUntilClosed) {
  Put("f", "x");
  HostHandle first, second;
  ASSERT_EQ(fs_->LockDirectory(root_, &first), 0);
  EXPECT_EQ(fs_->LockDirectory(root_, &second), EWOULDBLOCK);
  EXPECT_EQ(fs_->Rename(P("f"), P("g")), 0);
  EXPECT_EQ(fs_->LockDirectory(root_, &second), EWOULDBLOCK);
  EXPECT_EQ(fs_->LockDirectory(P("g"), &second), ENOTDIR);
  EXPECT_EQ(fs_->LockDirectory(P("none"), &second), ENOENT);
  EXPECT_EQ(fs_->Close(first), 0);
  ASSERT_EQ(fs_->LockDirectory(root_, &second), 0);
  EXPECT_EQ(fs_->Close(second), 0);
}

// A refusal can name the program that holds a catalogue: the real file system finds the
// holder of a directory's lock in /proc/locks.
TEST(PosixFileSystemTest, TellsWhoHoldsADirectoryLock) {
  char pattern[] = "/tmp/discorb-fs-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  PosixFileSystem fs;
  EXPECT_EQ(fs.DirectoryLockHolder(pattern), "");
  HostHandle lock = -1;
  ASSERT_EQ(fs.LockDirectory(pattern, &lock), 0);
  // Asked through a second object, so the answer has to come from the system and not from
  // something `fs` remembers.
  const std::string holder = PosixFileSystem().DirectoryLockHolder(pattern);
  EXPECT_TRUE(holder.ends_with(" (process " + std::to_string(getpid()) + ")")) << holder;
  // With the ending checked above, this makes sure that some name stands before " (process N)".
  EXPECT_FALSE(holder.starts_with(" ")) << holder;
  EXPECT_EQ(fs.Close(lock), 0);
  EXPECT_EQ(fs.DirectoryLockHolder(pattern), "");
  std::filesystem::remove_all(pattern);
}

// The last argument turns the parameter into the end of the test's name, so a failure tells at
// once which side deviates, as in ErrorsOfNames/Memory.
INSTANTIATE_TEST_SUITE_P(Both, FileSystemContract, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Posix" : "Memory"; });

}  // namespace
}  // namespace discorb
