// DISCORB_PRINTER chooses the printer: a path for values beginning with "/" or ".", a CUPS
// destination for everything else (unset or empty: the default one).
#include <gtest/gtest.h>

#include "shell/program.h"
#include "toolkit/cups_printer.h"
#include "toolkit/path_printer.h"

namespace discorb {
namespace {

TEST(ChoosePrinterTest, PathsAndQueues) {
  struct Case {
    const char* setting;
    bool path;
  };
  const Case cases[] = {{nullptr, false}, {"", false},          {"laser", false},
                        {"/dev/usb/lp0", true}, {"./printer.out", true}, {"../out", true},
                        {"lp.1", false}};
  for (const Case& c : cases) {
    const auto printer = ChoosePrinter(c.setting);
    const bool is_path = dynamic_cast<PathPrinter*>(printer.get()) != nullptr;
    const bool is_cups = dynamic_cast<CupsPrinter*>(printer.get()) != nullptr;
    EXPECT_EQ(is_path, c.path) << (c.setting ? c.setting : "(unset)");
    EXPECT_EQ(is_cups, !c.path) << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
}  // namespace discorb
