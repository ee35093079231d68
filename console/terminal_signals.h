// Signals while the full screen is up. SIGTERM, SIGHUP and SIGINT ask the program to end: the
// handler only records the signal, the signals are held back except while the program waits
// for input, and the wait notices them, so the program ends between two of its actions and
// never in the middle of writing a file. A signal that comes while the program is busy (a
// save, a child process it waits for) is held until the next wait. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// puts the terminal back with async-signal-safe calls (the terminal mode and the reset bytes
// captured when the screen started) and then dies of the same signal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <string>

namespace discorb {

class TerminalSignals {
 public:
  // Before the full screen starts (so that curses keeps its own handlers off these signals):
  // A crash puts back `mode` on the terminal `input_fd` and writes the reset to `output_fd`.
  void Install(int input_fd, int output_fd, const termios* mode);
  // Once it has started: the bytes that leave the full screen (normal screen, cursor,
  // colours, mouse reporting off).
  void SetCrashReset(const std::string& reset);
  void Uninstall();
  // The termination signal that has arrived, or 0.
  int Requested() const;
  // Lets a termination signal held back since the last wait reach the handler now.
  void TakeHeld();
  // The signal mask the program found: a child process (an editor run from the program) is
  // started with it, so that the termination signals held here reach the child.
  const sigset_t& OriginalMask() const { return saved_mask_; }
  enum class Wait { Input, Interrupted, Closed };
  // Blocks until `fd` has input, a signal arrives (the termination signals are let through
  // only here) or the terminal has gone away.
  Wait WaitReadable(int fd);

 private:
  bool installed_ = false;
  sigset_t saved_mask_{};
  std::array<struct sigaction, 8> saved_actions_{};
};

}  // namespace discorb
