// The user manual as the viewer shows it: every page between form feeds fits one screen of
// 23 lines, and no line is wider than the 78 columns the viewer shows, so no page spills a
// line or two onto a page of its own and nothing is cut off at the right.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace discorb {
namespace {

std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::string page;
  std::istringstream in(text);
  while (std::getline(in, page, '\f')) pages.push_back(page);
  return pages;
}

TEST(UserManualLayout, EveryPageFitsOneScreen) {
  std::ifstream file(DISCORB_MANUAL_SOURCE, std::ios::binary);
  ASSERT_TRUE(file) << DISCORB_MANUAL_SOURCE;
  std::stringstream whole;
  whole << file.rdbuf();
  const std::vector<std::string> pages = Pages(whole.str());
  ASSERT_GT(pages.size(), 10u);
  for (size_t p = 0; p < pages.size(); ++p) {
    std::istringstream in(pages[p]);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      EXPECT_LE(line.size(), 78u) << "page " << p + 1 << ": " << line;
      EXPECT_EQ(line.find('\t'), std::string::npos) << "page " << p + 1 << ": " << line;
    }
    EXPECT_LE(lines, 23) << "page " << p + 1 << " begins: " << pages[p].substr(0, 60);
  }
}

}  // namespace
}  // namespace discorb
