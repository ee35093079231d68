// Starting the child with posix_spawn (see child_program.h): the attributes set its mask and
// the signals put back to their default action, so nothing runs between fork and exec.
#include "console/child_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace discorb {
namespace {

// Signals the child gets with their default action: those discorb catches are reset by exec
// anyway, but ignored ones (SIGPIPE, and SIGINT and SIGQUIT while the child runs) would stay
// ignored in the child.
constexpr std::array<int, 5> DefaultInChild = {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP};

// Discorb's own signals for as long as the child lives. SIGINT and SIGQUIT are ignored. One
// that arrives meanwhile while discorb holds it stays pending all the same (Linux keeps a held
// signal even when it is ignored); setting the action to ignore once more drops it, before the
// old action returns. SIGTSTP takes its default action: an editor suspended by the user
// (Ctrl+Z in vi stops its whole process group) stops discorb with it, as it is, and the
// shell's fg continues both; curses' own handler would take the screen back and the
// terminal's mode with it while the editor still runs, and leave discorb reading the
// terminal as the editor left it once it has ended.
class SignalsWhileChildRuns {
 public:
  SignalsWhileChildRuns() {
    ignore_.sa_handler = SIG_IGN;
    sigemptyset(&ignore_.sa_mask);
    sigaction(SIGINT, &ignore_, &interrupt_);
    sigaction(SIGQUIT, &ignore_, &quit_);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &suspend_);
  }
  ~SignalsWhileChildRuns() {
    sigaction(SIGINT, &ignore_, nullptr);
    sigaction(SIGQUIT, &ignore_, nullptr);
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGTSTP, &suspend_, nullptr);
  }
  SignalsWhileChildRuns(const SignalsWhileChildRuns&) = delete;
  SignalsWhileChildRuns& operator=(const SignalsWhileChildRuns&) = delete;

 private:
  struct sigaction ignore_ {};
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
  struct sigaction suspend_ {};
};

}  // namespace

int RunChildProgram(const std::vector<std::string>& argv, const sigset_t& child_mask) {
  if (argv.empty()) return -1;
  std::vector<char*> arguments;
  for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
  arguments.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : DefaultInChild) sigaddset(&defaults, signal_number);
  posix_spawnattr_setsigmask(&attributes, &child_mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const SignalsWhileChildRuns signals;
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, arguments[0], nullptr, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace discorb
