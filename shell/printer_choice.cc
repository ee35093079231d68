// The printer of a run, chosen once at start-up from DISCORB_PRINTER and DISCORB_PRINT_RAW.
// Nothing is asked of CUPS here: its library is loaded only when something is printed.
#include <memory>
#include <string>

#include "shell/program.h"
#include "toolkit/cups_printer.h"
#include "toolkit/path_printer.h"

namespace discorb {

std::unique_ptr<Printer> ChoosePrinter(const char* setting, const char* raw_setting) {
  const std::string value = setting != nullptr ? setting : "";
  if (!value.empty() && (value[0] == '/' || value[0] == '.')) {
    return std::make_unique<PathPrinter>(value);
  }
  const std::string raw = raw_setting != nullptr ? raw_setting : "";
  return std::make_unique<CupsPrinter>(value, !raw.empty() && raw != "0");
}

}  // namespace discorb
