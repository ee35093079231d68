// The POSIX file system given a folder: every relative path starts there, absolute paths
// stay as they are, and the working directory is never changed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosfiles/posix_file_system.h"

namespace discorb {
namespace {

// Drives a PosixFileSystem rooted in a fresh temporary folder with relative paths, then looks at
// the result from outside. Read and the std::filesystem calls use full paths and do not pass
// through the class, so a file created in the wrong place cannot go unnoticed. Read returns an
// empty string for a file that cannot be opened, which the comparison with "abc" then catches.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PosixRootTest, RelativePathsStartAtTheRoot) {
  char pattern[] = "/tmp/discorb-root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  const std::filesystem::path cwd = std::filesystem::current_path();
  {
    PosixFileSystem fs(root.string());
    // The constructor has no return value, so this is where a folder that cannot be used is
    // reported; the missing folder at the end gives ENOENT here.
    ASSERT_EQ(fs.RootError(), 0);
    HostHandle h = -1;
    ASSERT_EQ(fs.Create("data", &h), 0);
    size_t done = 0;
    ASSERT_EQ(fs.Write(h, "abc", 3, &done), 0);
    ASSERT_EQ(fs.Close(h), 0);
    EXPECT_EQ(Read(root / "data"), "abc");

    ASSERT_EQ(fs.MakeDirectory("sub"), 0);
    // Both paths of a rename have to start at the root, the target as well as the source.
    ASSERT_EQ(fs.Rename("data", "sub/moved"), 0);
    HostFileInfo info;
    EXPECT_EQ(fs.Stat("sub/moved", &info), 0);
    EXPECT_EQ(info.size, 3u);
    std::vector<std::string> names;
    // "." means the root folder, not the directory the test was started in.
    ASSERT_EQ(fs.ListDirectory(".", &names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"sub"});
    ASSERT_EQ(fs.Open("sub/moved", false, &h), 0);
    ASSERT_EQ(fs.Close(h), 0);
    EXPECT_EQ(fs.SyncDirectory("sub"), 0);
    ASSERT_EQ(fs.LockDirectory(".", &h), 0);
    ASSERT_EQ(fs.Close(h), 0);
    EXPECT_EQ(fs.Remove("sub/moved"), 0);
    EXPECT_FALSE(std::filesystem::exists(root / "sub" / "moved"));
    // An absolute path is the path it names.
    EXPECT_EQ(fs.Stat((root / "sub").string(), &info), 0);
    EXPECT_TRUE(info.is_directory);
  }
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_EQ(PosixFileSystem((root / "missing").string()).RootError(), ENOENT);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace discorb
