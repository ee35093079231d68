// The printer: the wait for readiness with its bell, messages and reasons, how a CUPS queue's
// state and reasons map to the printer's conditions and which jobs go raw or are refused, a
// path printer appending job after job, and text output to a file that stops at the first
// failed write.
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

// Drives the printing code from three sides. The wait tests script a recording printer's status
// and the keys typed, then judge the outcome by the answer, the message on row 24, the bell and
// how often the printer was asked. The queue tests hand plain CupsQueue values to the mapping
// functions, so they need no print server. The remaining tests run whole printers: one without a
// usable CUPS, one appending to a real file in a temporary folder, and text output through the
// fixture's file system, which fails on request.
class WaitForPrinterTest : public ToolkitTest {
 protected:
  RecordingPrinter& printer() { return p.program.printer; }
  std::string MessageLine() { return Text(24, 0, 79); }
};

// The status is asked once and no key is scripted: had the wait stopped for one, the dry script
// would have thrown.
TEST_F(WaitForPrinterTest, AReadyPrinterAnswersAtOnceWithoutTheBell) {
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::PcText), PrinterWait::Ready);
  EXPECT_NE(MessageLine().find("Printing ... Press Esc to cancel."), std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 0);
  EXPECT_EQ(printer().StatusQueries(), 1);
}

TEST_F(WaitForPrinterTest, ANotReadyPrinterRingsAndAsksAgainUntilFixed) {
  printer().FailNext(3, PrinterStatus::OutOfPaper);
  // Each failing answer costs one bell and one key: three failures and the final Ready make four
  // queries. The keys differ to show that Enter and the space bar count as "fixed" just as a
  // letter does.
  Script(terminal, "x{Enter} ");  // three keys, one per "not ready"
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::PcText), PrinterWait::Ready);
  EXPECT_EQ(terminal.BellCount(), 3);
  EXPECT_EQ(printer().StatusQueries(), 4);
  // The printing message is back in place of the "not ready" one, so the user can see that the
  // last key helped.
  EXPECT_NE(MessageLine().find("Printing ... Press Esc to cancel."), std::string::npos);
}

TEST_F(WaitForPrinterTest, EscWhileNotReadyGivesUp) {
  // Unlike FailNext, this status stays, so every key but Esc leads to another question.
  printer().SetStatus(PrinterStatus::TimeOut);
  terminal.Type("x");
  // "x" makes the wait ask again, and the second prompt finds no key left. The exception stops the
  // code in mid-wait, with the prompt still on the screen to be checked.
  EXPECT_THROW(WaitForPrinter(tk, PrintContent::PcText), TestScriptRanDry);
  EXPECT_NE(MessageLine().find("Printer not ready. Press any key when fixed."), std::string::npos);
  Script(terminal, "{Esc}");
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::PcText), PrinterWait::GaveUp);
  EXPECT_TRUE(printer().Jobs().empty());
}

TEST_F(WaitForPrinterTest, TheMessageNamesWhyThePrinterIsNotReady) {
  // The reason goes between "not ready" and the request for a key, after a colon. With an empty
  // reason the colon goes too, as PrinterNotReadyText("") shows.
  printer().SetStatus(PrinterStatus::TimeOut, "queue LASER is paused");
  Script(terminal, "{Esc}");
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::PcText), PrinterWait::GaveUp);
  EXPECT_NE(MessageLine().find("Printer not ready: queue LASER is paused. Press any key when fixed."),
            std::string::npos);
}

TEST_F(WaitForPrinterTest, ARefusalIsToldOnceAndAnyKeyGoesOn) {
  // A refusal belongs to one kind of content, not to the printer as a whole, which is why the same
  // printer can answer Ready for PcText below.
  printer().Refuse(PrintContent::Control, "A driverless printer cannot take control codes");
  Script(terminal, "x");
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::Control), PrinterWait::Refused);
  EXPECT_NE(MessageLine().find(
                "A driverless printer cannot take control codes, press any key to continue."),
            std::string::npos);
  EXPECT_EQ(terminal.BellCount(), 1);
  // One query is enough: the user cannot put a refusal right at the printer, so the key ends the
  // wait instead of asking again.
  EXPECT_EQ(printer().StatusQueries(), 1);
  // Text for the same printer is not refused.
  EXPECT_EQ(WaitForPrinter(tk, PrintContent::PcText), PrinterWait::Ready);
}

TEST(PrinterMessagesTest, TheLongestReasonsFitTheMessageLine) {
  EXPECT_EQ(PrinterNotReadyText(""), "Printer not ready. Press any key when fixed.");
  // The fixed words "Printer not ready: " and ". Press any key when fixed." take 19 + 27 = 46
  // columns, which leaves 33 of the 79 for the reason. Raising MaxNotReadyReasonLength beyond
  // that, or lengthening the wording, fails here.
  EXPECT_LE(PrinterNotReadyText(std::string(MaxNotReadyReasonLength, 'r')).size(), 79u);
  // ", press any key to continue." takes 28 columns, so a refusal may be longer than a "not ready"
  // reason: up to 51.
  EXPECT_LE(PrinterRefusalText(std::string(MaxRefusalReasonLength, 'r')).size(), 79u);
  // Longer reasons are cut rather than pushed off the line.
  EXPECT_LE(PrinterNotReadyText(std::string(200, 'r')).size(), 79u);
}

TEST(CupsStatusTest, StateAndReasonsMapToThePrintersConditions) {
  struct Case {
    int state;
    const char* reasons;
    PrinterStatus expected;
  };
  // The states are IPP's: 3 idle, 4 processing, 5 stopped. Reasons ending in -warning or -report
  // leave the printer ready, while a keyword without a suffix counts like an -error, so "offline"
  // stops printing and "offline-report" does not. With several reasons the order in the list does
  // not decide: lack of paper wins over an open door, and "paused" wins over it too.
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

TEST(CupsStatusTest, TheReasonSaysWhatToFix) {
  struct Case {
    CupsQueue queue;
    PrinterStatus status;
    const char* reason;
  };
  // The defaults describe a queue that takes jobs and has no message, so each case spells out just
  // what departs from that.
  auto queue = [](int state, const char* reasons, bool accepting = true,
                  const char* message = "") {
    CupsQueue q;
    q.name = "LASER";
    q.state = state;
    q.reasons = reasons;
    q.accepting = accepting;
    q.message = message;
    return q;
  };
  // Not accepting jobs is named before being paused, since resuming such a queue would not be
  // enough. State 4 with reasons "none" looks healthy, so the queue's message decides between a
  // printer that cannot be reached and one that is spooling. A keyword without a phrase of its own
  // is shown as it is, less its suffix: "spool-area-full-error" becomes "LASER reports
  // spool-area-full".
  const Case cases[] = {
      {queue(3, "none"), PrinterStatus::Ready, ""},
      {queue(5, "paused"), PrinterStatus::TimeOut, "LASER is paused"},
      {queue(3, "none", false), PrinterStatus::TimeOut, "LASER is not accepting jobs"},
      {queue(5, "paused", false), PrinterStatus::TimeOut, "LASER is not accepting jobs"},
      {queue(4, "none", true, "The printer may not exist or is unavailable at this time."),
       PrinterStatus::TimeOut, "LASER cannot be reached"},
      {queue(4, "none", true, "Spooling job, 10% done."), PrinterStatus::Ready, ""},
      {queue(3, "media-empty-error"), PrinterStatus::OutOfPaper, "LASER is out of paper"},
      {queue(3, "offline"), PrinterStatus::TimeOut, "LASER is off line"},
      {queue(3, "media-jam-error"), PrinterStatus::IoError, "paper is jammed in LASER"},
      {queue(3, "spool-area-full-error"), PrinterStatus::IoError,
       "LASER reports spool-area-full"},
  };
  for (const Case& c : cases) {
    const PrinterState state = StateOfQueue(c.queue);
    EXPECT_EQ(state.status, c.status) << c.reason;
    EXPECT_EQ(state.reason, c.reason);
  }
  CupsQueue long_name = queue(3, "none", false);
  long_name.name = std::string(127, 'Q');
  // Equal, not merely within the limit: a long queue name is cut so that the reason fills the room
  // it has.
  EXPECT_EQ(StateOfQueue(long_name).reason.size(), MaxNotReadyReasonLength);
}

TEST(CupsStatusTest, ControlCodesAndRawJobsAreRefusedByDriverlessPrinters) {
  struct Case {
    const char* model;
    bool lists_text;
    PrintContent content;
    bool raw_wanted;
    bool raw;
    bool refused;
  };
  // Two questions are kept apart here. A job is raw if it holds control codes, if raw was asked
  // for, or if the queue has no driver or does not list text. It is refused if it would be raw and
  // the model text marks the printer as driverless, for which two wordings are tried. A refused
  // plan still says raw.
  const Case cases[] = {
      {"Printer - IPP Everywhere", true, PrintContent::PcText, false, false, false},
      {"Printer - IPP Everywhere", true, PrintContent::Utf8Text, false, false, false},
      {"Printer - IPP Everywhere", true, PrintContent::Control, false, true, true},
      {"Printer - IPP Everywhere", true, PrintContent::PcText, true, true, true},
      {"HP LaserJet, driverless, cups-filters 1.28.17", true, PrintContent::Control, false, true,
       true},
      {"HP LaserJet 4 Plus, hpcups", true, PrintContent::Control, false, true, false},
      {"HP LaserJet 4 Plus, hpcups", true, PrintContent::PcText, false, false, false},
      {"HP LaserJet 4 Plus, hpcups", true, PrintContent::PcText, true, true, false},
      // A queue without a driver passes everything on unchanged: it gets the PC set.
      {"Local Raw Printer", true, PrintContent::PcText, false, true, false},
      // So does one whose driver takes nothing but raw data.
      {"discorb test printer", false, PrintContent::PcText, false, true, false},
  };
  for (const Case& c : cases) {
    CupsQueue queue;
    queue.name = "Q";
    queue.make_and_model = c.model;
    queue.lists_text = c.lists_text;
    const CupsJobPlan plan = PlanJob(queue, c.content, c.raw_wanted);
    EXPECT_EQ(plan.raw, c.raw) << c.model << " " << static_cast<int>(c.content);
    EXPECT_EQ(!plan.refusal.empty(), c.refused) << c.model << " " << static_cast<int>(c.content);
    // The refusal has to fit as PlanJob words it, because it is shown on the message line with the
    // request for a key behind it.
    EXPECT_LE(plan.refusal.size(), MaxRefusalReasonLength);
  }
}

TEST(CupsStatusTest, PcTextGoesOutAsUtf8WithItsLineEndsAndFormFeeds) {
  // Line ends, the form feed and the tab keep their meaning for the printer. Other low bytes are
  // characters of the PC set: 01h becomes the smiling face U+263A and 7Fh the house U+2302,
  // instead of being dropped.
  EXPECT_EQ(PrintableUtf8("CAF\x90 \x8E\r\n\f\tX\x01\x7F"),
            "CAF\u00C9 \u00C4\r\n\f\tX\u263A\u2302");
}

TEST(CupsStatusTest, WithoutLibcupsPrintingIsUnavailable) {
  // The third argument names the library to load. A name that no system has makes loading fail
  // even where libcups is installed.
  CupsPrinter printer("", false, "libcups-not-installed.so.0");
  const PrinterState state = printer.QueryStatus(PrintContent::PcText);
  // Refused rather than TimeOut: no key pressed at the printer brings the library back, so the
  // wait tells it once. The reason's 49 characters would be too long for the "not ready" message
  // but fit a refusal.
  EXPECT_EQ(state.status, PrinterStatus::Refused);
  EXPECT_EQ(state.reason, "Printing is unavailable: libcups is not installed");
  EXPECT_FALSE(printer.Write("x", PrintContent::PcText));
  // Callers may end a job whose writes all failed; this has to return quietly.
  printer.EndJob();
}

TEST(CupsStatusTest, AServerThatCannotBeReachedIsATimeOut) {
  CupsLibrary library;
  // Without the library the printer would answer Refused, as in the test before, and the time-out
  // could not be seen. The skip comes before the environment is touched.
  if (!LoadCupsLibrary(CupsLibraryName, &library)) {
    GTEST_SKIP() << "libcups2 is not installed (bash tools/install-deps.sh test installs it)";
  }
  // A socket path where no server listens; nothing leaves the machine.
  setenv("CUPS_SERVER", "/nonexistent/discorb-test/cups.sock", 1);
  CupsPrinter printer("", false);
  const PrinterState state = printer.QueryStatus(PrintContent::PcText);
  EXPECT_EQ(state.status, PrinterStatus::TimeOut);
  EXPECT_EQ(state.reason, "the CUPS server is not running");
  EXPECT_FALSE(printer.Write("x", PrintContent::PcText));
  printer.EndJob();
  // The variable belongs to the whole process, so later tests would look for their server at the
  // dead socket too.
  unsetenv("CUPS_SERVER");
}

// Binary mode keeps CR LF pairs as they were written. A file that cannot be opened reads as an
// empty string, so a missing file shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PathPrinterTest, JobsAreAppendedAndAMissingFolderIsNotReady) {
  // An array, not a pointer to a literal, because mkdtemp writes the folder's final name over the
  // X's.
  char folder[] = "/tmp/discorb-printer-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/printer.out";
  {
    PathPrinter printer(path);
    EXPECT_EQ(printer.QueryStatus(PrintContent::PcText).status, PrinterStatus::Ready);
    EXPECT_TRUE(printer.Write("first\r\n", PrintContent::PcText));
    printer.EndJob();
    EXPECT_TRUE(printer.Write("second", PrintContent::Control));
    // The second write continues the same job. The file read below shows nothing between the two
    // pieces and nothing added by EndJob.
    EXPECT_TRUE(printer.Write("\r\n", PrintContent::Control));
    printer.EndJob();
  }
  // The printer has gone out of scope by now, so the file is read after its writer is finished
  // with it.
  EXPECT_EQ(ReadAll(path), "first\r\nsecond\r\n");
  PathPrinter nowhere(std::string(folder) + "/no/such/folder/printer.out");
  const PrinterState state = nowhere.QueryStatus(PrintContent::PcText);
  EXPECT_EQ(state.status, PrinterStatus::TimeOut);
  // The path is cut to 15 characters and a "~", which with " cannot be opened" gives 33, all the
  // room the "not ready" message has. The cut falls before the random part of the folder's name,
  // so the text is the same on every run.
  EXPECT_EQ(state.reason, "/tmp/discorb-pr~ cannot be opened");
  EXPECT_FALSE(nowhere.Write("x", PrintContent::PcText));
  // The file goes first, since rmdir removes only an empty folder.
  unlink(path.c_str());
  rmdir(folder);
}

TEST_F(WaitForPrinterTest, FileOutputStopsAtTheFirstFailedWrite) {
  ScopedFile handle;
  ASSERT_EQ(CreateFile(tk.files, "OUT.TXT", {}, &handle), Status::Ok);
  // The file system takes ten more bytes and then fails, so the first large write gets partly
  // through.
  p.fs.FailWritesAfter(10);
  TextOutput out = TextOutput::ToFile(tk, std::move(handle));
  out.Write(std::string(20000, 'a'));  // written at once, and refused
  // Neither write reports anything to the caller: the failure is kept until Finish. This line must
  // leave no trace in the file, which stays at ten bytes.
  out.WriteLine("more");
  EXPECT_NE(out.Finish(), Status::Ok);
  EXPECT_EQ(p.fs.Contents("OUT.TXT").size(), 10u);
  // The handle was moved into the output, which must have closed it by the end of Finish, even
  // after a failure.
  EXPECT_EQ(p.fs.OpenHandleCount(), 0);
}

}  // namespace
}  // namespace discorb
