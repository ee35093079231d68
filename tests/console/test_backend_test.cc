// The scripted terminal as the dialogues use it: keys and clicks arrive in script order, a
// click is seen as a held button with its cell, and a dry script ends the test.
#include "console/test_backend.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace discorb {
namespace {

// The dialogues' waiting primitive, as the toolkit builds it on the console.
KeyCode WaitForKeyLike(Console& console) {
  // The button of the click that answered the last wait may still be held. Without this step, that
  // one click would answer the next wait as well.
  WaitMouseRelease(console);
  for (;;) {
    if (KeyAvailable(console)) {
      KeyCode key;
      uint8_t character;
      ReadKey(console, &key, &character);
      return key;
    }
    // The buttons are looked at only when no key is ready, so a key that has already arrived goes
    // first.
    const uint8_t buttons = MouseButtons(console);
    if (buttons == 1) return Key::Enter;
    if (buttons == 2) return Key::Esc;
    WaitForInput(console);
  }
}

class TestBackendTest : public ::testing::Test {
 protected:
  // The constructor's body runs after the members below are built, so the console is ready for use
  // here.
  TestBackendTest() { InitMouse(console); }
  TestBackend terminal;
  Console console{terminal};
};

TEST_F(TestBackendTest, ClickIsEnterWithItsCellStillHeld) {
  terminal.Click(7, 30);
  EXPECT_EQ(WaitForKeyLike(console), Key::Enter);
  EXPECT_EQ(MouseButtons(console), 1);
  EXPECT_EQ(MouseRow(console), 7);
  EXPECT_EQ(MouseColumn(console), 30);
  // Asking for the button, the row and the column does not release the button at once, so a
  // dialogue can find out where the click was after the wait returned.
  EXPECT_EQ(MouseButtons(console), 1);
  terminal.Type("x");
  EXPECT_EQ(WaitForKeyLike(console), Key::X);
  // The second wait let go of the button before it took the x.
  EXPECT_EQ(MouseButtons(console), 0);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(TestBackendTest, RightClickIsEscAndKeysAndClicksKeepTheirOrder) {
  terminal.Press(Key::Down);
  // The third argument is the button, 2 for the right one; the calls that leave it out press
  // button 1.
  terminal.Click(3, 4, 2);
  terminal.Press(Key::Esc, 0x1B);
  terminal.Click(5, 6);
  EXPECT_EQ(WaitForKeyLike(console), Key::Down);
  EXPECT_EQ(WaitForKeyLike(console), Key::Esc);
  // The held button tells this Esc from the one of the key that follows, after which no button is
  // down.
  EXPECT_EQ(MouseButtons(console), 2);
  EXPECT_EQ(WaitForKeyLike(console), Key::Esc);
  EXPECT_EQ(MouseButtons(console), 0);
  EXPECT_EQ(WaitForKeyLike(console), Key::Enter);
  EXPECT_EQ(MouseRow(console), 5);
}

TEST_F(TestBackendTest, HeldButtonIsReleasedToAProgramThatOnlyPolls) {
  terminal.Click(1, 1);
  EXPECT_EQ(WaitForKeyLike(console), Key::Enter);
  // The limit makes a button that is never released fail the test at the hundredth poll instead of
  // hanging it.
  int polls = 0;
  while (MouseButtons(console) != 0) ASSERT_LT(++polls, 100);
  // At least four polls must still see the button down, which leaves a program time to read the
  // click before it is released.
  EXPECT_GE(polls, 4);
}

TEST_F(TestBackendTest, DryScriptThrowsWhenTheProgramWaits) {
  terminal.Type("a");
  WaitForKeyLike(console);
  EXPECT_FALSE(KeyAvailable(console));  // a poll that does not wait just finds nothing
  EXPECT_EQ(MouseButtons(console), 0);
  EXPECT_THROW(WaitForKeyLike(console), TestScriptRanDry);
  KeyCode key;
  uint8_t character;
  // Reading a key outright counts as waiting too, so it throws instead of returning an invented
  // key.
  EXPECT_THROW(ReadKey(console, &key, &character), TestScriptRanDry);
}

TEST_F(TestBackendTest, ScriptedKeysArriveOnlyWhenTheProgramWaits) {
  terminal.Type("ab");
  EXPECT_FALSE(KeyAvailable(console));
  WaitForInput(console);
  EXPECT_TRUE(KeyAvailable(console));
  // One wait takes one key from the script: the a has arrived and the b is still to come.
  EXPECT_EQ(terminal.Remaining(), 1u);
  EXPECT_EQ(terminal.PresentCount(), 1);
}

TEST_F(TestBackendTest, TypeAheadReachesPollsThatDoNotWait) {
  // With this set, the kind of poll that finds nothing in the test before gets the key without any
  // wait.
  terminal.SetTypeAhead(true);
  terminal.Press(Key::Esc, 0x1B);
  EXPECT_TRUE(KeyAvailable(console));
}

TEST_F(TestBackendTest, PressHelpers) {
  terminal.PressCtrl(Key::D);
  terminal.PressAlt(Key::E);
  terminal.PressShift(Key::Tab);
  terminal.Type("Y");
  // The flags not named keep their defaults, so the comparison below also fails on a modifier that
  // should not be set.
  const ShiftState ctrl{.CtrlDown = true};
  const ShiftState alt{.AltDown = true};
  const ShiftState shift{.LeftShiftDown = true};
  struct Expected {
    KeyCode key;
    uint8_t character;
    ShiftState state;
  } expected[] = {{Key::D, 0x04, ctrl}, {Key::E, 0, alt}, {Key::Tab, 0, shift}, {Key::Y, 'Y', shift}};
  for (const Expected& e : expected) {
    KeyCode key;
    uint8_t character;
    ReadKey(console, &key, &character);
    ShiftState state;
    // The state belongs to the key just read, so it is fetched before the next one. Ctrl+D carries
    // the control character 04h, Alt+E none, and a typed capital Y counts as shifted.
    ReadShiftState(console, &state);
    EXPECT_EQ(key, e.key);
    EXPECT_EQ(character, e.character);
    EXPECT_EQ(state, e.state);
  }
}

}  // namespace
}  // namespace discorb
