// The capacity discorb takes from "--capacity N" or DISCORB_CAPACITY, what it refuses and
// with which line.
#include <gtest/gtest.h>

#include <optional>

#include "shell/program.h"

namespace discorb {
namespace {

// Zero can stand for a refusal because the least capacity taken is 75. The problem is left empty
// for the cases that are taken, which must give no message. An option without a value differs from
// an empty one: the first is passed over, the second refused.
struct CapacityCase {
  const char* what;
  std::optional<std::string> option;  // the value of --capacity, when given
  const char* setting;                // DISCORB_CAPACITY, null when not set
  int capacity;                       // 0: refused
  std::string problem = "";
};

TEST(CapacityOptionTest, TakesTheOptionOrTheVariableAndRefusesAnythingElse) {
  // The ending shared by all refusals; what comes before it names the source, option or variable,
  // and quotes the value as given, blanks and sign included.
  const std::string range = ": the capacity must be a number of CDs from 75 to 32767.";
  const CapacityCase cases[] = {
      {"neither", std::nullopt, nullptr, 75},
      {"an empty variable is not set", std::nullopt, "", 75},
      {"the option", "100", nullptr, 100},
      {"the largest", "32767", nullptr, 32767},
      {"the least", "75", nullptr, 75},
      {"leading zeros", "0100", nullptr, 100},
      {"the variable", std::nullopt, "100", 100},
      {"the option wins", "200", "100", 200},
      {"the option wins over a bad variable", "200", "abc", 200},
      {"74", "74", nullptr, 0, "discorb: --capacity \"74\"" + range},
      {"32768", "32768", nullptr, 0, "discorb: --capacity \"32768\"" + range},
      {"0", "0", nullptr, 0, "discorb: --capacity \"0\"" + range},
      {"abc", "abc", nullptr, 0, "discorb: --capacity \"abc\"" + range},
      {"a sign", "+100", nullptr, 0, "discorb: --capacity \"+100\"" + range},
      {"blanks", " 100", nullptr, 0, "discorb: --capacity \" 100\"" + range},
      {"a huge number", "99999999999999999999", nullptr, 0,
       "discorb: --capacity \"99999999999999999999\"" + range},
      {"empty", "", nullptr, 0, "discorb: --capacity \"\"" + range},
      {"the variable 74", std::nullopt, "74", 0, "discorb: DISCORB_CAPACITY=\"74\"" + range},
      {"the variable abc", std::nullopt, "abc", 0, "discorb: DISCORB_CAPACITY=\"abc\"" + range},
      {"the variable 32768", std::nullopt, "32768", 0,
       "discorb: DISCORB_CAPACITY=\"32768\"" + range},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -1, so a call that left the capacity unset would show.
    int capacity = -1;
    std::string problem;
    const bool taken = ChooseCapacity(c.option, c.setting, &capacity, &problem);
    EXPECT_EQ(taken, c.capacity != 0);
    // A refusal must still set the capacity, to the default of 75.
    EXPECT_EQ(capacity, c.capacity != 0 ? c.capacity : 75);
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
}  // namespace discorb
