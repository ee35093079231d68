// F4 in the CD editor: the current track's lyric file in the user's editor, played here by a
// scripted editor that writes into the in-memory disk. The file and the lyrics directory are
// made when missing, the screen is given back as it was, the track's mark follows the file,
// read-only mode refuses, and a hang-up during the editor still writes the CD.
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cdedit/edit_lyrics.h"
#include "tests/cdedit/editor_fixture.h"

namespace discorb {
namespace {

const CdBytes Album = CdWithTracks("A", "B", "AB12", {60, 70, 80});

// The environment variables of a test, put back as they were.
class Environment {
 public:
  Environment() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(name);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class EditLyricsTest : public EditorTest {
 protected:
  // The scripted editor: notes what it was asked to run, checks that the file is there for
  // it, and then does `action` to the file (given its path).
  void ScriptEditor(std::function<void(const std::string& path)> action) {
    f.terminal.SetProgramRunner([this, action](const std::vector<std::string>& argv) {
      runs.push_back(argv);
      screen_while_editing = f.program.console.screen.Dump();
      const std::string& path = argv.back();
      existed_for_editor = f.fs.Exists(path);
      if (action) action(path);
      return 0;
    });
  }
  Environment environment;
  std::vector<std::vector<std::string>> runs;
  std::string screen_while_editing;
  bool existed_for_editor = false;
};

TEST_F(EditLyricsTest, AMissingFileAndDirectoryAreMadeAndTheEditorWritesIt) {
  Open({Album});
  setenv("EDITOR", "nano -w", 1);
  ScriptEditor([this](const std::string& path) { f.fs.AddFile(path, "LA LA LA\n"); });
  Press(Key::Down);
  Press(Key::F4);
  EditUntilWaiting(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"/bin/sh", "-c", "exec nano -w \"$1\"", "sh",
                                               "lyrics/AB1202.lyr"}));
  EXPECT_TRUE(existed_for_editor);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1202.lyr=LA LA LA\n"}));
  EXPECT_EQ(Cell(7, 74), 'X');  // the mark follows at once
  EXPECT_EQ(Text(24, 2, 8), "F2-next");
  // The track now has lyrics: the CD is written when the editor is left.
  Press(Key::Down);
  Press(Key::F4);
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  CdBytes expected = Album;
  expected.tracks[1].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

// The screen is the CD screen while the editor runs and afterwards, cell for cell, but for
// the new mark.
TEST_F(EditLyricsTest, TheScreenIsGivenBackWhole) {
  Open({Album});
  ScriptEditor([this](const std::string& path) { f.fs.AddFile(path, "WORDS\n"); });
  EditUntilWaiting(1);
  const std::string before = f.program.console.screen.Dump();
  Press(Key::F4);
  EditUntilWaiting(1);
  EXPECT_EQ(screen_while_editing, before);
  std::string after = f.program.console.screen.Dump();
  EXPECT_NE(after, before);
  Screen unmarked = f.program.console.screen;
  unmarked.At(6, 74).character = ' ';
  EXPECT_EQ(unmarked.Dump(), before);
}

TEST_F(EditLyricsTest, AnExistingFileIsChangedInPlace) {
  Open({Album});
  AddLyrics({"AB1201.lyr"});
  ScriptEditor([this](const std::string& path) { f.fs.AddFile(path, f.fs.Contents(path) + " MORE"); });
  Press(Key::F4);
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1201.lyr=AB1201.lyr MORE"}));
  // The stored CD said no lyrics; the file was there before: the mark is now stored.
  CdBytes expected = Album;
  expected.tracks[0].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

// Leaving the editor without writing: an existing file stays as it was; a file made for the
// editor is taken away again, and nothing changes for the CD.
TEST_F(EditLyricsTest, LeavingTheEditorWithoutWritingChangesNothing) {
  Open({Album});
  AddLyrics({"AB1203.lyr"});
  ScriptEditor(nullptr);
  Press(Key::F4);         // track 1: no file
  Press(Key::End);
  Press(Key::F4);         // track 3: its file
  Press(Key::Esc);
  EXPECT_EQ(Edit(1), 0);
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1203.lyr=AB1203.lyr"}));
  // The stored marks said none; track 3's file was there all along: its mark is stored now.
  CdBytes expected = Album;
  expected.tracks[2].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

TEST_F(EditLyricsTest, ReadOnlyModeRefuses) {
  WriteCatalogue({Album});
  Start({"-l"});
  ScriptEditor([this](const std::string& path) { f.fs.AddFile(path, "NO\n"); });
  Press(Key::F4);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "Access denied. Press any key to continue.");
  f.terminal.Type("x");
  EditUntilWaiting(1);
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(f.fs.Exists("lyrics"));
  EXPECT_EQ(Text(24, 2, 8), "F2-next");
}

TEST_F(EditLyricsTest, AnEditorThatCannotStartIsReported) {
  Open({Album});
  setenv("VISUAL", "no-such-editor", 1);
  f.terminal.SetProgramRunner([](const std::vector<std::string>&) { return 127; });
  Press(Key::F4);
  EditUntilWaiting(1);
  EXPECT_EQ(Message(), "The editor \"no-such-editor\" cannot be started, press any key to continue.");
  EXPECT_EQ(f.terminal.BellCount(), 1);
  EXPECT_FALSE(f.fs.Exists("lyrics/AB1201.lyr"));  // the empty file made for it is gone
}

// During a move the moving track's lyrics wait as tmp.lyr and the tracks between keep
// numbers that are about to change: F4 gives the move up first, as deleting a track does, so
// that the editor gets the track's own lyrics and no file is made under a number that the
// move's renames would then find taken.
TEST_F(EditLyricsTest, DuringAMoveTheMoveIsGivenUpFirst) {
  Open({Album});
  AddLyrics({"AB1201.lyr", "AB1202.lyr"});
  std::string given;
  ScriptEditor([this, &given](const std::string& path) {
    given = f.fs.Contents(path);
    f.fs.AddFile(path, given + " MORE");
  });
  Command('r');  // track 1
  Press(Key::F4);
  Press(Key::Down);
  Press(Key::Enter);  // no move to complete: the viewer shows track 2's lyrics
  EditUntilWaiting(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].back(), "lyrics/AB1201.lyr");
  EXPECT_EQ(given, "AB1201.lyr");
  EXPECT_NE(f.Row(24).find("Use: pgup"), std::string::npos);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1201.lyr=AB1201.lyr MORE",
                                                    "AB1202.lyr=AB1202.lyr"}));
}

// A hang-up while the editor runs is held until the editor has ended; the CD editor's next
// wait then finishes: the new lyric file stands and the CD is written with its mark.
TEST_F(EditLyricsTest, AHangupDuringTheEditorStillWritesTheCd) {
  Open({Album});
  ScriptEditor([this](const std::string& path) {
    f.fs.AddFile(path, "SAVED\n");
    f.terminal.Signal(SIGHUP);
  });
  Press(Key::F4);
  EXPECT_EQ(Edit(1), 0);
  EXPECT_EQ(LyricFiles(), (std::vector<std::string>{"AB1201.lyr=SAVED\n"}));
  CdBytes expected = Album;
  expected.tracks[0].lyrics = true;
  EXPECT_EQ(Appended(), RecordBytes(expected));
}

TEST(LyricEditorTest, TheEditorIsChosenAsLinuxProgramsChooseIt) {
  const struct {
    const char* visual;
    const char* editor;
    bool sensible;
    const char* command;
  } cases[] = {
      {"emacs -nw", "nano", true, "emacs -nw"}, {"", "nano", true, "nano"},
      {nullptr, "nano", false, "nano"},         {nullptr, "", true, "sensible-editor"},
      {nullptr, nullptr, false, "vi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LyricEditorCommand(c.visual, c.editor, c.sensible), c.command) << c.command;
  }
  // The file's name is a parameter of the shell, never part of the command it reads.
  EXPECT_EQ(LyricEditorArguments("vi", "lyrics/$(rm -rf x);.lyr"),
            (std::vector<std::string>{"/bin/sh", "-c", "exec vi \"$1\"", "sh",
                                      "lyrics/$(rm -rf x);.lyr"}));
}

}  // namespace
}  // namespace discorb
