// The printer: the wait for readiness with its bell and messages, how a CUPS queue's state
// and reasons map to the printer's conditions, a path printer appending job after job, and
// text output to a file that stops at the first failed write.
#include <unistd.h>
#include <utility>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dosfiles/scoped_file.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/cups_printer.h"
#include "toolkit/path_printer.h"
#include "toolkit/printer_output.h"
#include "toolkit/recording_printer.h"

namespace discorb {
namespace {

class WaitForPrinterTest : public ToolkitTest {
 protected:
  RecordingPrinter& printer() { return p.program.printer; }
  std::string MessageLine() { return Text(24, 0, 79); }
};

TEST_F(WaitForPrinterTest, AReadyPrinterAnswersAtOnceWithoutTheBell) {
  EXPECT_FALSE(WaitForPrinter(tk));
  EXPECT_NE(MessageLine().find("Printing ... Press Esc to cancel."), std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 0);
  EXPECT_EQ(printer().StatusQueries(), 1);
}

TEST_F(WaitForPrinterTest, ANotReadyPrinterRingsAndAsksAgainUntilFixed) {
  printer().FailNext(3, PrinterStatus::OutOfPaper);
  Script(terminal, "x{Enter} ");  // three keys, one per "not ready"
  EXPECT_FALSE(WaitForPrinter(tk));
  EXPECT_EQ(terminal.BellCount(), 3);
  EXPECT_EQ(printer().StatusQueries(), 4);
  EXPECT_NE(MessageLine().find("Printing ... Press Esc to cancel."), std::string::npos);
}

TEST_F(WaitForPrinterTest, EscWhileNotReadyGivesUp) {
  printer().SetStatus(PrinterStatus::TimeOut);
  terminal.Type("x");
  EXPECT_THROW(WaitForPrinter(tk), TestScriptRanDry);
  EXPECT_NE(MessageLine().find("Printer not ready. Press any key when fixed."), std::string::npos);
  Script(terminal, "{Esc}");
  EXPECT_TRUE(WaitForPrinter(tk));
  EXPECT_TRUE(printer().Jobs().empty());
}

TEST(CupsStatusTest, StateAndReasonsMapToThePrintersConditions) {
  struct Case {
    int state;
    const char* reasons;
    PrinterStatus expected;
  };
  const Case cases[] = {
      {3, "none", PrinterStatus::Ready},
      {4, "connecting-to-device", PrinterStatus::Ready},
      {3, "toner-low-warning,cups-waiting-for-job-completed", PrinterStatus::Ready},
      {3, "media-empty-error", PrinterStatus::OutOfPaper},
      {3, "media-needed", PrinterStatus::OutOfPaper},
      {5, "paused", PrinterStatus::TimeOut},
      {5, "none", PrinterStatus::TimeOut},
      {3, "offline-report", PrinterStatus::Ready},
      {3, "offline", PrinterStatus::TimeOut},
      {3, "timed-out-error", PrinterStatus::TimeOut},
      {3, "door-open-error", PrinterStatus::IoError},
      {3, "door-open-error,media-empty-error", PrinterStatus::OutOfPaper},
      {5, "paused,door-open-error", PrinterStatus::TimeOut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusFromQueueState(c.state, c.reasons), c.expected)
        << c.state << " " << c.reasons;
  }
}

TEST(CupsStatusTest, AServerThatCannotBeReachedIsATimeOut) {
  // A socket path where no server listens; nothing leaves the machine.
  setenv("CUPS_SERVER", "/nonexistent/discorb-test/cups.sock", 1);
  CupsPrinter printer("");
  EXPECT_EQ(printer.QueryStatus(), PrinterStatus::TimeOut);
  EXPECT_FALSE(printer.Write("x"));
  printer.EndJob();
  unsetenv("CUPS_SERVER");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PathPrinterTest, JobsAreAppendedAndAMissingFolderIsNotReady) {
  char folder[] = "/tmp/discorb-printer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/printer.out";
  {
    PathPrinter printer(path);
    EXPECT_EQ(printer.QueryStatus(), PrinterStatus::Ready);
    EXPECT_TRUE(printer.Write("first\r\n"));
    printer.EndJob();
    EXPECT_TRUE(printer.Write("second"));
    EXPECT_TRUE(printer.Write("\r\n"));
    printer.EndJob();
  }
  EXPECT_EQ(ReadAll(path), "first\r\nsecond\r\n");
  PathPrinter nowhere(std::string(folder) + "/no/such/folder/printer.out");
  EXPECT_EQ(nowhere.QueryStatus(), PrinterStatus::TimeOut);
  EXPECT_FALSE(nowhere.Write("x"));
  unlink(path.c_str());
  rmdir(folder);
}

TEST_F(WaitForPrinterTest, FileOutputStopsAtTheFirstFailedWrite) {
  ScopedFile handle;
  ASSERT_EQ(CreateFile(tk.files, "OUT.TXT", {}, &handle), Status::Ok);
  p.fs.FailWritesAfter(10);
  TextOutput out = TextOutput::ToFile(tk, std::move(handle));
  out.Write(std::string(20000, 'a'));  // written at once, and refused
  out.WriteLine("more");
  EXPECT_NE(out.Finish(), Status::Ok);
  EXPECT_EQ(p.fs.Contents("OUT.TXT").size(), 10u);
  EXPECT_EQ(p.fs.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace discorb
