// The command-line parse over getopt_long, and the help text. getopt_long keeps its place in
// globals: each parse starts it afresh (optind 0) on a copy of the arguments, which it may
// reorder, and prints nothing itself (opterr 0), so that every message is the program's.
#include "dosfiles/command_line.h"

#include <getopt.h>

#include <algorithm>

namespace discorb {

namespace {

constexpr ProgramOption HelpOption{"help", 0, "", "show this help and exit"};
constexpr ProgramOption VersionOption{"version", 0, "", "show the version and exit"};
// getopt_long's code for an argument that is not an option, in the order they stand.
constexpr int NotAnOption = 1;
// The codes of long options that have no letter: past every character.
constexpr int FirstLongCode = 256;

std::vector<const ProgramOption*> ListedOptions(const CommandLineSpec& spec) {
  std::vector<const ProgramOption*> listed;
  for (const ProgramOption& option : spec.options) listed.push_back(&option);
  listed.push_back(&HelpOption);
  listed.push_back(&VersionOption);
  return listed;
}

// "  -l", "  --dir DIR", "  -c, --cds N".
std::string OptionColumn(const ProgramOption& option) {
  std::string text = "  ";
  if (option.letter != 0) {
    text += '-';
    text += option.letter;
    if (!option.name.empty()) text += ", ";
  }
  if (!option.name.empty()) {
    text += "--";
    text += option.name;
  }
  if (!option.value.empty()) {
    text += ' ';
    text += option.value;
  }
  return text;
}

// Appends `help` word by word, each line starting at `column` and ending within HelpWidth.
void AppendWrapped(std::string& out, std::string_view help, size_t column, size_t used) {
  size_t at = used;
  bool line_empty = true;
  while (!help.empty()) {
    const size_t blank = help.find(' ');
    const std::string_view word = help.substr(0, blank);
    help = blank == std::string_view::npos ? std::string_view() : help.substr(blank + 1);
    if (word.empty()) continue;
    if (!line_empty && at + 1 + word.size() > HelpWidth) {
      out += '\n';
      out.append(column, ' ');
      at = column;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++at;
    }
    out += word;
    at += word.size();
    line_empty = false;
  }
  out += '\n';
}

void AppendText(std::string& out, std::string_view text) {
  if (text.empty()) return;
  out += '\n';
  out += text;
  if (text.back() != '\n') out += '\n';
}

// What getopt_long is told about the options it is to take.
struct GetoptTables {
  std::string letters = ":";  // ':' first: a missing value is told apart from an unknown option
  std::vector<option> long_options;
  std::vector<const ProgramOption*> by_code;  // the option for each code getopt_long returns
};

GetoptTables MakeTables(const CommandLineSpec& spec) {
  GetoptTables t;
  // In order: each argument that is not an option comes back as NotAnOption where it stands.
  if (spec.hands_on_arguments) t.letters.insert(0, "-");
  std::vector<const ProgramOption*> taken;
  for (const ProgramOption& option : spec.options) {
    if (!option.handed_on) taken.push_back(&option);
  }
  // A program with arguments of its own answers --help and --version only as the first one.
  if (!spec.hands_on_arguments) {
    taken.push_back(&HelpOption);
    taken.push_back(&VersionOption);
  }
  int long_codes = 0;
  for (const ProgramOption* o : taken) {
    const int code = o->letter != 0 ? o->letter : FirstLongCode + long_codes++;
    if (o->letter != 0) {
      t.letters += o->letter;
      if (!o->value.empty()) t.letters += ':';
    }
    if (!o->name.empty()) {
      t.long_options.push_back({o->name.data(), o->value.empty() ? no_argument : required_argument,
                                nullptr, code});
    }
    if (t.by_code.size() <= static_cast<size_t>(code)) t.by_code.resize(static_cast<size_t>(code) + 1);
    t.by_code[static_cast<size_t>(code)] = o;
  }
  t.long_options.push_back({nullptr, 0, nullptr, 0});
  return t;
}

// The option getopt_long returned by `code`, or none.
const ProgramOption* OptionOf(const GetoptTables& t, int code) {
  if (code < 0 || static_cast<size_t>(code) >= t.by_code.size()) return nullptr;
  return t.by_code[static_cast<size_t>(code)];
}

// --help or --version: the answer on `out`, and the status the program ends with.
int Answer(const CommandLineSpec& spec, const ProgramOption& option, std::ostream& out) {
  if (&option == &HelpOption) {
    out << HelpText(spec);
  } else {
    out << spec.program << ' ' << VersionText << '\n';
  }
  return 0;
}

std::string Spelled(const ProgramOption& option) {
  if (option.name.empty()) return std::string("-") + option.letter;
  return "--" + std::string(option.name);
}

}  // namespace

std::string HelpText(const CommandLineSpec& spec) {
  std::string out = "Usage: ";
  out += spec.program;
  if (!spec.usage.empty()) {
    out += ' ';
    out += spec.usage;
  }
  out += '\n';
  AppendText(out, spec.about);
  const std::vector<const ProgramOption*> listed = ListedOptions(spec);
  size_t column = 0;
  for (const ProgramOption* option : listed) column = std::max(column, OptionColumn(*option).size());
  column += 2;
  out += '\n';
  for (const ProgramOption* option : listed) {
    std::string first = OptionColumn(*option);
    first.resize(column, ' ');
    out += first;
    AppendWrapped(out, option->help, column, column);
  }
  AppendText(out, spec.notes);
  return out;
}

int RefuseArguments(const CommandLineSpec& spec, std::string_view problem, std::ostream& err) {
  err << spec.program << ": " << problem << "\n" << HelpText(spec);
  return spec.usage_status;
}

ParsedArguments ParseCommandLine(const CommandLineSpec& spec, int argc, char** argv,
                                 std::ostream& out, std::ostream& err,
                                 const OptionHandler& handle_option) {
  ParsedArguments parsed;
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (spec.hands_on_arguments && (first == "--help" || first == "--version")) {
    parsed.exit_status = Answer(spec, first == "--help" ? HelpOption : VersionOption, out);
    return parsed;
  }
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  const GetoptTables tables = MakeTables(spec);
  optind = 0;  // a fresh start, also after an earlier parse
  opterr = 0;
  int handed_on = 0;  // the last argument handed on whole, so that none goes twice
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, args.data(), tables.letters.c_str(),
                                 tables.long_options.data(), nullptr);
    if (code == -1) {
      // A program that hands its arguments on gets the "--" that ended them too.
      if (spec.hands_on_arguments && at < argc && optind == at + 1 && std::string_view(args[at]) == "--") {
        parsed.operands.emplace_back("--");
      }
      break;
    }
    if (code == NotAnOption) {
      parsed.operands.emplace_back(optarg);
      continue;
    }
    // One of the program's options given a value it does not take ("--dry-run=x").
    const ProgramOption* misused = code == '?' && optopt != 0 ? OptionOf(tables, optopt) : nullptr;
    if (code == '?' && misused == nullptr && spec.hands_on_arguments) {
      // Not one of the program's options: handed on as it stands, letters and all.
      if (at != handed_on && at < argc) parsed.operands.emplace_back(args[at]);
      handed_on = at;
      continue;
    }
    const ProgramOption* option = OptionOf(tables, code);
    if (option == &HelpOption || option == &VersionOption) {
      parsed.exit_status = Answer(spec, *option, out);
      return parsed;
    }
    std::string problem;
    if (misused != nullptr) {
      problem = Spelled(*misused) + " takes no value";
    } else if (code == '?') {
      // An unknown letter is told by itself: it may stand inside a group ("-xv").
      problem = "unknown option " +
                (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(args[optind - 1]));
    } else if (code == ':') {
      // As the user wrote it: "--count" or "-c".
      const std::string_view given = args[optind - 1];
      problem = (given.substr(0, 2) == "--" ? std::string(given) : std::string("-") + static_cast<char>(optopt)) +
                " needs a value";
    } else if (option != nullptr && handle_option) {
      problem = handle_option(*option, optarg != nullptr ? std::string_view(optarg) : std::string_view());
    }
    if (!problem.empty()) {
      parsed.exit_status = RefuseArguments(spec, problem, err);
      return parsed;
    }
  }
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(args[i]);
  return parsed;
}

}  // namespace discorb
