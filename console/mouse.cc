// The mouse as the program polls it: the pointer's cell and the buttons held, as the backend
// last reported them. A press holds its button until the release arrives; without a mouse
// every poll gives 0 and showing or hiding the pointer does nothing (a terminal draws its own
// pointer, so there is nothing to show or hide in any case).
#include "console/console.h"

namespace discorb {
namespace {

void Poll(Console& console) {
  console.backend.PollInput(console.screen, false, console.pending, console.mouse);
}

}  // namespace

void InitMouse(Console& console) { console.MousePresent = console.backend.MousePresent(); }

void ShowMouseCursor(Console& /*console*/) {}

void HideMouseCursor(Console& /*console*/) {}

int MouseColumn(Console& console) {
  if (!console.MousePresent) return 0;
  Poll(console);
  return console.mouse.column;
}

int MouseRow(Console& console) {
  if (!console.MousePresent) return 0;
  Poll(console);
  return console.mouse.row;
}

uint8_t MouseButtons(Console& console) {
  if (!console.MousePresent) return 0;
  Poll(console);
  return console.mouse.buttons;
}

// Waits on the state the program has already seen: a press that arrived since is the start of
// a new click, not the end of the old one, and stays for the program to find.
void WaitMouseRelease(Console& console) {
  if (!console.MousePresent) return;
  while (console.mouse.buttons != 0) {
    console.backend.PollInput(console.screen, true, console.pending, console.mouse);
  }
}

}  // namespace discorb
