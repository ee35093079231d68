// The catalogue reports, compared byte for byte with what they must hold: list pages of 57
// CDs with the form feed and the next header, the two orders, compilations, CDs without a
// code, full entries that run over a page, comments; and what happens when the output
// cannot be created.
#include <cerrno>

#include "tests/catalogue/print_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::vector<CdBytes> ListedCds(int count) {
  std::vector<CdBytes> cds;
  for (int i = 1; i <= count; ++i) {
    cds.push_back({"ARTIST " + Two(i), "TITLE " + Two(i), "C" + Two(i) + "   ", {{61, "ONE", "", false}}, {}, 0});
  }
  return cds;
}

class ListReportTest : public PrintTest {
 protected:
  // Item 2 into OUT.TXT.
  void ListToFile() {
    f.terminal.Type("2");
    Enter("out.txt");
    PrintMenu(catalogue());
  }
  std::string ListLine(const std::string& first, const std::string& second) {
    return Line(Pad(first, 38) + " " + Pad(second, 38) + " ");
  }
};

// 57 CDs fill a page exactly; the form feed and the next page's header follow at once,
// even when no CD is left for that page.
std::string FiftySevenLines() {
  std::string lines;
  for (int i = 1; i <= 57; ++i) {
    lines += Pad("ARTIST " + Two(i), 38) + " " + Pad("TITLE " + Two(i), 38) + " \r\n";
  }
  return lines;
}

TEST_F(ListReportTest, FiftySevenCdsFillAPageAndTheNextHeaderFollows) {
  Write(ListedCds(57));
  ListToFile();
  EXPECT_EQ(f.fs.Contents("OUT.TXT"), Header(1) + FiftySevenLines() + "\f" + Header(2));
  EXPECT_EQ(Header(2).substr(2, 78).substr(76), " 2");  // the last digit in column 78
  EXPECT_TRUE(printer().Jobs().empty());
}

TEST_F(ListReportTest, TheFiftyEighthCdStartsPageTwo) {
  Write(ListedCds(58));
  ListToFile();
  EXPECT_EQ(f.fs.Contents("OUT.TXT"), Header(1) + FiftySevenLines() + "\f" + Header(2) +
                                          ListLine("ARTIST 58", "TITLE 58"));
}

TEST_F(ListReportTest, TitleOrderPutsTheTitleFirstAndCompilationsReadVariousArtists) {
  const std::string long_name(60, 'Q');
  Write({{"#" + long_name, "A MIX", "      ", {{61, "ONE", "SOMEONE", false}}, {}, 0},
         {"SOLO", std::string(45, 'T'), "      ", {{61, "ONE", "", false}}, {}, 0}},
        false);
  ListToFile();
  EXPECT_EQ(f.fs.Contents("OUT.TXT"), Header(1) + ListLine("A MIX", "VARIOUS ARTISTS") +
                                          ListLine(std::string(38, 'T'), "SOLO"));
  // The menu named the order of the report.
  bool named = false;
  for (int row = 0; row < 25; ++row) named = named || Row(row).find("Title & Artist List") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(ListReportTest, ThePrinterGetsOneJobAfterThePaperMessage) {
  Write(ListedCds(2));
  f.terminal.Type("2");
  Enter("prn");
  f.terminal.Type("x");  // at "Please align paper ..."
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().JobContents()[0], PrintContent::PcText);
  EXPECT_EQ(printer().Jobs()[0], Header(1) + ListLine("ARTIST 01", "TITLE 01") +
                                     ListLine("ARTIST 02", "TITLE 02"));
  // Before the header and before each CD.
  EXPECT_EQ(printer().StatusQueries(), 3);
}

TEST_F(ListReportTest, EscAtThePaperMessagePrintsNothing) {
  Write(ListedCds(2));
  f.terminal.Type("2");
  Enter("prn");
  Esc();
  PrintMenu(catalogue());  // back to the main menu: the script ends here
  EXPECT_TRUE(printer().Jobs().empty());
  EXPECT_FALSE(printer().JobOpen());
  EXPECT_EQ(printer().StatusQueries(), 0);
}

TEST_F(ListReportTest, APrinterNotReadyWaitsAndEscEndsTheReport) {
  Write(ListedCds(3));
  f.terminal.Type("2");
  Enter("prn");
  f.terminal.Type("x");
  printer().FailNext(1, PrinterStatus::OutOfPaper);  // at the header: one key, then ready
  f.terminal.Type("x");
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0].size(), 84u + 3 * 80u);
  EXPECT_EQ(f.terminal.BellCount(), 1);

}

TEST_F(ListReportTest, GivingUpBeforeACdEndsTheReportThere) {
  Write(ListedCds(3));
  f.terminal.Type("2");
  Enter("prn");
  f.terminal.Type("x");
  printer().FailFrom(3, PrinterStatus::OutOfPaper);  // the header and CD 1 go out
  Esc();  // at "Printer not ready"
  PrintMenu(catalogue());
  ASSERT_EQ(printer().Jobs().size(), 1u);
  EXPECT_EQ(printer().Jobs()[0], Header(1) + ListLine("ARTIST 01", "TITLE 01"));
  EXPECT_EQ(printer().StatusQueries(), 3);
}

TEST_F(ListReportTest, AnOutputFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
  Write(ListedCds(2));
  f.terminal.Type("2");
  Enter("nodir\\out.txt");
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  EXPECT_TRUE(MessageShows("File \"NODIR\\OUT.TXT\" not found, press any key to continue."));
  EXPECT_TRUE(printer().Jobs().empty());
  EXPECT_FALSE(printer().JobOpen());
  EXPECT_FALSE(f.fs.Exists("NODIR/OUT.TXT"));
}

// A report named after one of the catalogue's own files would destroy the catalogue.
TEST(ReportOutputTest, NeverReplacesACatalogueFile) {
  for (const char* name : {"orb5.dat", ".\\orb5ndx.dat", "./DELETED.DAT"}) {
    SCOPED_TRACE(name);
    PrintTestSession s;
    s.Write(ListedCds(2));
    const std::string data = s.f.fs.Contents("orb5.dat");
    const std::string index = s.f.fs.Contents("orb5ndx.dat");
    s.f.terminal.Type("2");
    s.Enter(name);
    EXPECT_THROW(PrintMenu(s.catalogue()), TestScriptRanDry);
    EXPECT_TRUE(s.MessageShows("File error, press any key to continue."));
    EXPECT_EQ(s.f.fs.Contents("orb5.dat"), data);
    EXPECT_EQ(s.f.fs.Contents("orb5ndx.dat"), index);
    EXPECT_FALSE(s.f.fs.Exists("deleted.dat") || s.f.fs.Exists("DELETED.DAT"));
  }
}

// The report that a full disk cut short is reported and removed, so that no part of it
// passes for the whole; a file of that name before it was emptied by the report already.
TEST_F(ListReportTest, ADiskThatFillsUpIsReportedAndTheCutReportRemoved) {
  Write(ListedCds(3));
  f.fs.AddFile("out.txt", "an older report");
  f.fs.FailWritesAfter(100);
  f.terminal.Type("2");
  Enter("out.txt");
  RunUntilWaiting([&](CdEdit&) { PrintMenu(catalogue()); });
  EXPECT_TRUE(MessageShows("File error, press any key to continue."));
  EXPECT_FALSE(f.fs.Exists("out.txt"));
}

TEST_F(ListReportTest, AnEmptyCatalogueHasNoReport) {
  Write({});
  f.terminal.Type("2");
  f.terminal.Type("x");  // the empty-index message
  PrintMenu(catalogue());
  EXPECT_TRUE(MessageShows("Index is empty, press any key to continue."));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
  EXPECT_TRUE(printer().Jobs().empty());
}

class FullReportTest : public PrintTest {
 protected:
  void FullToFile() {
    f.terminal.Type("3");
    Enter("full.txt");
    PrintMenu(catalogue());
  }
};

TEST_F(FullReportTest, EntriesWithCodeWithoutCodeCompilationAndComments) {
  Write({{"THE BAND", "FIRST LIGHT", "AB12  ", {{225, "OPENING", "", false}, {61, "CLOSING", "", false}},
          {"GREAT RECORD", "FROM 1999", "", "", ""}, 0},
         {"#MIXED", "A MIX", "      ", {{62, "SONG", "SINGER", false}, {0, "QUIET", "", false}}, {}, 0}});
  FullToFile();
  EXPECT_EQ(f.fs.Contents("FULL.TXT"),
            Header(1) +
                Line(Pad("THE BAND", 74) + "AB12") + Line("FIRST LIGHT") +
                TrackLine(1, 225, "OPENING") + TrackLine(2, 61, "CLOSING") +
                Line("") + Line("GREAT RECORD") + Line("FROM 1999") + Line("") + Line("") +
                Line(Pad("VARIOUS ARTISTS", 78)) + Line("A MIX") +
                TrackLine(1, 62, "SONG") + Line("         By: SINGER") +
                Line("02 _____ QUIET") + Line("         By: NONE SPECIFIED") +
                Line("") + Line(""));
}

// An entry of 60 tracks: after track 54 the page is full (line 59), so a form feed, the
// page 2 header and the title with " (CONT.)" come before track 55.
TEST_F(FullReportTest, AnEntryRunningOverAPageContinuesAfterTheHeader) {
  CdBytes cd{"LONG", "MANY SONGS", "L1    ", {}, {"ONE LINE", "", "", "", ""}, 0};
  for (int t = 1; t <= 60; ++t) cd.tracks.push_back({t, Numbered("S", t), "", false});
  Write({cd});
  FullToFile();
  std::string expected = Header(1) + Line(Pad("LONG", 76) + "L1") + Line("MANY SONGS");
  for (int t = 1; t <= 54; ++t) expected += TrackLine(t, t, Numbered("S", t));
  expected += "\f" + Header(2) + Line("MANY SONGS (CONT.)");
  for (int t = 55; t <= 60; ++t) expected += TrackLine(t, t, Numbered("S", t));
  expected += Line("") + Line("ONE LINE") + Line("") + Line("");
  EXPECT_EQ(f.fs.Contents("FULL.TXT"), expected);
}

}  // namespace
}  // namespace discorb
