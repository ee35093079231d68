// Another program run on the terminal while discorb waits for it (the user's text editor).
// The child starts with the signal mask the shell gave discorb and with the default actions
// of the signals discorb handles or ignores, so that it behaves as if started from the shell.
// While it runs discorb ignores SIGINT and SIGQUIT, which the keyboard of a terminal in its
// ordinary mode sends to both (a Ctrl+C meant for the editor must not end discorb), keeps
// SIGTERM and SIGHUP held: they reach discorb's next input wait once the child has ended, and
// lets SIGTSTP stop it with the child (an editor suspended with Ctrl+Z).
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace discorb {

// Runs argv[0] (looked up on PATH) with the arguments, the child's signal mask `child_mask`,
// and waits for it to end. Returns its exit status (128 + the signal that ended it), or -1
// when it could not be started.
int RunChildProgram(const std::vector<std::string>& argv, const sigset_t& child_mask);

}  // namespace discorb
