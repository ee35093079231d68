// The print menu's other items: printing a text file in 512-byte blocks (as UTF-8 or PC
// text) with the question of deleting it, viewing a text file, and the printer control
// string, which a printer may refuse.
#include <cerrno>

#include "catalogue/print_menu.h"
#include "tests/catalogue/print_fixture.h"

namespace discorb {
namespace {

class PrintMenuTest : public PrintTest {
 protected:
  void SetUp() override { Write({{"A", "B", "      ", {{1, "T", "", false}}, {}, 0}}); }
};

std::string Bytes(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// 1024 bytes: two full blocks and a last read of nothing; the printer is asked before each
// read's block, and gets the file's bytes and nothing more, in one job.
TEST_F(PrintMenuTest, ATextFileOfTwoBlocksIsPrintedWhole) {
  f.fs.AddFile("TRACKS.TXT", Bytes(1024));
  f.terminal.Type("5");
  Enter();              // "TRACKS.TXT" as offered
  f.terminal.Type("x");  // at "Ensure paper is in position ..."
  f.terminal.Type("n");  // keep it
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], Bytes(1024));
  EXPECT_EQ(printer().StatusQueries(), 3);
  EXPECT_TRUE(f.fs.Exists("TRACKS.TXT"));
  EXPECT_EQ(f.fs.OpenHandleCount(), 2);  // the data file and the catalogue lock only
}

TEST_F(PrintMenuTest, APrintedFileMayBeDeleted) {
  f.fs.AddFile("NOTES.TXT", Bytes(700));
  f.terminal.Type("5");
  Enter("notes.txt");
  Esc();  // at the paper message Esc goes on too
  f.terminal.Type("y");
  PrintMenu(catalogue());
  EXPECT_TRUE(MessageShows("Delete NOTES.TXT? (y/n):"));
  EXPECT_FALSE(f.fs.Exists("NOTES.TXT"));
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], Bytes(700));
}

TEST_F(PrintMenuTest, TheCatalogueFilesArePrintedButNeverOfferedForDeletion) {
  f.terminal.Type("5");
  Enter("orb5.dat");
  f.terminal.Type("x");  // at the paper message
  f.terminal.Type("y");  // would answer a question to delete it
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(f.terminal.Remaining(), 1u);  // no question was asked
  EXPECT_TRUE(f.fs.Exists("orb5.dat"));
}

TEST_F(PrintMenuTest, AMissingFileIsReportedAndTheNameAskedAgain) {
  f.fs.AddFile("REAL.TXT", "abc");
  f.terminal.Type("5");
  Enter("gone.txt");
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  EXPECT_TRUE(MessageShows("File \"GONE.TXT\" not found, press any key to continue."));
}

TEST_F(PrintMenuTest, AfterAMissingFileAnotherNameIsPrinted) {
  f.fs.AddFile("REAL.TXT", "abc");
  f.terminal.Type("5");
  Enter("gone.txt");
  f.terminal.Type("x");  // the not-found message
  Enter("real.txt");
  f.terminal.Type("x");
  f.terminal.Type("n");
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], "abc");
}

TEST_F(PrintMenuTest, GivingUpOnThePrinterStopsTheFile) {
  f.fs.AddFile("TRACKS.TXT", Bytes(1500));
  printer().FailFrom(2, PrinterStatus::IoError);
  f.terminal.Type("5");
  Enter();
  f.terminal.Type("x");
  Esc();                 // at "Printer not ready" before the second block
  f.terminal.Type("n");  // keep the file
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], Bytes(512));
}

// A file that did not reach the printer, because printing is unavailable or because the
// printer could not take its bytes, is kept: deleting it would lose what was never printed.
class UnprintedFileTest : public PrintMenuTest {
 protected:
  void PrintAndAnswerYes(bool refused) {
    f.fs.AddFile("TRACKS.TXT", Bytes(700));
    f.terminal.Type("5");
    Enter();
    f.terminal.Type("x");                // at the paper message
    if (refused) f.terminal.Type("x");  // at the refusal
    f.terminal.Type("y");                // would answer a question to delete it
    PrintMenu(catalogue());
    EXPECT_EQ(f.terminal.Remaining(), 1u);  // no question was asked
    EXPECT_TRUE(f.fs.Exists("TRACKS.TXT"));
    EXPECT_TRUE(printer().Jobs().empty());
  }
};

TEST_F(UnprintedFileTest, WhenPrintingIsUnavailable) {
  printer().Refuse(PrintContent::Utf8Text, "Printing is unavailable: libcups is not installed");
  PrintAndAnswerYes(true);
}

TEST_F(UnprintedFileTest, WhenThePrinterTookNothing) {
  printer().FailWrites();
  PrintAndAnswerYes(false);
}

TEST_F(PrintMenuTest, TheControlStringGoesToThePrinterAfterYes) {
  f.terminal.Type("6");
  Enter("&l1o");
  f.terminal.Type("y");
  Esc();  // the print menu again: leave it
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], "&L1O");
  EXPECT_EQ(printer().JobContents()[0], PrintContent::Control);
  EXPECT_EQ(f.terminal.Remaining(), 0u);  // the Esc was the print menu's
}

TEST_F(PrintMenuTest, TheControlStringTakesControlCodesTypedWithCtrlV) {
  f.terminal.Type("6");
  f.terminal.PressCtrl(Key::V);
  f.terminal.Press(Key::Esc, 0x1B);
  Enter("e");
  f.terminal.Type("y");
  Esc();
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], "\x1B" "E");
}

TEST_F(PrintMenuTest, APrinterThatCannotTakeControlCodesRefusesTheStringOnce) {
  printer().Refuse(PrintContent::Control, "A driverless printer cannot take control codes");
  f.terminal.Type("6");
  Enter("abc");
  f.terminal.Type("y");
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  EXPECT_TRUE(MessageShows(
      "A driverless printer cannot take control codes, press any key to continue."));
}

TEST_F(PrintMenuTest, ARefusedStringNeedsOneKeyAndSendsNothing) {
  printer().Refuse(PrintContent::Control, "A driverless printer cannot take control codes");
  f.terminal.Type("6");
  Enter("abc");
  f.terminal.Type("y");
  f.terminal.Type("x");  // at the refusal; no second message follows
  Esc();                 // the print menu again: leave it
  PrintMenu(catalogue());
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_TRUE(printer().Jobs().empty());
  EXPECT_FALSE(printer().JobOpen());
}

// A file goes to the printer as UTF-8 text when the whole of it is UTF-8, otherwise as text
// in the PC character set; its bytes are sent as they are either way.
TEST_F(PrintMenuTest, ATextFileIsUtf8TextOnlyWhenAllOfItIsUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    PrintContent content;
  };
  std::string across_pieces(16383, 'a');  // a letter of two bytes across the first 16 KiB
  across_pieces += "\xC3\x89 and more";
  std::string cut_short(16383, 'a');
  cut_short += "\xC3";  // a letter begun on the last byte and never finished
  const Case cases[] = {
      {"plain ASCII", "ABC\r\n", PrintContent::Utf8Text},
      {"UTF-8 letters", "CAF\xC3\x89 M\xC3\x9CLLER\r\n", PrintContent::Utf8Text},
      {"PC letters", "CAF\x90 M\x9aLLER\r\n", PrintContent::PcText},
      {"UTF-8 across the pieces read", across_pieces, PrintContent::Utf8Text},
      {"a letter cut short at the end", cut_short, PrintContent::PcText},
      {"PC letters after UTF-8 ones", "\xC3\x89\x90", PrintContent::PcText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer() = RecordingPrinter();
    f.fs.AddFile("TRACKS.TXT", c.bytes);
    f.terminal.Type("5");
    Enter();
    f.terminal.Type("x");
    f.terminal.Type("n");
    PrintMenu(catalogue());
    ASSERT_EQ(printer().Jobs().size(), 1u);
    EXPECT_EQ(printer().Jobs()[0], c.bytes);
    EXPECT_EQ(printer().JobContents()[0], c.content);
  }
}

TEST_F(PrintMenuTest, AControlStringIsNotSentWithoutYesOrAReadyPrinter) {
  f.terminal.Type("6");
  Enter();  // an empty field asks nothing
  f.terminal.Type("6");
  Enter("abc");
  f.terminal.Type("n");
  f.terminal.Type("6");
  Enter("abc");
  f.terminal.Type("y");
  printer().SetStatus(PrinterStatus::OutOfPaper);
  Esc();  // at "Printer not ready"
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  EXPECT_TRUE(MessageShows("String not sent due to printer error, press any key to continue."));
  EXPECT_TRUE(printer().Jobs().empty());
  EXPECT_FALSE(printer().JobOpen());
}

TEST_F(PrintMenuTest, ViewingATextFileShowsIt) {
  f.fs.AddFile("TRACKS.TXT", "FIRST LINE\r\n");
  f.terminal.Type("4");
  Enter();
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  bool shown = false;
  for (int row = 1; row < 24; ++row) shown = shown || Row(row).find("FIRST LINE") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(PrintMenuTest, AfterViewingThePrintMenuComesBack) {
  f.fs.AddFile("TRACKS.TXT", "FIRST LINE\r\n");
  f.terminal.Type("4");
  Enter();
  Esc();  // leaves the viewer
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  bool menu = false;
  for (int row = 1; row < 24; ++row) menu = menu || Row(row).find(" Print Menu ") != std::string::npos;
  EXPECT_TRUE(menu);
}

}  // namespace
}  // namespace discorb
