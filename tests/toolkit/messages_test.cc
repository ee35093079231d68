// The message line and the dialogues on it.
#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/messages.h"

namespace discorb {
namespace {

using MessagesTest = ToolkitTest;

// 41 characters leave 39 blanks, an odd number: 19 go to the left and 20 to the right, so the text
// fills columns 19 to 59. The colour covers the whole row, not just the text.
TEST_F(MessagesTest, CentresOnRow24InTheMessageColour) {
  const std::string text(41, 'x');
  ShowMessage(tk, text);
  EXPECT_EQ(Text(24, 19, 59), text);
  EXPECT_EQ(Text(24, 18, 18), " ");
  EXPECT_TRUE(AllAttr(24, 0, 79, MessageAttr));

  ShowMessage(tk, "");  // an empty message only clears the line
  EXPECT_EQ(Text(24, 0, 79), std::string(80, ' '));
  EXPECT_TRUE(AllAttr(24, 0, 79, MessageAttr));
}

// Of 85 characters only 79 are expected, in columns 0 to 78. The text on row 0 is there to give a
// scroll away, as it would move up and vanish.
TEST_F(MessagesTest, AMessageTooLongForTheLineNeverScrollsTheScreen) {
  WriteText(p.program.console, 0, 0, "top line", tk.colours.NormalColour);
  ShowMessage(tk, std::string(85, 'm'));
  EXPECT_EQ(Text(0, 0, 7), "top line");
  EXPECT_EQ(Text(24, 0, 78), std::string(79, 'm'));
}

// The bell is the byte 7 sent to standard output, not a character drawn on the screen.
TEST_F(MessagesTest, BeepRingsTheBellOnStandardOutput) {
  Beep(tk);
  EXPECT_EQ(terminal.StandardOutput(), "\x07");
  EXPECT_EQ(terminal.BellCount(), 1);
}

// The key is both returned and kept in tk.LastKey, with its character in tk.LastChar, so callers
// can look at either later.
TEST_F(MessagesTest, WaitForKeyGivesTheKeyAndItsCharacter) {
  terminal.Type("q");
  EXPECT_EQ(WaitForKey(tk), Key::Q);
  EXPECT_EQ(tk.LastKey, Key::Q);
  EXPECT_EQ(tk.LastChar, 'q');
}

TEST_F(MessagesTest, WaitForKeyTakesAClickAsEnterOrEscAndIgnoresBothButtons) {
  // This value is a marker: it must survive the clicks, since they have no character to store.
  // Button 1 is the left one, 2 the right one and 3 both together.
  tk.LastChar = 'z';
  terminal.Click(3, 4, 1);
  terminal.Click(3, 4, 2);
  terminal.Click(3, 4, 3);
  terminal.Type("k");
  EXPECT_EQ(WaitForKey(tk), Key::Enter);
  EXPECT_EQ(tk.LastChar, 'z');  // a click leaves the character alone
  EXPECT_EQ(WaitForKey(tk), Key::Esc);
  EXPECT_EQ(WaitForKey(tk), Key::K);  // both buttons: waits on for the key
}

// A click that was seen would come back as Enter, so getting Tab shows that it was passed over.
TEST_F(MessagesTest, WithoutAMouseClicksAreNotSeen) {
  p.program.console.MousePresent = false;
  terminal.Click(3, 4, 1);
  terminal.Press(Key::Tab, '\t');
  EXPECT_EQ(WaitForKey(tk), Key::Tab);
}

// Results 2 and 3 name the file in the message, while 5 and 40 stand for the other errors, which
// get a text without the name. Each one returns false after a beep and one key.
TEST_F(MessagesTest, ReportFileErrorTellsNotFoundOrAGeneralError) {
  struct Case {
    FileStatus result;
    std::string message;
  };
  const Case cases[] = {
      {2, "File \"TRACKS.TXT\" not found, press any key to continue."},
      {3, "File \"TRACKS.TXT\" not found, press any key to continue."},
      {5, "File error, press any key to continue."},
      {40, "File error, press any key to continue."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    ToolkitFixture f;
    InitMouse(f.program.console);
    f.terminal.Type("x");
    EXPECT_FALSE(ReportFileError(f.program.tk, c.result, "TRACKS.TXT"));
    // The start column depends on the length of the message: the general one has 38 characters and
    // so takes columns 21 to 58.
    const int column = CentredColumn(c.message.size());
    EXPECT_EQ(f.screen().Text(24, column, column + static_cast<int>(c.message.size()) - 1),
              c.message);
    EXPECT_EQ(f.terminal.BellCount(), 1);
    EXPECT_EQ(f.program.tk.LastKey, Key::X);
    // Nothing may be left over, which shows that the message did wait for the key.
    EXPECT_EQ(f.terminal.Remaining(), 0u);
  }
}

// The true result lets a caller use the call itself as its test for success, with no message or
// beep on the way.
TEST_F(MessagesTest, ReportFileErrorWithoutAnErrorDoesNothing) {
  EXPECT_TRUE(ReportFileError(tk, Status::Ok, "orb5.dat"));  // no key scripted: it must not wait
  EXPECT_EQ(Text(24, 0, 79), std::string(80, ' '));
  EXPECT_EQ(terminal.BellCount(), 0);
}

// The flag says whether the program is read-only. The first call has no key scripted, so it must
// return without waiting.
TEST_F(MessagesTest, AccessDeniedRefusesOnlyInReadOnlyMode) {
  EXPECT_FALSE(AccessDenied(tk, false));
  EXPECT_EQ(terminal.BellCount(), 0);

  terminal.Press(Key::Esc, 0x1B);
  EXPECT_TRUE(AccessDenied(tk, true));
  EXPECT_EQ(Text(24, 19, 59), "Access denied. Press any key to continue.");
  EXPECT_EQ(terminal.BellCount(), 1);
  EXPECT_EQ(tk.LastKey, Key::Esc);
}

// The key decides, not its character, so Ctrl+Y and Alt+Y also mean yes. A left click means yes
// although the Enter key means no, so AskYesNo cannot treat the two alike, even though WaitForKey
// reports such a click as Enter.
TEST_F(MessagesTest, AskYesNoSaysYesOnlyForTheYKeyOrALeftClick) {
  struct Case {
    const char* name;
    std::function<void(TestBackend&)> answer;
    bool yes;
  };
  const Case cases[] = {
      {"y", [](TestBackend& t) { t.Type("y"); }, true},
      {"Y", [](TestBackend& t) { t.Type("Y"); }, true},
      {"Ctrl+Y", [](TestBackend& t) { t.PressCtrl(Key::Y); }, true},
      {"Alt+Y", [](TestBackend& t) { t.PressAlt(Key::Y); }, true},
      {"left click", [](TestBackend& t) { t.Click(5, 5, 1); }, true},
      {"n", [](TestBackend& t) { t.Type("n"); }, false},
      {"Enter", [](TestBackend& t) { t.Type("\r"); }, false},
      {"right click", [](TestBackend& t) { t.Click(5, 5, 2); }, false},
      {"z", [](TestBackend& t) { t.Type("z"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitFixture f;
    InitMouse(f.program.console);
    c.answer(f.terminal);
    EXPECT_EQ(AskYesNo(f.program.tk, "Exit Discorb"), c.yes);
    // The caller passes only the question, and "? (y/n):" is added to it. The 20 characters are
    // centred in columns 30 to 49.
    EXPECT_EQ(f.screen().Text(24, 30, 49), "Exit Discorb? (y/n):");
    EXPECT_EQ(f.terminal.BellCount(), 0);
  }
}

// This is a poll for long work: it must return at once when nothing is typed. A key other than Esc
// is read and dropped, so it cannot reach a later prompt.
TEST_F(MessagesTest, CancelRequestedNeverWaitsAndSwallowsOtherKeys) {
  EXPECT_FALSE(CancelRequested(tk));  // nothing typed: no wait, no exception

  terminal.SetTypeAhead(true);
  terminal.Type("a");
  EXPECT_FALSE(CancelRequested(tk));
  EXPECT_FALSE(KeyAvailable(p.program.console));  // the "a" is gone

  terminal.Press(Key::Esc, 0x1B);
  // F3 is a marker that would be overwritten if the poll stored its key as WaitForKey does.
  tk.LastKey = Key::F3;
  EXPECT_TRUE(CancelRequested(tk));
  EXPECT_EQ(tk.LastKey, Key::F3);  // read into a variable of its own

  // Pressing the right button, number 2, cancels just as Esc does.
  terminal.MouseDown(2, 2, 2);
  EXPECT_TRUE(CancelRequested(tk));
}

TEST_F(MessagesTest, StoreMessagesBeepShowAndWait) {
  // An assertion that stops the test is needed here, because the pointer is used right below.
  // Through it the store can report to the user by way of the message line, with the same beep and
  // wait as the other messages.
  ASSERT_EQ(p.program.store.ui, &p.program.store_messages);  // wired as the program wires it
  terminal.Type("n");
  p.program.store.ui->Tell("The index is full, press any key to continue.");
  EXPECT_EQ(Text(24, 17, 61), "The index is full, press any key to continue.");
  EXPECT_EQ(terminal.BellCount(), 1);
  EXPECT_EQ(tk.LastKey, Key::N);
}

}  // namespace
}  // namespace discorb
