// UTF-8 files in the text viewer: shown decoded, one character a cell; searched in their
// decoded text, with the cursor on the character found; paged and placed by bytes exactly as
// any other file; and a character never split between two blocks.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/viewer_fixture.h"

namespace discorb {
namespace {

class ViewerUtf8Test : public ViewerTest {
 protected:
  const Cell& At(int row, int column) { return p.screen().At(row, column); }
  void ExpectCursor(int row, int column) {
    EXPECT_EQ(CursorRow(), row);
    EXPECT_EQ(CursorColumn(), column);
  }
};

TEST_F(ViewerUtf8Test, ShowsEachCharacterInOneCell) {
  p.fs.AddFile("lyrics.txt",
               "J\xC3\xB3ga\n"                  // Jóga
               "M\xC3\xBCller\r\n"              // Müller, CR LF
               "\xD0\x96\xE4\xB8\xAD" "e\xCC\x81" "x\t|\n"  // Ж 中 e + combining acute, x, tab
               "\xE2\x80\x9C" "quoted\xE2\x80\x9D \xE2\x99\xAA\n");  // “quoted” ♪
  ViewUntilIdle("lyrics.txt");
  EXPECT_EQ(Shown(1), "J\xA2ga");  // the letters of the PC set as their bytes
  EXPECT_EQ(Shown(2), "M\x81ller");
  EXPECT_EQ(At(3, 1).unicode, U'Ж');  // a letter the PC set lacks, as itself
  EXPECT_EQ(At(3, 1).character, '?');
  EXPECT_EQ(At(3, 2).character, '?');  // two cells wide: "?"
  EXPECT_EQ(At(3, 2).unicode, 0u);
  EXPECT_EQ(At(3, 3).character, 'e');
  EXPECT_EQ(At(3, 4).character, '?');  // no cell of its own: "?"
  EXPECT_EQ(Text(3, 5, 7), "x |");     // a tab is a blank, as in any file
  EXPECT_EQ(At(4, 1).unicode, U'“');
  EXPECT_EQ(Text(4, 2, 7), "quoted");
  EXPECT_EQ(At(4, 10).character, 0x0D);  // ♪, the PC glyph of 0Dh, stored as that byte
  EXPECT_NE(p.screen().Dump().find("Ж?e?x |"), std::string::npos);
  EXPECT_EQ(Percentage(), "100%");
}

TEST_F(ViewerUtf8Test, OtherFilesAreShownByteByByteAsBefore) {
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"PC character set", "Caf\x82 M\x81ller\n", "Caf  M ller"},
      {"UTF-8 broken further on", "J\xC3\xB3ga \x82\n", "J  ga"},
      {"cut at the end", "J\xC3\xB3ga\n\xC3", "J  ga"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.fs.AddFile("any.txt", c.bytes);
    ViewUntilIdle("any.txt");
    EXPECT_EQ(Shown(1), c.shown);
  }
}

TEST_F(ViewerUtf8Test, AByteOrderMarkTakesNoCell) {
  p.fs.AddFile("bom.txt", "\xEF\xBB\xBF" "abc abc\n");
  ViewUntilIdle("bom.txt", "{F2}abc{Enter}");
  EXPECT_EQ(Shown(1), "abc abc");
  ExpectCursor(1, 5);  // the second "abc": the first is under the cursor
}

TEST_F(ViewerUtf8Test, ALongLineShowsItsFirst78Characters) {
  std::string line;
  for (int n = 0; n < 100; ++n) line += "\xC3\xA9";  // é
  p.fs.AddFile("long.txt", line + "\n");
  ViewUntilIdle("long.txt");
  EXPECT_EQ(Shown(1), std::string(78, '\x82'));
}

// The text typed (PC characters) is looked for in the decoded text; the cursor lands on the
// character found, columns counted in characters.
TEST_F(ViewerUtf8Test, SearchFindsDecodedTextAndCountsColumnsInCharacters) {
  p.fs.AddFile("cafe.txt",
               "caf\xC3\xA9 au lait\n"
               "le caf\xC3\xA9 noir\n"
               "\xE2\x80\x9C\xD0\x96\xE2\x80\x9D cafe\n");
  const struct {
    const char* keys;
    int row, column;
  } cases[] = {
      {"{F2}caf\x82{Enter}", 2, 4},             // café: not the one under the cursor
      {"{F2}caf\x82{Enter}{F2}{Enter}", 1, 1},  // the kept text, from the first match on: none
      {"{F2}noir{Enter}", 2, 9},                // after "é", one column for two bytes
      {"{F2}cafe{Enter}", 3, 5},                // after “Ж”: three characters, eight bytes
      {"{Right*3}{F2}\x82{Enter}", 2, 7},       // from the character after the cursor's é
      {"{Down}{Right*6}{F2}n{Enter}", 2, 9},    // the cursor on é: the next character is " "
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ViewUntilIdle("cafe.txt", c.keys);
    if (c.row == 1 && c.column == 1) {
      EXPECT_NE(Text(24, 0, 79).find("Text not found"), std::string::npos);
    } else {
      ExpectCursor(c.row, c.column);
    }
  }
}

// The same lines of bytes, once as UTF-8 and once as ASCII of the same lengths: paging,
// blocks and percentages are those of the bytes, so both show alike page after page.
TEST_F(ViewerUtf8Test, PagesAndPercentagesAreThoseOfTheBytes) {
  std::string utf8;
  std::string ascii;
  for (int n = 1; n <= 1000; ++n) {
    const std::string number = std::to_string(n) + " ";
    utf8 += number + "J\xC3\xB3ga \xE2\x80\x9Cm\xC3\xBCller\xE2\x80\x9D " + std::string(static_cast<size_t>(n % 40), 'x') + "\n";
    ascii += number + "J--ga ---m--ller--- " + std::string(static_cast<size_t>(n % 40), 'x') + "\n";
  }
  ASSERT_EQ(utf8.size(), ascii.size());
  ASSERT_GT(utf8.size(), 2u * ViewerBlockSize);
  p.fs.AddFile("utf8.txt", utf8);
  p.fs.AddFile("ascii.txt", ascii);
  for (const char* keys : {"", "{PgDn*5}", "{PgDn*11}", "{PgDn*24}", "{End}", "{End}{PgUp*13}"}) {
    SCOPED_TRACE(keys);
    ViewerState decoded(tk);
    ViewUntilIdle(decoded, "utf8.txt", keys);
    const std::string percentage = Percentage();
    const std::string first = Shown(1);
    ViewerState plain(tk);
    ViewUntilIdle(plain, "ascii.txt", keys);
    EXPECT_TRUE(decoded.utf8);
    EXPECT_FALSE(plain.utf8);
    EXPECT_EQ(decoded.BlockOffsets, plain.BlockOffsets);
    EXPECT_EQ(percentage, Percentage());
    EXPECT_EQ(first.substr(0, first.find(' ')), Shown(1).substr(0, Shown(1).find(' ')));
  }
}

// A sequence that the first read cuts (bytes 16383 and 16384) still counts as UTF-8, and is
// shown whole on the page that holds it.
TEST_F(ViewerUtf8Test, ASequenceCutByABlockReadIsOneCharacter) {
  std::string text = WideLines(1, 227);             // 227 x 72 = 16344 bytes
  std::string line = std::string(39, 'x') + "\xC3\xA9";  // é at 16383..16384
  line.resize(72, 'y');
  text += line + "\n" + WideLines(229, 300);
  p.fs.AddFile("cut.txt", text);
  ViewerState v(tk);
  ViewUntilIdle(v, "cut.txt", "{PgDn*9}");  // page 1 of block 1: lines 208..230
  EXPECT_TRUE(v.utf8);
  EXPECT_EQ(v.ViewerBlock, 1u);
  EXPECT_EQ(Text(21, 39, 41), "x\x82y");
}

// A block in which no page ends is cut at its end, but never inside a sequence: the next
// block begins with the character that did not fit.
TEST_F(ViewerUtf8Test, ABlockWithoutPageEndEndsBeforeASequenceItWouldCut) {
  std::string text = "x";
  while (text.size() < ViewerBlockSize + 100) text += "\xC3\xA9";  // é at 16383..16384
  text += "\nend\n";
  p.fs.AddFile("long.txt", text);
  ViewerState v(tk);
  ViewUntilIdle(v, "long.txt", "{PgDn}");
  EXPECT_TRUE(v.utf8);
  ASSERT_EQ(v.BlockOffsets.size(), 2u);
  EXPECT_EQ(v.BlockOffsets[1], ViewerBlockSize - 1);
  EXPECT_EQ(Shown(1), std::string(51, '\x82'));  // the 51 é that the first block left
  EXPECT_EQ(Shown(2), "end");
}

}  // namespace
}  // namespace discorb
