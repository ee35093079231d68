// Handing the terminal to another program for a while: the backend leaves the full screen and
// takes it back; the cell buffer stays as it was and is shown whole again.
#include "console/console.h"

namespace discorb {

int RunProgram(Console& console, const std::vector<std::string>& argv) {
  return console.backend.RunProgram(argv);
}

}  // namespace discorb
