// The names of lyric files, made from the CD's code and the track's number.
#include "store/file_names.h"

#include <gtest/gtest.h>

namespace discorb {
namespace {

CdCode Code(std::string_view text) {
  CdCode code = BlankCode;
  for (size_t i = 0; i < text.size() && i < code.size(); ++i) code[i] = text[i];
  return code;
}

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
  for (const auto& c : cases) EXPECT_EQ(LyricFileName(c.track, Code(c.code), c.extension), c.name);
}

}  // namespace
}  // namespace discorb
