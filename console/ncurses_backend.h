// The real terminal, through ncursesw. The full screen starts only when the program first
// shows its screen or waits for input, so lines written to standard output before that appear
// as ordinary lines. The 80 x 25 buffer is drawn centred on the terminal (at its top-left
// when it is exactly 80 x 25; mouse events are mapped to the screen's cells), CP437 shown as
// Unicode, attributes as colour pairs; only cells that changed are handed to curses. Input is
// read through the key decoder, the mouse through xterm mouse reporting (press and release).
// Lines written to standard output before the full screen are erased from the terminal's
// normal screen when the program ends (or first hands the terminal to another program), so
// that a notice such as "Please wait, reading index ..." does not stay behind on the shell's
// screen.
// A terminal smaller than 80 x 25 shows a notice instead, and input waits until it is large
// enough. Another program (the user's editor) can be given the terminal for a while: curses
// leaves the full screen for it and draws everything again when it has ended. SIGTERM, SIGHUP and SIGINT end the program at its next input wait
// (TerminationRequested); the terminal stays as it is until the program restores it, once the
// screens have finished what they had in hand.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "console/terminal_backend.h"

namespace discorb {

class NcursesBackend : public TerminalBackend {
 public:
  struct Options {
    FILE* in = nullptr;   // standard input when null
    FILE* out = nullptr;  // standard output when null
    std::string term;     // $TERM when empty
    bool handle_signals = true;
    int standard_output = 1;  // where WriteStandardOutput's bytes go
  };

  NcursesBackend();
  explicit NcursesBackend(Options options);
  ~NcursesBackend() override;
  NcursesBackend(const NcursesBackend&) = delete;
  NcursesBackend& operator=(const NcursesBackend&) = delete;

  // Whether the full screen can run here: standard input and output are a terminal of a known
  // type. Otherwise false, with a message for standard error.
  static bool CheckTerminal(std::string* message);

  void Present(const Screen& screen) override;
  void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                 MouseState& mouse) override;
  // From the terminal description (a mouse key, "kmous") before the full screen has started,
  // from curses (has_mouse) afterwards.
  bool MousePresent() override;
  // Before the full screen: written at once. While it is up: BEL rings the bell, other text is
  // kept and written when the terminal is restored, so that it is not lost under the screen.
  void WriteStandardOutput(std::string_view bytes) override;
  void Bell() override;
  void Restore() override;
  int RunProgram(const std::vector<std::string>& argv) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The escape delay in milliseconds: ESCDELAY from the environment, else 50.
int EscapeDelayFromEnvironment();

}  // namespace discorb
