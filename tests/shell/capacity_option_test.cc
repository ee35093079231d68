// "--capacity N" and DISCORB_CAPACITY: what discorb takes, what it refuses and with which
// line, and what is left of the arguments.
#include <gtest/gtest.h>

#include "shell/program.h"

namespace discorb {
namespace {

using Strings = std::vector<std::string>;

struct CapacityCase {
  const char* what;
  Strings arguments;
  const char* setting;  // DISCORB_CAPACITY, null when not set
  int capacity;         // 0: refused
  Strings rest;
  std::string problem = "";
};

TEST(CapacityOptionTest, TakesTheOptionOrTheVariableAndRefusesAnythingElse) {
  const std::string range = ": the capacity must be a number of CDs from 75 to 32767.";
  const CapacityCase cases[] = {
      {"neither", {}, nullptr, 75, {}},
      {"an empty variable is not set", {"-l"}, "", 75, {"-l"}},
      {"the option", {"--capacity", "100"}, nullptr, 100, {}},
      {"the option with =", {"--capacity=32767"}, nullptr, 32767, {}},
      {"the variable", {}, "100", 100, {}},
      {"the option wins", {"--capacity", "200"}, "100", 200, {}},
      {"the option wins over a bad variable", {"--capacity", "200"}, "abc", 200, {}},
      {"the last option counts", {"--capacity", "80", "--capacity=90"}, nullptr, 90, {}},
      {"taken out from behind -l", {"-l", "--capacity", "100"}, nullptr, 100, {"-l"}},
      {"taken out from before -l", {"--capacity", "100", "-l", "x"}, nullptr, 100, {"-l", "x"}},
      {"the least", {"--capacity", "75"}, nullptr, 75, {}},
      {"leading zeros", {"--capacity", "0100"}, nullptr, 100, {}},
      {"74", {"--capacity", "74"}, nullptr, 0, {},
       "discorb: --capacity \"74\"" + range},
      {"32768", {"--capacity=32768"}, nullptr, 0, {}, "discorb: --capacity \"32768\"" + range},
      {"0", {"--capacity", "0"}, nullptr, 0, {}, "discorb: --capacity \"0\"" + range},
      {"abc", {"--capacity", "abc"}, nullptr, 0, {}, "discorb: --capacity \"abc\"" + range},
      {"a sign", {"--capacity", "+100"}, nullptr, 0, {}, "discorb: --capacity \"+100\"" + range},
      {"a huge number", {"--capacity", "99999999999999999999"}, nullptr, 0, {},
       "discorb: --capacity \"99999999999999999999\"" + range},
      {"no value", {"-l", "--capacity"}, nullptr, 0, {"-l"}, "discorb: --capacity \"\"" + range},
      {"the variable 74", {}, "74", 0, {}, "discorb: DISCORB_CAPACITY=\"74\"" + range},
      {"the variable abc", {}, "abc", 0, {}, "discorb: DISCORB_CAPACITY=\"abc\"" + range},
      {"the variable 32768", {}, "32768", 0, {}, "discorb: DISCORB_CAPACITY=\"32768\"" + range},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.what);
    Strings arguments = c.arguments;
    int capacity = -1;
    std::string problem;
    const bool taken = TakeCapacityOption(arguments, c.setting, &capacity, &problem);
    EXPECT_EQ(taken, c.capacity != 0);
    EXPECT_EQ(capacity, c.capacity != 0 ? c.capacity : 75);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(arguments, c.rest);
  }
}

}  // namespace
}  // namespace discorb
