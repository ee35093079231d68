// The field editors as the user drives them: each case is a text, the keys pressed and what
// the text is afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "tests/store/cd_bytes.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/field_editors.h"

namespace discorb {
namespace {

// Runs the editors on scripted keys, clicks and signals, then checks the text, whether it was
// accepted and, in the screen tests, the cells and the cursor. A script needs a key, click or
// signal that ends the editor; without one the terminal throws TestScriptRanDry, which the screen
// tests use on purpose to look at a field still being edited. The tables build a ToolkitFixture
// for each case, because a toolkit carries state such as insert mode from one field to the next.
// EditField comes first, and the code field and the prompt share many of its rules.
constexpr int FieldRow = 5;
constexpr int FieldFirst = 10;

// One edit: `width` is in screen cells, and `accepted` is false both for Esc and for Enter or Tab
// on an empty text.
struct FieldCase {
  const char* name;
  const char* initial;
  int width;
  bool upper_case;
  const char* keys;
  const char* expected;
  bool accepted;
};

// The first key settles what typing does. A character typed first replaces the whole text (HELLO
// and x give X), while a cursor key, Del or even a key that is otherwise ignored ends that state,
// and the next character overtypes at the cursor: AB, F1 and z give ZB.
TEST(EditFieldTest, KeysEditTheText) {
  // The cursor may stand one place after the text but not outside the field. In a field of 5, ABCD
  // with End, Right and xyz ends as ABCDZ, since each letter overtypes the last cell. Insert mode
  // does the same once the field is full: for ABC, End stands on the C, 1 and 2 go in before it to
  // make AB12C, and 3 then overtypes the C, giving AB123.
  const FieldCase cases[] = {
      {"the first character replaces the text", "HELLO", 20, true, "x{Enter}", "X", true},
      {"a cursor key first edits in place", "HELLO", 20, true, "{Right}x{Enter}", "HXLLO", true},
      {"Del first edits in place", "HELLO", 20, true, "{Del}{Enter}", "ELLO", true},
      {"Backspace at the start does nothing", "HELLO", 20, true, "{BS}{Enter}", "HELLO", true},
      {"Backspace deletes before the cursor", "HELLO", 20, true, "{End}{BS}{Enter}", "HELO",
       true},
      {"overtype after the text extends it", "AB", 20, true, "{End}{Right}c{Enter}", "ABC", true},
      {"insert mode inserts", "HELLO", 20, true, "{Ins}{Right}x{Enter}", "HXELLO", true},
      {"insert in a full field overtypes", "HELLO", 5, true, "{Ins}{Right}x{Enter}", "HXLLO",
       true},
      {"insert grows the text until the field is full", "ABC", 5, true, "{Ins}{End}123{Enter}",
       "AB123", true},
      {"End puts the cursor on the last character", "ABC", 20, true, "{End}x{Enter}", "ABX", true},
      {"Right stops one place after the text", "AB", 20, true, "{Right*5}x{Enter}", "ABX", true},
      {"Right stops at the field's end", "ABCDE", 5, true, "{Right*9}x{Enter}", "ABCDX", true},
      {"typing at the field's end stays there", "ABCD", 5, true, "{End}{Right}xyz{Enter}",
       "ABCDZ", true},
      {"Left stops at the first place", "ABC", 20, true, "{Left*3}x{Enter}", "XBC", true},
      {"Home goes to the first place", "ABC", 20, true, "{End}{Home}x{Enter}", "XBC", true},
      {"Ctrl+W deletes the word and the blank after it", "ONE TWO THREE", 20, true,
       "{Right*4}{^W}{Enter}", "ONE THREE", true},
      {"Ctrl+W on the last character deletes just it", "ABC", 20, true, "{End}{^W}{Enter}", "AB",
       true},
      {"Ctrl+W on a blank deletes just the blank", "AB CD", 20, true, "{Right*2}{^W}{Enter}",
       "ABCD", true},
      {"Ctrl+W as the first key", "ONE TWO", 20, true, "{^W}{Enter}", "TWO", true},
      {"W without Ctrl is typed", "", 20, true, "w{Enter}", "W", true},
      {"keys without a character type nothing", "AB", 20, true,
       "{End}{F1}{F2}{A-X}{^B}{Up}{Down}{PgUp}{PgDn}{Ctrl}{Alt}{NumLock}{Enter}", "AB", true},
      {"an ignored key first ends the replacing", "AB", 20, true, "{F1}z{Enter}", "ZB", true},
      {"lower case is kept when not asked for", "", 20, false, "aBc{Enter}", "aBc", true},
      {"accented letters stay as they are", "", 20, true, "\x82{Enter}", "\x82", true},
      {"Enter on an empty field is not accepted", "", 20, true, "{Enter}", "", false},
      {"Tab accepts", "AB", 20, true, "{Tab}", "AB", true},
      {"Tab on an emptied field is not accepted", "AB", 20, true, "{Del*2}{Tab}", "", false},
      {"Esc backs out, the text keeps the typing", "AB", 20, true, "x{Esc}", "X", false},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitFixture p;
    InitMouse(p.program.console);
    Text60 text = Text60::From(c.initial);
    Script(p.terminal, c.keys);
    // The last column belongs to the field: a width of 5 from column 10 ends at column 14.
    const bool accepted = EditField(p.program.tk, text, FieldRow, FieldFirst,
                                    FieldFirst + c.width - 1, c.upper_case).accepted;
    EXPECT_EQ(text.Text(), c.expected);
    EXPECT_EQ(accepted, c.accepted);
    // A key left over would mean that the field closed before the script was through.
    EXPECT_EQ(p.terminal.Remaining(), 0u);
  }
}

TEST(EditFieldTest, TheInsertToggleCarriesOverToTheNextField) {
  ToolkitFixture p;
  Text60 first = Text60::From("AB");
  Text60 second = Text60::From("CD");
  Script(p.terminal, "{Ins}{Enter}{Right}x{Enter}");
  (void)EditField(p.program.tk, first, 5, 10, 29, true);
  (void)EditField(p.program.tk, second, 6, 10, 29, true);
  // Ins was pressed in the first field only. Right moves onto the D and x goes in before it; in
  // overtype mode the result would be CX.
  EXPECT_EQ(second.Text(), "CXD");
}

TEST(EditFieldTest, ALeftClickAcceptsAndARightClickBacksOut) {
  for (uint8_t button : {1, 2}) {
    ToolkitFixture p;
    InitMouse(p.program.console);
    Text60 text = Text60::From("AB");
    // Row 20 is far from the field on row 5: the button decides, not the place clicked.
    p.terminal.Click(20, 70, button);
    const FieldEdit edit = EditField(p.program.tk, text, 5, 10, 29, true);
    EXPECT_EQ(edit.accepted, button == 1);
    // The click is reported as the key it stands for, so a caller can go by `key` alone.
    EXPECT_EQ(edit.key, button == 1 ? Key::Enter : Key::Esc);
    EXPECT_EQ(text.Text(), "AB");
  }
}

class EditFieldScreenTest : public ToolkitTest {};

TEST_F(EditFieldScreenTest, FreeCellsShowUnderscoresOnlyWhileEditing) {
  Text60 text;
  terminal.Type("ab");
  // The script has no closing key, so the exception leaves the screen as the user sees it in the
  // middle of typing.
  EXPECT_THROW((void)EditField(tk, text, 5, 10, 15, true), TestScriptRanDry);
  EXPECT_EQ(Text(5, 10, 15), "AB____");
  EXPECT_TRUE(AllAttr(5, 10, 15, BoxAttr));
  EXPECT_EQ(Text(5, 16, 16), " ");  // nothing beyond the field
  EXPECT_EQ(p.screen().cursor_row, 5);
  // Two characters typed from column 10 put the cursor on 12, the first free cell.
  EXPECT_EQ(p.screen().cursor_column, 12);
  EXPECT_TRUE(p.screen().CursorVisible());

  terminal.Type("\r");
  // The text was changed in place before the exception, so this second call starts with AB and
  // only has to accept it.
  EXPECT_TRUE(EditField(tk, text, 5, 10, 15, true).accepted);
  EXPECT_EQ(Text(5, 10, 15), "AB    ");
  EXPECT_TRUE(AllAttr(5, 10, 15, BoxAttr));
  EXPECT_FALSE(p.screen().CursorVisible());
}

TEST_F(EditFieldScreenTest, ATextLongerThanTheFieldShowsOnlyWhatFits) {
  Text60 text = Text60::From("ABCDEFGH");
  terminal.Type("\r");
  (void)EditField(tk, text, 5, 10, 13, true);
  // Columns 10 to 13 are four cells. The column after them is not touched, and the hidden EFGH
  // stays in the text when it is accepted.
  EXPECT_EQ(Text(5, 10, 14), "ABCD ");
  EXPECT_EQ(Attr(5, 14), 0x07);
  EXPECT_EQ(text.Text(), "ABCDEFGH");
}

// --- a field of character codes ------------------------------------------------------

// Alt with a digit of the number pad, which shares the cursor keys' codes.
KeyStroke AltPad(KeyCode key) {
  KeyStroke stroke{key, 0};
  stroke.alt = true;
  // Tells the pad's 1 from the End key, as both arrive as Key::End.
  stroke.keypad = true;
  return stroke;
}

TEST_F(EditFieldScreenTest, ACodesFieldTakesControlCodesAndShowsTheirGlyphs) {
  Text60 text;
  // Ctrl+V quotes the key after it, so this Esc is stored as code 1B and does not leave the field.
  terminal.PressCtrl(Key::V);
  terminal.Press(Key::Esc, 0x1B);
  terminal.Type("e");                  // typed letters in capitals
  terminal.PressCtrl(Key::V);
  terminal.Type("e");                  // a quoted letter as it is
  terminal.PressStroke(AltPad(Key::End));  // 1
  terminal.PressStroke(AltPad(Key::Down));  // 2: code 12, a form feed, ends at the next key
  terminal.PressCtrl(Key::L);          // Ctrl+L alone types nothing
  EXPECT_THROW((void)EditCodesField(tk, text, 20, 10, 69), TestScriptRanDry);
  // Four characters: the quoted Esc, the capital E, the quoted e and code 12 from the pad. The
  // literal is split because E would otherwise be read as another digit of the hex escape.
  EXPECT_EQ(text.Text(), "\x1B" "Ee\x0C");
  EXPECT_EQ(Text(20, 10, 15), "\x1B" "Ee\x0C__");  // the cells hold the codes: their glyphs
  EXPECT_EQ(p.screen().cursor_row, 20);
  // One cell for each code, control codes included: 10 + 4.
  EXPECT_EQ(p.screen().cursor_column, 14);
  EXPECT_EQ(Text(21, 0, 79), std::string(80, ' '));  // no control code was acted on

  Script(terminal, "{Enter}");
  // Enter that is not quoted still accepts, and the codes stay in the text while the underscores
  // go.
  EXPECT_TRUE(EditCodesField(tk, text, 20, 10, 69).accepted);
  EXPECT_EQ(Text(20, 10, 15), "\x1B" "Ee\x0C  ");
}

// A code half typed is no keystroke yet: a click still accepts or backs out of the field
// (the half code goes, as it does whenever the field is left).
TEST(EditFieldTest, AClickCountsWhileACodeIsHalfTyped) {
  for (uint8_t button : {1, 2}) {
    ToolkitFixture p;
    InitMouse(p.program.console);
    Text60 text = Text60::From("AB");
    // One digit only, so the code is still waiting for more when the click comes.
    p.terminal.PressStroke(AltPad(Key::End));
    p.terminal.Click(20, 70, button);
    const FieldEdit edit = EditCodesField(p.program.tk, text, 20, 10, 69);
    EXPECT_EQ(edit.accepted, button == 1);
    EXPECT_EQ(edit.key, button == 1 ? Key::Enter : Key::Esc);
    // The abandoned digit neither typed a character nor set off the replacing of the old text.
    EXPECT_EQ(text.Text(), "AB");
  }
}

TEST(EditFieldTest, AnOrdinaryFieldTakesNoCodes) {
  ToolkitFixture p;
  Text60 text;
  // Here Ctrl+V quotes nothing. If it did, the Esc would end up in the text and the script would
  // run dry.
  p.terminal.PressCtrl(Key::V);
  p.terminal.Press(Key::Esc, 0x1B);  // the Esc leaves the field
  EXPECT_FALSE(EditField(p.program.tk, text, 5, 10, 29, true).accepted);
  EXPECT_EQ(text.Length, 0);
}

// --- the comment block ---------------------------------------------------------------

constexpr int BlockTop = 10;
constexpr int BlockLeft = 9;

struct BlockCase {
  const char* name;
  std::vector<std::string> initial;
  const char* keys;
  std::vector<std::string> expected;
  bool accepted;
};

// Columns count from 1, so At(9, "X") is eight blanks and an X.
std::string At(int column, const std::string& text) {
  return std::string(static_cast<size_t>(column - 1), ' ') + text;
}

TEST(EditTextBlockTest, KeysEditTheLines) {
  // Tab adds 8 if the result is below 60. Six Tabs and two Rights reach column 51, one more Tab
  // gives 59, and the next does nothing; from 52 a Tab would land on 60, so it is refused.
  // Shift+Tab likewise needs 8 columns to go back. Ctrl+L empties its line without moving the
  // others up, and the cut text stays in the buffer after a paste, so it can be pasted again.
  const BlockCase cases[] = {
      {"Enter on line 5 accepts", {}, "one{Enter}two{Enter*3}five{Enter}",
       {"ONE", "TWO", "", "", "FIVE"}, true},
      {"Esc backs out and the lines keep the typing", {}, "a{Enter}b{Esc}", {"A", "B"}, false},
      {"Enter never splits a line", {"ABCDEF"}, "{Right*2}{Enter}x{Esc}", {"ABCDEF", "X"}, false},
      {"Backspace at the start of a line does nothing", {"AB", "CD"}, "{Down}{BS}{Esc}",
       {"AB", "CD"}, false},
      {"Backspace deletes before the cursor", {"ABC"}, "{End}{BS}{Esc}", {"AC"}, false},
      {"Del deletes under the cursor", {"ABC"}, "{Del}{Esc}", {"BC"}, false},
      {"typing beyond the end takes the blanks before it", {}, "{Tab}x{Esc}", {At(9, "X")},
       false},
      {"Tab moves on while it stays below column 60", {}, "{Tab*6}{Right*2}{Tab}{Tab}x{Esc}",
       {At(59, "X")}, false},
      {"Tab from column 52 does nothing", {}, "{Tab*6}{Right*3}{Tab}x{Esc}", {At(52, "X")},
       false},
      {"Shift+Tab in columns 1..8 does nothing", {}, "{Right*7}{S-Tab}x{Esc}", {At(8, "X")},
       false},
      {"Shift+Tab moves 8 back", {}, "{Tab*2}{S-Tab}x{Esc}", {At(9, "X")}, false},
      {"typing is upper case", {}, "abc{Esc}", {"ABC"}, false},
      {"overtype within the line", {"ABC"}, "{Right}x{Esc}", {"AXC"}, false},
      {"insert within the line", {"ABC"}, "{Ins}{Right}x{Esc}", {"AXBC"}, false},
      {"Ctrl+L cuts and Ctrl+Y pastes", {"ALPHA", "BETA"}, "{^L}{Down*2}{^Y}{Esc}",
       {"", "BETA", "ALPHA"}, false},
      {"the cut line can be pasted twice", {"ALPHA"}, "{^L}{^Y}{Down}{^Y}{Esc}",
       {"ALPHA", "ALPHA"}, false},
      {"Ctrl+Y with an empty cut buffer types nothing", {"AB"}, "{^Y}{Esc}", {"AB"}, false},
      {"L and Y without Ctrl are typed", {}, "ly{Esc}", {"LY"}, false},
      {"Ctrl+W deletes a word", {"ONE TWO"}, "{^W}{Esc}", {"TWO"}, false},
      {"Left at the start goes to column 60 above", {}, "{Down}{Left}x{Esc}", {At(60, "X")},
       false},
      {"Left at the start of line 1 stays", {"AB"}, "{Left}x{Esc}", {"XB"}, false},
      {"Right at column 60 goes to the next line", {}, "{Right*60}x{Esc}", {"", "X"}, false},
      {"Up and Down keep the column", {}, "{Right*3}{Down}x{Up*2}y{Esc}",
       {At(5, "Y"), At(4, "X")}, false},
      {"Down stops at line 5", {}, "{Down*6}x{Esc}", {"", "", "", "", "X"}, false},
      {"End goes to the last character, or 1 on an empty line", {"ABC"}, "{End}x{Down}{End}y{Esc}",
       {"ABX", "Y"}, false},
      {"Home goes to column 1", {"ABC"}, "{End}{Home}x{Esc}", {"XBC"}, false},
      {"keys without a character type nothing", {"AB"}, "{F1}{A-X}{^B}{PgUp}{PgDn}{Ctrl}{Esc}",
       {"AB"}, false},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitFixture p;
    std::array<Text60, CommentLines> lines;
    for (size_t i = 0; i < c.initial.size(); ++i) lines[i] = Text60::From(c.initial[i]);
    Script(p.terminal, c.keys);
    EXPECT_EQ(EditTextBlock(p.program.tk, lines, BlockTop, BlockLeft), c.accepted);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines that a case does not list must be empty, so stray typing on another line is caught
      // as well.
      const std::string expected = i < c.expected.size() ? c.expected[i] : "";
      EXPECT_EQ(lines[i].Text(), expected) << "line " << i + 1;
    }
    EXPECT_EQ(p.terminal.Remaining(), 0u);
  }
}

TEST(EditTextBlockTest, FillerReadFromAFileCountsAsBlanks) {
  ToolkitFixture p;
  std::array<Text60, CommentLines> lines;
  lines[0] = Text60::From("AB");
  // Zero bytes beyond the length, as a file may hold them. The length stays 2, so they are not yet
  // part of the text.
  for (size_t i = 2; i < Text60Capacity; ++i) lines[0].Chars[i] = '\0';
  Script(p.terminal, "{Tab}x{Esc}");
  EXPECT_FALSE(EditTextBlock(p.program.tk, lines, BlockTop, BlockLeft));
  // Tab goes to column 9, and typing there draws columns 3 to 8 into the text. They have to come
  // out as six blanks, not as the zero bytes that stood there.
  EXPECT_EQ(lines[0].Text(), "AB      X");
}

TEST_F(EditFieldScreenTest, TheBlockShowsLinesFromTheColumnAfterItsLeftEdge) {
  std::array<Text60, CommentLines> lines;
  lines[1] = Text60::From("OLD");
  Script(terminal, "{Down}{Right}x");
  EXPECT_THROW((void)EditTextBlock(tk, lines, BlockTop, BlockLeft), TestScriptRanDry);
  // The x overtypes the L of OLD in column 2, and the D after it is drawn again; the O in column 1
  // was not touched and so is not shown.
  EXPECT_EQ(Text(12, 10, 13), " XD ");  // from the typed cell on; the caller drew the rest
  EXPECT_EQ(Attr(12, 11), BoxAttr);
  EXPECT_EQ(p.screen().cursor_row, 12);
  // The cursor is now in column 3 of the line, and 9 + 3 is 12.
  EXPECT_EQ(p.screen().cursor_column, 12);
}

// --- the code field and the prompt --------------------------------------------------

TEST(EditCodeTest, StoresCapitalsDigitsAndHyphensLeftAligned) {
  struct Case {
    const char* initial;
    const char* keys;
    const char* expected;
    bool accepted;
  };
  // Letters become capitals, and whatever is not a letter, digit or hyphen becomes a hyphen, even
  // a blank between letters. With six places filled, a seventh letter overtypes the last: abcdefg
  // gives ABCDEG. Shorter codes are filled up with blanks. Unlike EditField, an edit that is not
  // accepted leaves the old code whole: XY12 survives both q with Esc and being emptied before
  // Enter.
  const Case cases[] = {
      {"", "AB CD{Enter}", "AB-CD ", true},
      {"", "ab-12{Enter}", "AB-12 ", true},
      {"", "A.B{Enter}", "A-B   ", true},
      {"", "\x82Z{Enter}", "-Z    ", true},
      {"", "abcdefg{Enter}", "ABCDEG", true},
      {"XY12", "{End}{Right}z{Enter}", "XY12Z ", true},
      {"XY12", "q{Esc}", "XY12  ", false},
      {"XY12", "{Del*4}{Enter}", "XY12  ", false},
      {"", "{Enter}", "      ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ToolkitFixture p;
    CdCode code = MakeCode(c.initial);
    Script(p.terminal, c.keys);
    EXPECT_EQ(EditCode(p.program.tk, code), c.accepted);
    EXPECT_EQ(std::string(code.data(), code.size()), c.expected);
  }
}

TEST_F(EditFieldScreenTest, TheCodeIsEditedOnRow1Columns73To78) {
  CdCode code = MakeCode("AB1");
  EXPECT_THROW((void)EditCode(tk, code), TestScriptRanDry);
  // Six cells, 73 to 78, with an untouched blank on either side.
  EXPECT_EQ(Text(1, 72, 79), " AB1___ ");
  EXPECT_EQ(p.screen().cursor_column, 73);
}

class PromptForTextTest : public ToolkitTest {
 protected:
  // Kept from one prompt to the next within a test, so a second prompt starts from what the first
  // one left; a new test begins with it empty.
  Text60 answer;
};

TEST_F(PromptForTextTest, OffersTheDefaultInAFieldAfterThePrompt) {
  EXPECT_THROW((void)PromptForText(tk, "File name", answer, "TRACKS.TXT"), TestScriptRanDry);
  // 9 + 22 characters centred from column 24; the field is the last 20 of them.
  EXPECT_EQ(Text(24, 24, 54), "File name: TRACKS.TXT__________");
  EXPECT_EQ(Attr(24, 24), MessageAttr);
  EXPECT_EQ(Attr(24, 35), BoxAttr);
  EXPECT_EQ(p.screen().cursor_column, 35);

  terminal.Type("\r");
  EXPECT_TRUE(PromptForText(tk, "File name", answer, "TRACKS.TXT"));
  EXPECT_EQ(answer.Text(), "TRACKS.TXT");
}

TEST_F(PromptForTextTest, TheFieldStartsTwoAfterTheCentredPrompt) {
  for (std::string_view prompt : {"Name", "Printer", "A longer prompt text"}) {
    SCOPED_TRACE(prompt);
    ToolkitFixture f;
    Text60 text;
    f.terminal.Type("q");
    EXPECT_THROW((void)PromptForText(f.program.tk, prompt, text, ""), TestScriptRanDry);
    // The 22 are the colon, the blank and a field of 20. For "Name" that is (80 - 26) / 2 = 27,
    // with the field at 27 + 4 + 2 = 33.
    const int start = (80 - static_cast<int>(prompt.size() + 22)) / 2;
    const int field = start + static_cast<int>(prompt.size()) + 2;
    // Reads up to the field's first cell, where the typed q stands as a capital.
    EXPECT_EQ(f.screen().Text(24, start, field), std::string(prompt) + ": Q");
  }
}

TEST_F(PromptForTextTest, KeepsAnAnswerAlreadyGivenAndUpperCasesTyping) {
  // An answer that is not empty goes before the default offered with it.
  answer = Text60::From("MINE.TXT");
  terminal.Type("\r");
  EXPECT_TRUE(PromptForText(tk, "File name", answer, "TRACKS.TXT"));
  EXPECT_EQ(answer.Text(), "MINE.TXT");

  // The first letter replaces MINE.TXT as a whole, by the same rule as in EditField.
  terminal.Type("new.txt\r");
  EXPECT_TRUE(PromptForText(tk, "File name", answer, "TRACKS.TXT"));
  EXPECT_EQ(answer.Text(), "NEW.TXT");
}

TEST_F(PromptForTextTest, AnEmptyEnterAsksAgainWithTheDefaultBack) {
  // Ten Dels empty the ten characters of TRACKS.TXT. Enter is then not accepted, and the prompt
  // begins again instead of returning an empty name.
  Script(terminal, "{Del*10}{Enter}");
  EXPECT_THROW((void)PromptForText(tk, "File name", answer, "TRACKS.TXT"), TestScriptRanDry);
  EXPECT_EQ(Text(24, 35, 54), "TRACKS.TXT__________");

  // Tab on the emptied field asks again just as Enter does; the Enter after it takes the default
  // that was put back.
  Script(terminal, "{Del*10}{Tab}{Enter}");
  EXPECT_TRUE(PromptForText(tk, "File name", answer, "TRACKS.TXT"));
  EXPECT_EQ(answer.Text(), "TRACKS.TXT");
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(PromptForTextTest, OnlyEscLeavesWithoutAnAnswer) {
  // With an empty default there is nothing for Enter to accept, so both only ask again.
  Script(terminal, "{Enter}{Enter}{Esc}");
  EXPECT_FALSE(PromptForText(tk, "Text", answer, ""));
  EXPECT_EQ(tk.LastKey, Key::Esc);
  EXPECT_EQ(answer.Length, 0);
}

TEST_F(PromptForTextTest, ALeftClickAcceptsAndARightClickBacksOut) {
  terminal.Click(24, 40, 1);
  EXPECT_TRUE(PromptForText(tk, "File name", answer, "TRACKS.TXT"));
  EXPECT_EQ(answer.Text(), "TRACKS.TXT");

  Text60 other;
  terminal.Click(3, 3, 2);
  EXPECT_FALSE(PromptForText(tk, "File name", other, "TRACKS.TXT"));
  // A right click leaves the same LastKey as Esc, so a caller that looks at the key needs no case
  // of its own for the mouse.
  EXPECT_EQ(tk.LastKey, Key::Esc);
}

TEST_F(EditFieldScreenTest, ClearingHelpersBlankTheirAreas) {
  // Marks the screen so that whatever a helper leaves alone can still be seen.
  for (int r = 0; r < 25; ++r) WriteText(p.program.console, r, 0, std::string(79, '#'), {});
  ClearTextRow(tk, 3);
  // The marks at columns 9 and 70 remain: exactly the 60 columns from 10 to 69 are cleared.
  EXPECT_EQ(Text(3, 9, 70), "#" + std::string(60, ' ') + "#");
  EXPECT_TRUE(AllAttr(3, 10, 69, BoxAttr));

  ClearWorkArea(tk);
  // The top and bottom rows are outside the work area, which runs from row 1 to row 23.
  EXPECT_EQ(Text(0, 0, 0), "#");
  EXPECT_EQ(Text(24, 0, 0), "#");
  for (int r = 1; r <= 23; ++r) EXPECT_TRUE(AllAttr(r, 0, 79, NormalAttr)) << r;
  EXPECT_EQ(Text(12, 0, 79), std::string(80, ' '));

  Text60 text = Text60::From("SOMETHING");
  ClearText(text);
  EXPECT_EQ(text.Length, 0);
  EXPECT_EQ(std::string(text.Chars.data(), 60), std::string(60, ' '));
}

// --- the end of the program while a field is typed -------------------------------------

// SIGTERM or SIGHUP while a field is typed: the field ends as Enter would end it, so that the
// caller stores what was typed; the next wait ends the program.
TEST(EditorsAtTheEndTest, TheFieldBeingTypedCountsAsAccepted) {
  {
    ToolkitFixture p;
    Text60 text = Text60::From("OLD");
    Script(p.terminal, "{End}{Right}er");
    // Queued behind the keys, so the signal arrives once both letters are in the text.
    p.terminal.Signal(SIGHUP);
    const FieldEdit edit = EditField(p.program.tk, text, FieldRow, FieldFirst, FieldFirst + 19, true);
    EXPECT_TRUE(edit.accepted);
    EXPECT_EQ(edit.key, Key::Enter);
    EXPECT_EQ(text.Text(), "OLDER");
    // Only the wait that noticed the signal is taken so.
    EXPECT_THROW((void)EditField(p.program.tk, text, FieldRow, FieldFirst, FieldFirst + 19, true),
                 TerminationRequested);
  }
  {
    ToolkitFixture p;  // an empty field is not accepted by Enter either
    Text60 text = Text60::From("X");
    Script(p.terminal, "{Del}");
    p.terminal.Signal(SIGTERM);
    // Del has emptied the field, so ending it like Enter gives the same refusal as Enter would.
    EXPECT_FALSE(EditField(p.program.tk, text, FieldRow, FieldFirst, FieldFirst + 19, true).accepted);
  }
  {
    ToolkitFixture p;  // the block: the lines as they stand, accepted on any line
    std::array<Text60, CommentLines> lines;
    Script(p.terminal, "one{Enter}tw");
    p.terminal.Signal(SIGTERM);
    EXPECT_TRUE(EditTextBlock(p.program.tk, lines, BlockTop, BlockLeft));
    EXPECT_EQ(lines[0].Text(), "ONE");
    EXPECT_EQ(lines[1].Text(), "TW");
  }
  {
    ToolkitFixture p;  // the code, formed as Enter forms it
    CdCode code = MakeCode("AB");
    Script(p.terminal, "{End}{Right}c.");
    p.terminal.Signal(SIGHUP);
    EXPECT_TRUE(EditCode(p.program.tk, code));
    // The full stop has become a hyphen and two blanks fill the code up to six.
    EXPECT_EQ(std::string(code.data(), code.size()), "ABC-  ");
  }
}

// A file or printer name being typed is not taken: the end of the program starts no output.
TEST_F(PromptForTextTest, TheEndOfTheProgramIsNoAnswer) {
  terminal.Type("out.txt");
  terminal.Signal(SIGTERM);
  try {
    (void)PromptForText(tk, "File name", answer, "TRACKS.TXT");
    // Reached only if the prompt returned, whatever its result; the expected way out is the
    // exception.
    ADD_FAILURE() << "the prompt took the end of the program as an answer";
  } catch (const TerminationRequested& termination) {
    EXPECT_EQ(termination.signal_number, SIGTERM);
    // The prompt throws for the very signal it was waiting through, whereas EditField first
    // returns its text as accepted and throws at the next call.
    EXPECT_TRUE(termination.first_notice);
  }
}

}  // namespace
}  // namespace discorb
