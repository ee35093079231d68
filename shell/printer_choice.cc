// The printer of a run, chosen once at start-up from DISCORB_PRINTER.
#include <memory>
#include <string>

#include "shell/program.h"
#include "toolkit/cups_printer.h"
#include "toolkit/path_printer.h"

namespace discorb {

std::unique_ptr<Printer> ChoosePrinter(const char* setting) {
  const std::string value = setting != nullptr ? setting : "";
  if (!value.empty() && (value[0] == '/' || value[0] == '.')) {
    return std::make_unique<PathPrinter>(value);
  }
  return std::make_unique<CupsPrinter>(value);
}

}  // namespace discorb
