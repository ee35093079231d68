// Whole runs of discorb ended by SIGHUP (the terminal closed) or SIGTERM: the work in hand is
// finished the way the user would have finished it, the catalogue is closed and the run ends
// with 128 + the signal's number; in read-only mode nothing is written. A power cut at any
// step of that last save leaves the old CD or the new one, never a damaged catalogue.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include "tests/dosfiles/crashing_file_system.h"
#include "tests/shell/program_fixture.h"
#include "tests/support/file_layouts.h"

namespace discorb {
namespace {

CdBytes Cd(std::string artist, std::string code, std::vector<TrackBytes> tracks) {
  CdBytes cd;
  cd.artist = std::move(artist);
  cd.title = "TITLE";
  cd.code = code + std::string(6 - code.size(), ' ');
  cd.tracks = std::move(tracks);
  return cd;
}

const CdBytes Alpha = Cd("ALPHA", "A1", {{60, "RAIN", "", false}, {70, "SUN", "", false}});
const CdBytes Beta = Cd("BETA", "B2", {{80, "SNOW", "", false}});

void Enter(TestBackend& terminal, std::string_view text = "") {
  terminal.Type(text);
  terminal.Press(Key::Enter, '\r');
}

// Opens ALPHA from the browser and changes its title; the signal comes after the keys.
void RetitleAlpha(TestBackend& terminal) {
  terminal.Type("3");
  terminal.Press(Key::Enter, '\r');
  terminal.PressAlt(Key::E);
  terminal.Type("t");
  Enter(terminal, "new");
}

struct Scenario {
  const char* name;
  std::vector<std::string> arguments;
  std::function<void(TestBackend&)> keys;
  // What the files must hold afterwards, from the catalogue's data as it was.
  std::function<std::pair<std::string, std::string>(const std::string& data)> files;
  std::string deleted = "";  // what "deleted.dat" holds afterwards
};

TEST(TerminationTest, EachRunEndsWithItsWorkOnTheDisk) {
  const DataFileBytes before = DataFile({Alpha, Beta});
  const std::string index_before = IndexBytes(2, before.offsets);
  const auto unchanged = [&](const std::string&) {
    return std::make_pair(before.bytes, index_before);
  };
  const Scenario runs[] = {
      {"a title changed in the CD editor", {}, RetitleAlpha,
       [&](const std::string& data) {
         CdBytes changed = Alpha;
         changed.title = "NEW";
         const auto at = static_cast<uint32_t>(data.size());
         return std::make_pair(data + RecordBytes(changed), IndexBytes(2, {at, before.offsets[1]}));
       }},
      {"a new CD being entered", {},
       [](TestBackend& terminal) {
         terminal.Type("4");
         Enter(terminal, "charlie");
         Enter(terminal, "title");
         Enter(terminal, "c3");
         Enter(terminal, "130");
         terminal.Type("wind");  // half typed
       },
       [&](const std::string& data) {
         const auto at = static_cast<uint32_t>(data.size());
         return std::make_pair(data + RecordBytes(Cd("CHARLIE", "C3", {{90, "WIND", "", false}})),
                               IndexBytes(2, {before.offsets[0], before.offsets[1], at}));
       }},
      {"a CD deleted in the browser", {},
       [](TestBackend& terminal) {
         terminal.Type("3");
         terminal.PressCtrl(Key::D);
         terminal.Type("y");
       },
       [&](const std::string& data) {
         return std::make_pair(data, IndexBytes(2, {before.offsets[1]}));
       },
       DeletedBytes({before.offsets[0]})},
      {"read-only, in the CD editor", {"-l"},
       [](TestBackend& terminal) {
         terminal.Type("3");
         terminal.Press(Key::Enter, '\r');
         terminal.PressAlt(Key::E);  // refused ...
         terminal.Type("t");        // ... and the refusal answered
       },
       unchanged},
      {"at the main menu", {}, [](TestBackend&) {}, unchanged},
  };
  for (const Scenario& run : runs) {
    for (int signal_number : {SIGHUP, SIGTERM}) {
      SCOPED_TRACE(std::string(run.name) + (signal_number == SIGHUP ? ", SIGHUP" : ", SIGTERM"));
      ProgramFixture f;
      f.fs.AddFile("orb5.dat", before.bytes);
      f.fs.AddFile("orb5ndx.dat", index_before);
      run.keys(f.terminal);
      f.terminal.Signal(signal_number);
      EXPECT_EQ(RunDiscorb(f.program, run.arguments), 128 + signal_number);
      const auto [data, index] = run.files(before.bytes);
      EXPECT_EQ(f.fs.Contents("orb5.dat"), data);
      EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index);
      EXPECT_EQ(f.fs.Contents("deleted.dat"), run.deleted);
      // The catalogue is closed (and its lock gone) before the terminal is given back.
      EXPECT_EQ(f.program.store.DataFileHandle, NoFile);
      EXPECT_EQ(f.fs.OpenHandleCount(), 0);
      EXPECT_TRUE(f.program.termination_message.empty());
    }
  }
}

// The save made on SIGHUP is cut off by a power cut before each of its steps in turn; the
// next start finds ALPHA as it was or as changed, and BETA, whole.
TEST(TerminationTest, APowerCutDuringTheLastSaveLeavesTheOldOrTheNewCd) {
  const DataFileBytes before = DataFile({Alpha, Beta});
  CdBytes changed = Alpha;
  changed.title = "NEW";
  int cuts = 0;
  for (int step = 0;; ++step) {
    SCOPED_TRACE("cut before step " + std::to_string(step));
    CrashingFileSystem fs;
    fs.AddFile("orb5.dat", before.bytes);
    fs.AddFile("orb5ndx.dat", IndexBytes(2, before.offsets));
    bool cut = false;
    {
      TestBackend terminal;
      Program program(fs, terminal);
      RetitleAlpha(terminal);
      terminal.Signal(SIGHUP);
      fs.crash_at = step;
      try {
        EXPECT_EQ(RunDiscorb(program, {}), 128 + SIGHUP);
      } catch (const Crash&) {
        cut = true;
      }
    }
    if (!cut) break;
    ++cuts;
    fs.DropUnsyncedData();
    fs.crash_at = -1;
    TestBackend terminal;
    Program next(fs, terminal);
    ASSERT_EQ(LoadCatalogue(next.store), CatalogueState::CatalogueOpen);
    Store& store = next.store;
    ASSERT_EQ(store.Index.IndexCount, 2);
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(1));
    const std::string alpha = EncodeCdRecord(store.Cd);
    EXPECT_TRUE(alpha == RecordBytes(Alpha) || alpha == RecordBytes(changed));
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(2));
    EXPECT_EQ(EncodeCdRecord(store.Cd), RecordBytes(Beta));
  }
  // The save has steps to cut: the append, its flush, the index file's write and rename.
  EXPECT_GE(cuts, 4);
}

}  // namespace
}  // namespace discorb
