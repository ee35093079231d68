// Keyboard and mouse as the program polls them: the shift state of the keystroke read last
// with the console's Insert toggle, the inert mouse, waiting on input, and the order in which
// a live input queue hands keys and clicks over.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/input_queue.h"
#include "console/test_backend.h"

namespace discorb {
namespace {

class InputTest : public ::testing::Test {
 protected:
  KeyCode Read() {
    KeyCode key;
    uint8_t character;
    ReadKey(console, &key, &character);
    return key;
  }
  ShiftState Shift() {
    ShiftState state;
    ReadShiftState(console, &state);
    return state;
  }
  TestBackend terminal;
  Console console{terminal};
};

TEST_F(InputTest, InsertToggleFlipsOnEachInsRead) {
  EXPECT_FALSE(Shift().InsertOn);
  terminal.Press(Key::Ins);
  terminal.Type("a");
  terminal.Press(Key::Ins);
  terminal.PressAlt(Key::E);
  Read();
  EXPECT_TRUE(Shift().InsertOn);
  Read();
  EXPECT_TRUE(Shift().InsertOn);
  Read();
  EXPECT_FALSE(Shift().InsertOn);
  Read();
  const ShiftState state = Shift();
  EXPECT_TRUE(state.AltDown);
  EXPECT_FALSE(state.InsertOn);
  EXPECT_FALSE(state.CapsLockOn || state.NumLockOn || state.ScrollLockOn);
}

TEST_F(InputTest, ModifiersBelongToTheKeystrokeReadLast) {
  terminal.PressCtrl(Key::D);
  terminal.Type("d");
  Read();
  EXPECT_TRUE(Shift().CtrlDown);
  Read();
  EXPECT_FALSE(Shift().CtrlDown);
}

TEST_F(InputTest, KeyAvailableRemovesNothing) {
  terminal.Type("q");
  WaitForInput(console);
  EXPECT_TRUE(KeyAvailable(console));
  EXPECT_TRUE(KeyAvailable(console));
  EXPECT_EQ(Read(), Key::Q);
  EXPECT_FALSE(KeyAvailable(console));
}

TEST_F(InputTest, WithoutAMouseEveryPollGivesZero) {
  terminal.SetMousePresent(false);
  InitMouse(console);
  EXPECT_FALSE(console.MousePresent);
  terminal.Click(5, 6);
  terminal.Type("z");
  WaitForInput(console);  // the click changes nothing the program sees
  EXPECT_EQ(MouseButtons(console), 0);
  EXPECT_EQ(MouseRow(console), 0);
  EXPECT_EQ(MouseColumn(console), 0);
  WaitMouseRelease(console);
  EXPECT_EQ(Read(), Key::Z);
}

TEST_F(InputTest, WaitForInputReturnsOnAMouseChange) {
  InitMouse(console);
  terminal.MouseDown(2, 3, 2);
  WaitForInput(console);
  EXPECT_EQ(MouseButtons(console), 2);
  EXPECT_FALSE(KeyAvailable(console));
}

TEST_F(InputTest, WaitMouseReleaseWaitsForTheRelease) {
  InitMouse(console);
  terminal.MouseDown(2, 3, 1);
  terminal.MouseUp();
  WaitForInput(console);
  WaitMouseRelease(console);
  EXPECT_EQ(MouseButtons(console), 0);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

struct LiveQueue : ::testing::Test {
  InputQueue queue{false};
  std::deque<KeyStroke> keys;
  MouseState mouse;
};

TEST_F(LiveQueue, PressWaitsForTheKeysTypedBeforeIt) {
  queue.PushKey(KeyStroke{Key::A, 'a'});
  queue.PushMouse(4, 5, 1);
  queue.PushMouse(4, 5, 0);
  EXPECT_TRUE(queue.Deliver(false, keys, mouse));
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(mouse.buttons, 0);
  keys.clear();
  queue.Deliver(true, keys, mouse);
  // The press arrives; its release, though due for a waiting program, comes in a later poll.
  EXPECT_EQ(mouse.buttons, 1);
  EXPECT_EQ(mouse.row, 4);
  queue.Deliver(true, keys, mouse);
  EXPECT_EQ(mouse.buttons, 0);
}

TEST_F(LiveQueue, ReleaseComesAfterThePressHasBeenVisible) {
  queue.PushMouse(1, 2, 2);
  queue.PushMouse(1, 3, 0);
  queue.Deliver(false, keys, mouse);
  int polls = 0;
  while (mouse.buttons != 0) {
    queue.Deliver(false, keys, mouse);
    ASSERT_LE(++polls, InputQueue::HoldPolls);
  }
  EXPECT_EQ(polls, InputQueue::HoldPolls);
  EXPECT_EQ(mouse.column, 3);
}

}  // namespace
}  // namespace discorb
