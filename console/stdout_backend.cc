// Standard output without a screen: bytes go straight to file descriptor 1.
#include "console/stdout_backend.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace discorb {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void StdoutBackend::PollInput(const Screen& /*screen*/, bool wait, std::deque<KeyStroke>& /*keys*/,
                              MouseState& /*mouse*/) {
  if (wait) throw std::logic_error("no keyboard: standard output only");
}

// The standard-output services ignore the result, as the DOS ones do.
void StdoutBackend::WriteStandardOutput(std::string_view bytes) { (void)WriteAll(1, bytes); }

}  // namespace discorb
