// Colour schemes, the read-only switch, the installed manual, centring and the banner.
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace discorb {
namespace {

// Checks how the toolkit is set up and how it paints. SelectColourScheme turns a number into the
// attributes held in tk.colours, and InitDialogueToolkit reads the arguments, fills the scheme
// table and looks for the manual. The last tests cover centring and the fixed texts of the banner.
// Tests of the set-up build their own ToolkitFixture, as what it finds depends on the arguments
// and files given beforehand.
struct SchemeCase {
  int16_t number;
  int16_t applied;
  uint8_t normal, heading, highlight, message;
};

TEST_F(ToolkitTest, SchemesGiveEachRoleItsAttribute) {
  const SchemeCase cases[] = {
      {1, 1, 0x07, 0x78, 0x70, 0x78}, {2, 2, 0x17, 0x78, 0x40, 0x2E},
      {3, 3, 0x71, 0x17, 0x40, 0x17}, {4, 4, 0x74, 0x41, 0x04, 0x4E},
      {0, 1, 0x07, 0x78, 0x70, 0x78}, {5, 1, 0x07, 0x78, 0x70, 0x78},
      {-1, 1, 0x07, 0x78, 0x70, 0x78},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.number);
    // A copy, because SelectColourScheme writes the number it really applied back into its
    // argument: 0, 5 and -1 all come back as 1.
    int16_t number = c.number;
    SelectColourScheme(tk, number);
    EXPECT_EQ(number, c.applied);
    const ColourScheme& s = tk.colours;
    EXPECT_EQ(s.NormalColour.Attribute(), c.normal);
    EXPECT_EQ(s.HeadingColour.Attribute(), c.heading);
    EXPECT_EQ(s.HighlightColour.Attribute(), c.highlight);
    EXPECT_EQ(s.MessageColour.Attribute(), c.message);
    EXPECT_EQ(s.BannerColour, s.MessageColour);
    EXPECT_EQ(s.BoxColour, s.HeadingColour);
  }
}

TEST_F(ToolkitTest, StepsThroughTheFourSchemesInACycle) {
  int16_t number = 1;
  std::vector<int16_t> seen;
  for (int i = 0; i < 5; ++i) {
    // From 4 this gives 5, which is no scheme, and the call turns it into 1; that is the whole of
    // the cycle.
    ++number;
    SelectColourScheme(tk, number);
    seen.push_back(number);
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{2, 3, 4, 1, 2}));
}

TEST(InitDialogueToolkitTest, OnlyAnExactFirstDashLMeansReadOnly) {
  struct Case {
    std::vector<std::string> arguments;
    bool read_only;
  };
  const Case cases[] = {
      {{}, false},           {{"-l"}, true},        {{"-L"}, false},     {{"x", "-l"}, false},
      {{"-l", "x"}, true},   {{"-lx"}, false},      {{"l"}, false},
  };
  for (const Case& c : cases) {
    ToolkitFixture p;
    // The message needs the test for an empty list, as front() must not be called on one.
    EXPECT_EQ(InitDialogueToolkit(p.program.tk, c.arguments), c.read_only)
        << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

TEST(InitDialogueToolkitTest, AllocatesTheViewerBlockAndFillsTheTable) {
  ToolkitFixture p;
  InitDialogueToolkit(p.program.tk, {});
  EXPECT_EQ(p.program.tk.viewer_buffer.size(), ViewerBlockSize);
  // Row 1 belongs to scheme 2. The first three pairs are background then foreground (1, 7 is the
  // attribute 0x17), but the last is foreground then background: 14, 2 is 0x2E.
  EXPECT_EQ(p.program.tk.scheme_table[1], (std::array<uint8_t, 8>{1, 7, 7, 8, 4, 0, 14, 2}));
  EXPECT_EQ(p.program.tk.scheme_table[3], (std::array<uint8_t, 8>{7, 4, 4, 1, 0, 4, 14, 4}));
}

TEST(InitDialogueToolkitTest, PrefersTheManualBesideTheProgram) {
  // On Linux this link leads to the running program, here the test itself.
  const std::string beside =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/orbb.doc";
  {
    ToolkitFixture p;  // the in-memory file system has no manual anywhere
    InitDialogueToolkit(p.program.tk, {});
    EXPECT_NE(p.program.tk.installed_manual, beside);
    EXPECT_TRUE(p.program.tk.installed_manual.ends_with("/discorb/orbb.doc"));
  }
  ToolkitFixture p;
  // The file must be there before the toolkit is set up, since that is when the path is chosen.
  p.fs.AddFile(beside, "manual");
  InitDialogueToolkit(p.program.tk, {});
  EXPECT_EQ(p.program.tk.installed_manual, beside);
}

TEST_F(ToolkitTest, CentresFromHalfTheSpareColumns) {
  struct Case {
    size_t length;
    int column;
  };
  // Half the spare columns, rounded down: 41 leaves 39, so column 19. A text wider than the screen
  // starts at 0, not at a negative column.
  const Case cases[] = {{41, 19}, {42, 19}, {80, 0}, {79, 0}, {0, 40}, {1, 39}, {90, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(CentredColumn(c.length), c.column);
  }
  WriteCentred(tk, 7, " Main Menu");
  // Ten characters leave 70 columns, so the text fills 35 to 44; its leading blank counts as part
  // of it.
  EXPECT_EQ(Text(7, 35, 44), " Main Menu");
  EXPECT_EQ(Attr(7, 35), BoxAttr);
  EXPECT_EQ(Attr(7, 34), 0x07);  // nothing else written
}

TEST(BannerTest, IsOneRowOfNameVersionAndNotice) {
  // Exactly the width of the screen, so the banner fills its row.
  EXPECT_EQ(ProgramBanner.size(), 80u);
  EXPECT_EQ(ProgramBanner.substr(0, 34), "      DISCORB V5.01 Budget Edition");
  EXPECT_EQ(ProgramBanner[34], ' ');
  EXPECT_NE(ProgramBanner[35], ' ');  // the notice
  for (std::string_view line : {TitleNoticeLine1, TitleNoticeLine2}) {
    EXPECT_LE(line.size(), 42u);  // inside the title box
  }
}

}  // namespace
}  // namespace discorb
