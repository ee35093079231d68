// The keyboard as the program reads it: keystrokes queue in the console as the backend
// delivers them; reading one waits (the backend blocks, it never spins), testing for one never
// waits. The shift state is that of the keystroke read last, with the Insert toggle that the
// console keeps itself because a terminal has no such state: it starts off and flips on each
// Ins read. A field that takes character codes has them typed through ControlCodeEntry.
#include "console/console.h"

namespace discorb {
namespace {

void PollWithoutWaiting(Console& console) {
  console.backend.PollInput(console.screen, false, console.pending, console.mouse);
}

void PollWaiting(Console& console) {
  console.backend.PollInput(console.screen, true, console.pending, console.mouse);
}

// Passes the first keystroke that arrived through the entry of character codes; what it
// completes waits in `coded`.
void FeedCodeEntry(Console& console) {
  const KeyStroke stroke = console.pending.front();
  console.pending.pop_front();
  for (const KeyStroke& out : console.code_entry.Feed(stroke)) console.coded.push_back(out);
}

// The next keystroke, through the entry of character codes while it is on.
KeyStroke NextStroke(Console& console) {
  for (;;) {
    if (!console.coded.empty()) {
      const KeyStroke stroke = console.coded.front();
      console.coded.pop_front();
      return stroke;
    }
    while (console.pending.empty()) PollWaiting(console);
    if (!console.character_codes) {
      const KeyStroke stroke = console.pending.front();
      console.pending.pop_front();
      return stroke;
    }
    FeedCodeEntry(console);
  }
}

}  // namespace

void ReadKey(Console& console, KeyCode* key, uint8_t* character) {
  const KeyStroke stroke = NextStroke(console);
  if (stroke.key == Key::Ins) console.shift_state.InsertOn = !console.shift_state.InsertOn;
  console.shift_state.AltDown = stroke.alt;
  console.shift_state.CtrlDown = stroke.ctrl;
  console.shift_state.LeftShiftDown = stroke.shift;
  console.shift_state.RightShiftDown = false;
  *key = stroke.key;
  *character = stroke.character;
}

// While character codes are typed, a code half typed is no keystroke yet: a caller that
// would block on it could not see a click meanwhile.
bool KeyAvailable(Console& console) {
  for (;;) {
    if (!console.coded.empty()) return true;
    if (console.pending.empty()) PollWithoutWaiting(console);
    if (console.pending.empty()) return false;
    if (!console.character_codes) return true;
    FeedCodeEntry(console);
  }
}

// Keystrokes that the entry gave already stay to be read; only a code half typed goes.
void AcceptCharacterCodes(Console& console, bool on) {
  console.character_codes = on;
  console.code_entry.Reset();
}

void ReadShiftState(Console& console, ShiftState* state) { *state = console.shift_state; }

// Waits for a change of what the program has seen: a keystroke, or buttons other than those
// of its last look.
void WaitForInput(Console& console) {
  const uint8_t buttons = console.mouse.buttons;
  // Without a mouse only a keystroke ends the wait: mouse events change nothing the program
  // can see.
  while (console.pending.empty() && (!console.MousePresent || console.mouse.buttons == buttons)) {
    PollWaiting(console);
  }
}

}  // namespace discorb
