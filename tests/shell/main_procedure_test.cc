// Whole runs of discorb on the test terminal: start-up, the main and utilities menus, the
// colour scheme, and the ways a run ends with their exit statuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "shell/menus.h"
#include "tests/shell/program_fixture.h"
#include "tests/support/file_layouts.h"

namespace discorb {
namespace {

class MainProcedureTest : public ::testing::Test, public ProgramFixture {
 protected:
  int Run(std::vector<std::string> arguments = {}) { return RunDiscorb(program, arguments); }

  void ExitViaMenu() {
    terminal.Type("1");
    terminal.Type("y");
  }
  // The item row of the main menu that is drawn in the highlight colour.
  int HighlightedItem() {
    for (int i = 1; i <= 6; ++i)
      if (screen().At(8 + i, 31).attribute == program.tk.colours.HighlightColour.Attribute())
        return i;
    return 0;
  }
};

TEST_F(MainProcedureTest, NewCatalogueStartsEmptyAndLeavesWithStatusZero) {
  ExitViaMenu();
  EXPECT_EQ(Run(), ExitNormal);
  EXPECT_EQ(terminal.StandardOutput().rfind("Please wait, reading index ...\x0A\x0D", 0), 0u);
  EXPECT_TRUE(fs.Exists("orb5.dat"));
  EXPECT_EQ(fs.Contents("orb5.dat"), "");
  EXPECT_FALSE(fs.Exists("orb5ndx.dat"));
  EXPECT_TRUE(program.termination_message.empty());
  // Leaving clears the screen and gives the normal cursor back at the top left.
  EXPECT_EQ(Row(0), std::string(80, ' '));
  EXPECT_TRUE(screen().CursorVisible());
  EXPECT_EQ(screen().cursor_row, 0);
  EXPECT_EQ(program.store.DataFileHandle, NoFile);
}

TEST_F(MainProcedureTest, RebuiltIndexThatCannotBeWrittenIsReported) {
  CdBytes cd;
  cd.artist = "ABBA";
  cd.title = "GOLD";
  fs.AddFile("orb5.dat", RecordBytes(cd));
  fs.FailNext("create", EIO, "orb5ndx.tmp");
  EXPECT_THROW(Run(), TestScriptRanDry);  // waits for the key that the report asks for
  EXPECT_NE(Row(24).find("File error, press any key to continue."), std::string::npos);
  EXPECT_EQ(program.store.Index.IndexCount, 1);  // open, with the index in memory
  EXPECT_FALSE(fs.Exists("orb5ndx.dat"));
}

TEST_F(MainProcedureTest, MainMenuOpensOnBrowseAndNoKeepsTheExitItem) {
  terminal.Type("1");
  terminal.Type("n");  // not leaving: the menu comes back with Exit still chosen
  ExitViaMenu();
  Run();
  EXPECT_EQ(program.shell.main_selection, 1);
}

TEST_F(MainProcedureTest, FirstMenuHighlightsBrowseAndEscChoosesExit) {
  EXPECT_THROW(Run(), TestScriptRanDry);  // stops at the first key wait
  EXPECT_EQ(Row(7).find(" Main Menu"), 35u);
  EXPECT_EQ(HighlightedItem(), 3);
}

TEST_F(MainProcedureTest, MenuSelectionSurvivesAFeature) {
  terminal.Type("6");          // Utilities Menu ...
  terminal.Press(Key::Esc);    // ... left at once with Esc
  EXPECT_THROW(Run(), TestScriptRanDry);
  EXPECT_EQ(HighlightedItem(), 6);
}

TEST_F(MainProcedureTest, UnusableDataFileEndsWithTheDataMessage) {
  fs.AddFile("orb5.dat", "");
  fs.SetReadOnly("orb5.dat", true);
  EXPECT_EQ(Run(), ExitTerminated);
  EXPECT_EQ(Row(0).substr(0, 58), "Program terminated due to missing or corrupted data files.");
  EXPECT_EQ(screen().At(0, 0).attribute, 0x07);
  EXPECT_EQ(program.termination_message,
            "Program terminated due to missing or corrupted data files.");
  EXPECT_GE(terminal.BellCount(), 1);
}

TEST_F(MainProcedureTest, ALockedCatalogueEndsNamingTheProgramThatHoldsIt) {
  struct Case {
    const char* name;
    const char* locked;  // what is locked: the directory, or the data file only
    const char* holder;  // as the host tells it
    const char* message;
  };
  const Case cases[] = {
      {"holder known", ".", "discorb-upgrade (process 4321)",
       "discorb: the catalogue in this directory is open in discorb-upgrade (process 4321); "
       "use \"discorb -l\" to look at it read-only."},
      {"holder unknown", ".", "",
       "discorb: another discorb is changing the catalogue in this directory; "
       "use \"discorb -l\" to look at it read-only."},
      {"only the data file locked", "orb5.dat", "",
       "discorb: another discorb is changing the catalogue in this directory; "
       "use \"discorb -l\" to look at it read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.fs.AddFile("orb5.dat", "");
    f.fs.HoldForeignLock(c.locked, true, c.holder);
    EXPECT_EQ(RunDiscorb(f.program, {}), ExitLocked);
    EXPECT_EQ(f.program.termination_message, c.message);
    EXPECT_EQ(f.fs.Contents("orb5.dat"), "");
    EXPECT_FALSE(f.fs.Exists("orb5ndx.dat"));
  }
}

TEST_F(MainProcedureTest, ColourSchemeCyclesAndIsStoredEachTime) {
  for (int i = 0; i < 4; ++i) {
    terminal.Type("6");  // Utilities Menu
    terminal.Type("5");  // Set Colour Scheme
  }
  ExitViaMenu();
  Run();
  EXPECT_EQ(program.store.ColourSchemeNumber, 2);
  ASSERT_TRUE(fs.Exists("orb5ndx.dat"));
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), std::string("orb5\x02\x00\x00", 7));
  EXPECT_EQ(program.shell.utilities_selection, 5);
}

TEST_F(MainProcedureTest, ColourSchemeStepsOneAtATime) {
  terminal.Type("6");
  terminal.Type("5");
  ExitViaMenu();
  Run();
  EXPECT_EQ(program.store.ColourSchemeNumber, 3);
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), std::string("orb5\x03\x00\x00", 7));
  EXPECT_EQ(program.store.IndexHeader[4], 3);
}

TEST_F(MainProcedureTest, ReadOnlyColourSchemeIsNotWritten) {
  fs.AddFile("orb5.dat", "");
  fs.AddFile("orb5ndx.dat", std::string("orb5\x04\x00\x00", 7));
  terminal.Type("6");
  terminal.Type("5");
  ExitViaMenu();
  Run({"-l"});
  EXPECT_EQ(program.store.ColourSchemeNumber, 1);  // 4 + 1 wraps to 1
  EXPECT_EQ(fs.Contents("orb5ndx.dat"), std::string("orb5\x04\x00\x00", 7));
}

TEST_F(MainProcedureTest, StoredSchemeIsAppliedAndCorrected) {
  fs.AddFile("orb5.dat", "");
  fs.AddFile("orb5ndx.dat", std::string("orb5\x09\x00\x00", 7));
  ExitViaMenu();
  Run();
  EXPECT_EQ(program.store.ColourSchemeNumber, 1);
  EXPECT_EQ(program.store.IndexHeader[4], 1);
}

TEST_F(MainProcedureTest, EnterNewCdInReadOnlyModeIsRefused) {
  terminal.Type("4");
  terminal.Press(Key::Enter);  // the key that dismisses "Access denied."
  ExitViaMenu();
  Run({"-l"});
  EXPECT_EQ(terminal.BellCount(), 1);                          // the refusal beeped
  EXPECT_EQ(Row(24).find("Access denied"), std::string::npos);  // and the menu came back
  EXPECT_EQ(fs.Contents("orb5.dat"), "");
}

TEST_F(MainProcedureTest, MissingIndexIsRebuiltFromTheDataFile) {
  // Two records written by the store's own encoder, no index file.
  CdRecord a, b;
  a.Artist = Text60::From("ZED");
  a.Title = Text60::From("ONE");
  b.Artist = Text60::From("ABBA");
  b.Title = Text60::From("TWO");
  std::string ra = EncodeCdRecord(a), rb = EncodeCdRecord(b);
  fs.AddFile("orb5.dat", ra + rb);
  ExitViaMenu();
  Run();
  ASSERT_EQ(program.store.Index.IndexCount, 2);
  EXPECT_EQ(program.store.Index.Entry(1).Artist, "ABBA");
  std::string index = fs.Contents("orb5ndx.dat");
  ASSERT_EQ(index.size(), 15u);
  EXPECT_EQ(index.substr(0, 7), std::string("orb5\x02\x02\x00", 7));
}

}  // namespace
}  // namespace discorb

namespace discorb {
namespace {

// A terminal whose input wait fails, standing for any unexpected failure inside a feature.
class FailingTerminal : public TestBackend {
 public:
  void PollInput(const Screen& screen, bool wait, std::deque<KeyStroke>& keys,
                 MouseState& mouse) override {
    if (wait && Remaining() == 0) throw std::runtime_error("unexpected failure");
    TestBackend::PollInput(screen, wait, keys, mouse);
  }
};

TEST(MainProcedureFailure, AnUnexpectedFailureEndsWithTheErrorMessage) {
  MemoryFileSystem fs;
  FailingTerminal terminal;
  Program program(fs, terminal);
  terminal.Type("4");  // into "Enter a New Cd", which then fails while waiting for the artist
  EXPECT_EQ(RunDiscorb(program, {}), ExitTerminated);
  EXPECT_EQ(program.console.screen.RowText(0).substr(0, 32), "Program terminated due to error.");
  EXPECT_EQ(program.console.screen.RowText(0).substr(32), std::string(48, ' '));
  EXPECT_EQ(program.console.screen.At(0, 0).attribute, 0x07);
  EXPECT_EQ(program.termination_message, "Program terminated due to error.");
  EXPECT_EQ(fs.Contents("orb5.dat"), "");  // nothing half-stored
}

}  // namespace
}  // namespace discorb
