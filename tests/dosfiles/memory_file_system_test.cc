// What the in-memory file system adds for tests: faults, crashes, the change log and the
// read-only and lock controls.
#include "dosfiles/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace discorb {
namespace {

using Log = std::vector<std::string>;

// The helpers split the two kinds of call: Create expects success and hands back the handle, while
// Write returns the error for the test to judge.
struct MemoryFs : ::testing::Test {
  MemoryFileSystem fs;
  HostHandle Create(const std::string& path) {
    HostHandle h = -1;
    EXPECT_EQ(fs.Create(path, &h), 0);
    return h;
  }
  // The count is taken into a local first because `done` may be null, and it is passed on after a
  // failure too, where a partial write shows.
  int Write(HostHandle h, const std::string& bytes, size_t* done = nullptr) {
    size_t n = 0;
    int error = fs.Write(h, bytes.data(), bytes.size(), &n);
    if (done) *done = n;
    return error;
  }
};

TEST_F(MemoryFs, SetUpAndLookingAround) {
  // The path is tidied on the way in: the leading "./" and the doubled slash vanish, and the
  // directory "lyrics" comes into being with the file.
  fs.AddFile("./lyrics//AB1207.LYR", "la la");
  fs.AddFile("orb5.dat", "");
  EXPECT_TRUE(fs.Exists("lyrics"));
  EXPECT_TRUE(fs.Exists("lyrics/AB1207.LYR"));
  EXPECT_FALSE(fs.Exists("lyrics/ab1207.lyr"));
  EXPECT_EQ(fs.Contents("lyrics/AB1207.LYR"), "la la");
  // A missing file reads like an empty one, so a test that must tell them apart needs Exists or
  // Paths.
  EXPECT_EQ(fs.Contents("none"), "");
  // Paths gives full paths of files, without an entry for "lyrics" itself, whereas ListDirectory
  // below names the directory.
  EXPECT_EQ(fs.Paths(), (Log{"lyrics/AB1207.LYR", "orb5.dat"}));
  std::vector<std::string> names;
  EXPECT_EQ(fs.ListDirectory(".", &names), 0);
  EXPECT_EQ(names, (Log{"lyrics", "orb5.dat"}));
  EXPECT_TRUE(fs.Log().empty());  // setting up is not a change made by the program
}

TEST_F(MemoryFs, ReadOnlyFilesAndDirectories) {
  fs.AddFile("ro", "keep");
  fs.AddFile("other", "o");
  fs.SetReadOnly("ro", true);
  HostHandle h;
  EXPECT_EQ(fs.Open("ro", true, &h), EACCES);
  EXPECT_EQ(fs.Create("ro", &h), EACCES);
  EXPECT_EQ(fs.Remove("ro"), EACCES);
  // Being replaced by a rename counts as a change to the read-only file, although the file being
  // moved is writable.
  EXPECT_EQ(fs.Rename("other", "ro"), EACCES);
  EXPECT_EQ(fs.Open("ro", false, &h), 0);
  HostFileInfo info;
  EXPECT_EQ(fs.Stat("ro", &info), 0);
  EXPECT_TRUE(info.read_only);

  fs.AddDirectory("media");
  fs.AddFile("media/f", "x");
  // On a directory the flag protects its entries: "media/f" is not read-only itself and still
  // cannot be removed.
  fs.SetReadOnly("media", true);
  EXPECT_EQ(fs.Create("media/new", &h), EACCES);
  EXPECT_EQ(fs.Remove("media/f"), EACCES);
  EXPECT_EQ(fs.Rename("other", "media/g"), EACCES);
  EXPECT_EQ(fs.Contents("ro"), "keep");
  EXPECT_TRUE(fs.Log().empty());
}

TEST_F(MemoryFs, FullDiskStoresWhatFitsThenNothing) {
  HostHandle h = Create("f");
  fs.FailWritesAfter(5);
  size_t done = 0;
  EXPECT_EQ(Write(h, "abc", &done), 0);
  // The allowance of 5 runs across writes: "abc" took 3, so "de" still fits and "fg" does not.
  EXPECT_EQ(Write(h, "defg", &done), ENOSPC);
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(Write(h, "h", &done), ENOSPC);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(fs.Contents("f"), "abcde");
  EXPECT_EQ(fs.Truncate(h, 3), 0);  // cutting back is possible on a full disk
  fs.ClearFaults();
  // Truncating did not move the position, so these bytes go to offset 5 of a file now 3 long.
  EXPECT_EQ(Write(h, "xyz", &done), 0);
  // A write is logged with its offset and the bytes stored, not those asked for: "defg" appears as
  // 3 2, and "h", which stored nothing, is absent.
  EXPECT_EQ(fs.Log(), (Log{"create f", "write f 0 3", "write f 3 2", "truncate f 3",
                           "write f 5 3"}));
}

TEST_F(MemoryFs, InjectedFailuresByOperationAndPath) {
  fs.AddFile("a", "A");
  fs.AddFile("b", "B");
  HostHandle h;
  fs.FailNext("open", EMFILE, "b");
  EXPECT_EQ(fs.Open("a", false, &h), 0);  // another path: not this fault
  EXPECT_EQ(fs.Open("b", false, &h), EMFILE);
  EXPECT_EQ(fs.Open("b", false, &h), 0);  // one shot
  fs.FailAlways("rename", EIO);
  EXPECT_EQ(fs.Rename("a", "c"), EIO);
  EXPECT_EQ(fs.Rename("a", "c"), EIO);
  fs.ClearFaults();
  // Works only because the two failed renames left "a" where it was.
  EXPECT_EQ(fs.Rename("a", "c"), 0);
  fs.FailNext("read", EIO);
  char buf[4];
  size_t done = 9;
  EXPECT_EQ(fs.Read(h, buf, 4, &done), EIO);
  EXPECT_EQ(done, 0u);
}

TEST_F(MemoryFs, CrashKeepsOnlySyncedDataAndSyncedDirectoryEntries) {
  fs.AddFile("data", "old");
  HostHandle h;
  ASSERT_EQ(fs.Open("data", true, &h), 0);
  int64_t pos;
  // An opened file starts at offset 0; without this seek the next write would overwrite "old".
  fs.Seek(h, 0, 2, &pos);
  Write(h, "+synced");
  fs.Sync(h);
  Write(h, "+lost");
  HostHandle t = Create("new");  // never made durable by a directory sync
  Write(t, "t");
  fs.Sync(t);
  HostHandle r = Create("renamed.tmp");
  Write(r, "R");
  fs.Sync(r);
  fs.Close(r);
  fs.Rename("renamed.tmp", "renamed");
  // Makes the names durable as they stand now: "data", "new" and "renamed". That is why "new"
  // outlives the crash while the rename after this line is undone.
  fs.SyncDirectory(".");
  fs.Rename("renamed", "moved-again");  // not synced: undone by the crash

  fs.DropUnsyncedData();
  EXPECT_EQ(fs.Contents("data"), "old+synced");
  EXPECT_EQ(fs.Paths(), (Log{"data", "new", "renamed"}));
  EXPECT_EQ(fs.Contents("renamed"), "R");
  EXPECT_EQ(fs.OpenHandleCount(), 0);
  size_t done;
  // The crash has closed this handle, so whatever runs afterwards must open its files again, as a
  // fresh start would.
  EXPECT_EQ(fs.Write(h, "x", 1, &done), EBADF);
}

TEST_F(MemoryFs, ForeignLockAndCrashReleaseLocks) {
  fs.AddFile("orb5.dat", "");
  HostHandle h;
  ASSERT_EQ(fs.Open("orb5.dat", true, &h), 0);
  // Stands for a lock held by another program: no handle of this file system owns it, so it is
  // released by the call with false and not by a Close.
  fs.HoldForeignLock("orb5.dat");
  EXPECT_EQ(fs.Lock(h), EWOULDBLOCK);
  fs.HoldForeignLock("orb5.dat", false);
  EXPECT_EQ(fs.Lock(h), 0);
  fs.DropUnsyncedData();
  // The old handle went with the crash, and so did its lock; otherwise the Lock below would be
  // refused.
  ASSERT_EQ(fs.Open("orb5.dat", true, &h), 0);
  EXPECT_EQ(fs.Lock(h), 0);
}

TEST_F(MemoryFs, RemovedFileStaysReadableThroughOpenHandle) {
  fs.AddFile("f", "still here");
  HostHandle h;
  ASSERT_EQ(fs.Open("f", false, &h), 0);
  // Removes only the name. As on POSIX, the contents last as long as a handle is open on them.
  EXPECT_EQ(fs.Remove("f"), 0);
  char buf[10];
  size_t done;
  EXPECT_EQ(fs.Read(h, buf, 10, &done), 0);
  EXPECT_EQ(std::string(buf, done), "still here");
  EXPECT_FALSE(fs.Exists("f"));
}

}  // namespace
}  // namespace discorb
