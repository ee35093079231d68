// A terminal that is only standard output: for discorb-upgrade, which writes lines and never
// shows a screen or reads a key.
#pragma once

#include "console/terminal_backend.h"

namespace discorb {

class StdoutBackend : public TerminalBackend {
 public:
  void Present(const Screen& /*screen*/) override {}
  // There is never input; waiting for some is a fault of the caller and throws.
  void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                 MouseState& mouse) override;
  bool MousePresent() override { return false; }
  void WriteStandardOutput(std::string_view bytes) override;
  void Restore() override {}
};

// Writes all of `bytes` to the file descriptor, resuming after interrupted and partial
// writes; false when the descriptor refuses them.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace discorb
