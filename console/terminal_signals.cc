// The handlers and the input wait (see terminal_signals.h). The handlers' data is the one
// kind of process-wide state here: a signal handler can reach nothing else.
#include "console/terminal_signals.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace discorb {
namespace {

constexpr std::array<int, 3> TerminationSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr std::array<int, 5> CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t requested_signal = 0;

// Written before the crash handlers are installed and only read by them.
struct CrashReset {
  int input_fd = -1;
  int output_fd = -1;
  bool have_mode = false;
  termios mode{};
  char bytes[256] = {};
  size_t length = 0;
};
CrashReset crash_reset;

void OnTermination(int signal_number) { requested_signal = signal_number; }

void OnCrash(int signal_number) {
  if (crash_reset.have_mode) tcsetattr(crash_reset.input_fd, TCSANOW, &crash_reset.mode);
  if (crash_reset.length > 0) {
    ssize_t ignored = write(crash_reset.output_fd, crash_reset.bytes, crash_reset.length);
    (void)ignored;
  }
  // The handler was reset to the default on entry; the raised signal ends the process once
  // this handler returns.
  raise(signal_number);
}

}  // namespace

void TerminalSignals::Install(int input_fd, int output_fd, const termios* mode) {
  if (installed_) return;
  crash_reset.input_fd = input_fd;
  crash_reset.output_fd = output_fd;
  crash_reset.have_mode = mode != nullptr;
  if (mode != nullptr) crash_reset.mode = *mode;
  crash_reset.length = 0;
  requested_signal = 0;

  size_t slot = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTermination;
  for (int signal_number : TerminationSignals) {
    sigaction(signal_number, &action, &saved_actions_[slot++]);
  }
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : CrashSignals) {
    sigaction(signal_number, &action, &saved_actions_[slot++]);
  }
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : TerminationSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &saved_mask_);
  installed_ = true;
}

void TerminalSignals::SetCrashReset(const std::string& reset) {
  // Hold the crash signals while the bytes change, so that the handler never sees half.
  sigset_t crash, before;
  sigemptyset(&crash);
  for (int signal_number : CrashSignals) sigaddset(&crash, signal_number);
  sigprocmask(SIG_BLOCK, &crash, &before);
  crash_reset.length = std::min(reset.size(), sizeof crash_reset.bytes);
  std::memcpy(crash_reset.bytes, reset.data(), crash_reset.length);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalSignals::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  // A termination signal held back since the last wait is taken by our handler here.
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  size_t slot = 0;
  for (int signal_number : TerminationSignals) {
    sigaction(signal_number, &saved_actions_[slot++], nullptr);
  }
  for (int signal_number : CrashSignals) {
    sigaction(signal_number, &saved_actions_[slot++], nullptr);
  }
}

// A signal recorded for an earlier screen (a test's) does not count for this one.
int TerminalSignals::Requested() const { return installed_ ? requested_signal : 0; }

void TerminalSignals::TakeHeld() {
  if (!installed_) return;
  sigset_t pending;
  sigpending(&pending);
  bool held = false;
  for (int signal_number : TerminationSignals) held = held || sigismember(&pending, signal_number);
  if (!held) return;
  // Unblocking delivers the pending signals to the handler before sigprocmask returns.
  sigset_t during = saved_mask_, before;
  for (int signal_number : TerminationSignals) sigdelset(&during, signal_number);
  sigprocmask(SIG_SETMASK, &during, &before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

TerminalSignals::Wait TerminalSignals::WaitReadable(int fd) {
  pollfd input{fd, POLLIN, 0};
  sigset_t during = saved_mask_;
  for (int signal_number : TerminationSignals) sigdelset(&during, signal_number);
  const int ready = ppoll(&input, 1, nullptr, installed_ ? &during : nullptr);
  if (ready < 0) return errno == EINTR ? Wait::Interrupted : Wait::Closed;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Wait::Closed;
  return Wait::Input;
}

}  // namespace discorb
