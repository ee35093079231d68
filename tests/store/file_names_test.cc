// The names of lyric files, made from the CD's code and the track's number.
#include "store/file_names.h"

#include <gtest/gtest.h>

#include "tests/store/cd_bytes.h"

namespace discorb {
namespace {

TEST(LyricFileNameTest, CodeUpToItsFirstBlankThenTwoDigits) {
  const struct {
    std::string code;
    int track;
    std::string extension;
    std::string name;
  } cases[] = {
      {"AB12", 7, "lyr", "lyrics\\AB1207.lyr"},  {"ROCK01", 12, "lyr", "lyrics\\ROCK0112.lyr"},
      {"", 3, "lyr", "lyrics\\03.lyr"},          {"AB-12", 99, "old", "lyrics\\AB-1299.old"},
      {"X", 1, "old", "lyrics\\X01.old"},
  };
  for (const auto& c : cases) EXPECT_EQ(LyricFileName(c.track, MakeCode(c.code), c.extension), c.name);
}

}  // namespace
}  // namespace discorb
