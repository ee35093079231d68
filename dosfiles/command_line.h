// The command lines of the programs. Each program describes its options once, in a table;
// the parsing (getopt_long) and the --help text are both made from that table, so that the
// two never disagree, and every program answers --help and --version the same way.
//
// Two kinds of program use it. The companion programs take options as GNU tools do:
// anywhere on the line, "--dir DIR" or "--dir=DIR", "--" ending them, and an unknown option
// refused with the help text and the usage status. discorb and discorb-upgrade have
// arguments whose meaning their own rules fix (discorb's "-l" counts only as the first
// argument, discorb-upgrade reads none): for them --help and --version count only as the
// first argument, the options of the table are taken out wherever they stand, and every
// other argument is handed on to the program as it was, in its place.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace discorb {

// The version every program reports: "discorb-export 5.01 Budget Edition".
inline constexpr std::string_view VersionText = "5.01 Budget Edition";

// One option: "--name", "-letter", or both.
struct ProgramOption {
  std::string_view name;   // the long name without "--"; empty when there is only the letter
  char letter = 0;         // the short form, 0 for none
  std::string_view value;  // the value's name in --help ("DIR"); empty for an option without one
  std::string_view help;   // what it does; wrapped to the help column as needed
  // Listed in --help, but left among the arguments handed on, for the program to read by its
  // own rule (discorb's "-l"). Only for a program that hands its arguments on.
  bool handed_on = false;
};

struct CommandLineSpec {
  std::string_view program;  // "discorb-import"
  std::string_view usage;    // what follows "Usage: discorb-import "
  std::string_view about;    // the text after the usage line, as it is to be shown
  std::span<const ProgramOption> options;  // --help and --version are added to these
  std::string_view notes;    // the text after the options (environment, exit statuses)
  // The program's arguments follow its own rules: see the top of this file.
  bool hands_on_arguments = false;
  int usage_status = 2;  // the exit status for arguments that are refused
};

// The widest line any help text may have: every line fits an 80-column terminal.
constexpr size_t HelpWidth = 80;

// The --help text: the usage line, the about text, the options in two columns (each help
// wrapped within HelpWidth), the notes.
std::string HelpText(const CommandLineSpec& spec);

// Called for each option found, in the order given: `value` is its value, empty for an
// option without one. Returns why the value is refused, or an empty text.
using OptionHandler = std::function<std::string(const ProgramOption& option, std::string_view value)>;

struct ParsedArguments {
  // Set when the program ends here with this status: --help or --version answered on `out`,
  // or the arguments refused on `err` (the program's name, the reason, the help text).
  std::optional<int> exit_status;
  // The arguments that are not options, in their order (for a program that hands its
  // arguments on, also the options that are not in its table).
  std::vector<std::string> operands;
};

// Parses argv (argv[0] is the program) by the program's table; each option of the table is
// given to `handle_option` (none needed for a program whose table has no option to take).
ParsedArguments ParseCommandLine(const CommandLineSpec& spec, int argc, char** argv,
                                 std::ostream& out, std::ostream& err,
                                 const OptionHandler& handle_option = {});

// Refuses the arguments after the parse (a check of the program's own): tells `problem` as a
// bad option is told and returns the usage status.
int RefuseArguments(const CommandLineSpec& spec, std::string_view problem, std::ostream& err);

}  // namespace discorb
