// DISCORB_PRINTER chooses the printer: a path for values beginning with "/" or ".", a CUPS
// destination for everything else (unset or empty: the default one); DISCORB_PRINT_RAW
// makes the CUPS jobs raw.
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
    const auto printer = ChoosePrinter(c.setting, nullptr);
    const bool is_path = dynamic_cast<PathPrinter*>(printer.get()) != nullptr;
    const auto* cups = dynamic_cast<CupsPrinter*>(printer.get());
    EXPECT_EQ(is_path, c.path) << (c.setting ? c.setting : "(unset)");
    EXPECT_EQ(cups != nullptr, !c.path) << (c.setting ? c.setting : "(unset)");
    if (cups != nullptr) {
      EXPECT_EQ(cups->QueueName(), c.setting ? c.setting : "");
    }
  }
}

TEST(ChoosePrinterTest, DiscorbPrintRawSendsEveryCupsJobRaw) {
  struct Case {
    const char* setting;
    bool raw;
  };
  const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const Case& c : cases) {
    const auto printer = ChoosePrinter("laser", c.setting);
    const auto* cups = dynamic_cast<CupsPrinter*>(printer.get());
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(cups->RawWanted(), c.raw) << (c.setting ? c.setting : "(unset)");
  }
}

}  // namespace
}  // namespace discorb
