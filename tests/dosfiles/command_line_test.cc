// The shared command-line parse and help text: GNU-style options for the companion
// programs, and arguments handed on untouched for the programs whose own rules read them.
#include "dosfiles/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace discorb {
namespace {

// A letter of 0 means that the option has only its long name, and an empty third field that it
// takes no value. The parser relies on that field both to ask for a missing value and to refuse a
// surplus one.
const ProgramOption Options[] = {
    {"dir", 0, "DIR", "the catalogue's directory"},
    {"dry-run", 'n', "", "change nothing"},
    {"count", 'c', "N", "how many"},
};
const CommandLineSpec Strict{"prog", "[--dir DIR] FILE...", "Does things.", Options, "Exit 0."};

// The last field of the first entry makes it an option for the help text alone: the parser leaves
// -l among the operands for the program to read.
const ProgramOption HandedOnOptions[] = {
    {"", 'l', "", "read-only", true},
    {"capacity", 0, "N", "room for N CDs"},
};
// The true turns on the handing on of arguments, and 3 replaces 2 as the exit status for refused
// ones.
const CommandLineSpec HandsOn{"own", "[-l]", "", HandedOnOptions, "", true, 3};

// Gathers all that a parse can bring about, so that a case can also check what must stay empty.
struct Outcome {
  std::string options;  // "name=value;" for each option handled
  std::vector<std::string> operands;
  int exit = -1;        // -1: the program runs
  std::string out, err;
};

// Runs one parse as main would start it. The words are taken by value because the program's name
// is put in front and the parser gets writable pointers to them.
Outcome Parse(const CommandLineSpec& spec, std::vector<std::string> words) {
  words.insert(words.begin(), std::string(spec.program));
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so the name has to be inserted first and the
  // vector must not change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  // Like the argv of main, the array ends in a null pointer, which the count passed below leaves
  // out.
  argv.push_back(nullptr);
  Outcome o;
  std::ostringstream out, err;
  const ParsedArguments parsed = ParseCommandLine(
      spec, static_cast<int>(words.size()), argv.data(), out, err,
      [&](const ProgramOption& option, std::string_view value) -> std::string {
        // A text returned from here refuses the value, and the parser prints it after the
        // program's name; an empty one accepts it. The refusal comes before the recording, so a
        // refused value never shows up in options.
        if (value == "bad") return "no good: " + std::string(value);
        // An option without a long name is recorded by its letter, so that the record is never
        // nameless.
        o.options += (option.name.empty() ? std::string(1, option.letter) : std::string(option.name)) +
                     "=" + std::string(value) + ";";
        return {};
      });
  o.operands = parsed.operands;
  // No exit status means that the program is to run; -1 stands for that, as it differs from the
  // statuses 0, 2 and 3 used in these tests.
  o.exit = parsed.exit_status.value_or(-1);
  o.out = out.str();
  o.err = err.str();
  return o;
}

using Words = std::vector<std::string>;

// Every spelling is recorded under the long name. In -nc 5, n takes no value, so c is read as the
// next option, and being last in its word it takes the 5 from the next one. Operands keep their
// order with the options taken out from between them.
TEST(CommandLineTest, CompanionProgramsTakeOptionsAsGnuToolsDo) {
  struct Case {
    const char* what;
    Words args;
    std::string options;
    Words operands;
  } cases[] = {
      {"nothing", {}, "", {}},
      {"value apart", {"--dir", "d", "a"}, "dir=d;", {"a"}},
      {"value joined", {"--dir=d"}, "dir=d;", {}},
      {"anywhere, in order", {"a", "-n", "b", "--count", "3", "-c4"}, "dry-run=;count=3;count=4;",
       {"a", "b"}},
      {"letters grouped", {"-nc", "5"}, "dry-run=;count=5;", {}},
      {"abbreviated", {"--dry", "x"}, "dry-run=;", {"x"}},
      {"-- ends the options", {"-n", "--", "--dir", "-c"}, "dry-run=;", {"--dir", "-c"}},
      {"a lone - is a name", {"-"}, "", {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Twice: a parse starts afresh whatever the one before left behind.
    for (int round = 0; round < 2; ++round) {
      const Outcome o = Parse(Strict, c.args);
      EXPECT_EQ(o.exit, -1) << o.err;
      EXPECT_EQ(o.options, c.options);
      EXPECT_EQ(o.operands, c.operands);
    }
  }
}

TEST(CommandLineTest, BadArgumentsAreRefusedWithTheHelpText) {
  struct Case {
    Words args;
    std::string told;
  } cases[] = {
      {{"--bogus"}, "prog: unknown option --bogus\n"},
      {{"-nx"}, "prog: unknown option -x\n"},
      {{"a", "--dir"}, "prog: --dir needs a value\n"},
      {{"-c"}, "prog: -c needs a value\n"},
      {{"--dry-run=yes"}, "prog: --dry-run takes no value\n"},
      {{"--count", "bad"}, "prog: no good: bad\n"},
  };
  for (const Case& c : cases) {
    // The first argument names the case in a failure, so a case in this table needs at least one.
    SCOPED_TRACE(c.args.front());
    const Outcome o = Parse(Strict, c.args);
    EXPECT_EQ(o.exit, 2);
    // The reason comes first and the whole help text after it, all on the error stream. For -nx it
    // names only x, the letter that is not in the table.
    EXPECT_EQ(o.err, c.told + HelpText(Strict));
    EXPECT_EQ(o.out, "");
  }
  std::ostringstream err;
  // A program that finds the fault itself, after the parse, gets the same form of message and the
  // status of its own specification to return.
  EXPECT_EQ(RefuseArguments(HandsOn, "no FILE given", err), 3);
  EXPECT_EQ(err.str(), "own: no FILE given\n" + HelpText(HandsOn));
}

TEST(CommandLineTest, HelpAndVersionAnswerAndEndTheRun) {
  const std::string version = "prog 5.01 Budget Edition\n";
  // The request is met as soon as it is reached, so the unknown option after it goes unnoticed,
  // and it may follow an operand or be abbreviated.
  for (const Words& args : {Words{"--help"}, Words{"a", "--help", "--bogus"}, Words{"--he"}}) {
    const Outcome o = Parse(Strict, args);
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, HelpText(Strict));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.options, "");
  }
  EXPECT_EQ(Parse(Strict, {"--version"}).out, version);
  EXPECT_EQ(Parse(HandsOn, {"--version", "x"}).out, "own 5.01 Budget Edition\n");
  EXPECT_EQ(Parse(HandsOn, {"--help"}).out, HelpText(HandsOn));
}

// A program with rules of its own for its arguments gets every one of them back in its
// place, except the options of its table; only a first --help or --version is answered.
TEST(CommandLineTest, ArgumentsAreHandedOnAsTheyStand) {
  struct Case {
    Words args;
    std::string options;
    Words operands;
  } cases[] = {
      {{"-l"}, "", {"-l"}},
      {{"x", "-l"}, "", {"x", "-l"}},
      {{"-lx", "-L"}, "", {"-lx", "-L"}},
      {{"--capacity", "9", "-l"}, "capacity=9;", {"-l"}},
      {{"-l", "--capacity=9", "y"}, "capacity=9;", {"-l", "y"}},
      {{"--", "-l"}, "", {"--", "-l"}},
      {{"x", "--help", "--version", "--bogus=1"}, "", {"x", "--help", "--version", "--bogus=1"}},
  };
  // Options that are handled leave with their value: --capacity 9 -l leaves only -l. A -- is
  // handed on here, whereas the strict parse drops it, and after the operand x even --help is an
  // ordinary argument.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Outcome o = Parse(HandsOn, c.args);
    EXPECT_EQ(o.exit, -1) << o.err;
    EXPECT_EQ(o.options, c.options);
    EXPECT_EQ(o.operands, c.operands);
  }
  // Its own options are still checked.
  EXPECT_EQ(Parse(HandsOn, {"-l", "--capacity"}).exit, 3);
}

TEST(CommandLineTest, HelpTextListsTheOptionsInTwoColumns) {
  const ProgramOption options[] = {
      {"", 'l', "", "read-only", true},
      {"long-option-name", 0, "VALUE",
       "a help long enough to go over the end of one line of an eighty-column terminal, so that "
       "it is wrapped"},
  };
  const CommandLineSpec spec{"prog", "[-l] FILE", "Line one.\n  an indented line", options,
                             "Exit status: 0."};
  // The widest entry sets the column: 2 for the indent, 24 for --long-option-name VALUE and 2 for
  // the gap put every help at column 28. The first line of the long one has 52 characters and so
  // fills exactly 80. The --help and --version entries are added without being in the table.
  EXPECT_EQ(HelpText(spec),
            "Usage: prog [-l] FILE\n"
            "\n"
            "Line one.\n"
            "  an indented line\n"
            "\n"
            "  -l                        read-only\n"
            "  --long-option-name VALUE  a help long enough to go over the end of one line of\n"
            "                            an eighty-column terminal, so that it is wrapped\n"
            "  --help                    show this help and exit\n"
            "  --version                 show the version and exit\n"
            "\n"
            "Exit status: 0.\n");
  // The usage line has 31 characters, the two line feeds make it 33, and the 12 of the description
  // bring it to 45.
  EXPECT_EQ(HelpText(Strict).substr(0, 45), "Usage: prog [--dir DIR] FILE...\n\nDoes things.");
  // With both a letter and a name, the two are joined by a comma. This entry and the one for
  // --count are the widest at 13 characters, so just the gap of two spaces follows.
  EXPECT_NE(HelpText(Strict).find("  -n, --dry-run  change nothing\n"), std::string::npos);
}

}  // namespace
}  // namespace discorb
