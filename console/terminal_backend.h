// What the console needs from a terminal: present the cell buffer, deliver keystrokes and
// mouse events, sound the bell and take standard-output bytes. The ncurses backend
// (ncurses_backend.h) is the real one; the test backend (test_backend.h) runs a script.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"

namespace discorb {

// The mouse as last reported: the pointer's cell and the buttons held (bit 0 left,
// bit 1 right). A press holds its button until the release arrives.
struct MouseState {
  int row = 0;
  int column = 0;
  uint8_t buttons = 0;
};

// Thrown out of every input wait once SIGTERM, SIGHUP or SIGINT has arrived (or the terminal
// has gone away, which counts as SIGHUP). The screens with work in hand catch it and finish
// that work as the user's way out of them would, asking nothing (a field being typed counts
// as accepted: first_notice is set only on the wait that noticed the signal, the one the
// user was typing at); the program entry then closes the catalogue, restores the terminal
// and ends with 128 + the signal number. Not derived from std::exception on purpose, so
// that the "Program terminated due to error." handler does not take it.
struct TerminationRequested {
  int signal_number;
  bool first_notice = false;
};

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;
  // Makes the terminal show the buffer (cells and cursor).
  virtual void Present(const Screen& screen) = 0;
  // Moves the input that has arrived into `keys` and `mouse`. With `wait`, blocks until at
  // least something arrives (presenting `screen` first); without, never blocks.
  virtual void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                         MouseState& mouse) = 0;
  virtual bool MousePresent() = 0;
  // Bytes for standard output (WriteConsoleLine, ConsoleChar; 07h is the bell).
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  // The bell of the screen's teletype (BEL inside written text).
  virtual void Bell() { WriteStandardOutput("\x07"); }
  // Gives the terminal back in the state the program found it (idempotent).
  virtual void Restore() = 0;
  // Hands the terminal to another program (argv[0], looked up on PATH) until it ends: the
  // full screen is left as for the shell, and afterwards comes back whole at the next
  // presentation. A termination signal that arrives meanwhile is noticed at the next input
  // wait. Returns the program's exit status, or -1 when it could not be started.
  virtual int RunProgram(const std::vector<std::string>& /*argv*/) { return -1; }
};

}  // namespace discorb
