// The CD editor on a small catalogue written byte by byte: a test scripts keys and clicks,
// opens a CD with EditCd, and then looks at the screen, the index in memory, the data file
// and the lyric files on the in-memory disk.
#pragma once

#include <string>
#include <vector>

#include "tests/cdedit/entry_fixture.h"

namespace discorb {

// A CD whose tracks are titled "TRACK 1", "TRACK 2", .. with the lengths given in seconds.
inline CdBytes CdWithTracks(std::string artist, std::string title, std::string code,
                            const std::vector<int>& lengths) {
  CdBytes cd;
  cd.artist = std::move(artist);
  cd.title = std::move(title);
  cd.code = std::move(code);
  cd.code.resize(6, ' ');
  for (size_t i = 0; i < lengths.size(); ++i) {
    cd.tracks.push_back({lengths[i], "TRACK " + std::to_string(i + 1), "", false});
  }
  return cd;
}

inline std::vector<int> Lengths(int n, int seconds = 60) { return std::vector<int>(n, seconds); }

// The editor's session; usable on its own for each row of a table of cases.
class EditorSession : public CdEntrySession {
 public:
  // Writes the catalogue and starts the program on it, with a mouse.
  void Open(const std::vector<CdBytes>& cds) {
    catalogue = cds;
    WriteCatalogue(cds);
    Start();
    InitMouse(f.program.console);
    original_data = f.fs.Contents("orb5.dat");
  }

  // Runs the editor on CD k until it is left; the request it hands back (the whole hand-over
  // is kept in `hand_over`).
  int16_t Edit(int k, int16_t arrived_by = 0) {
    hand_over = EditCd(ed(), k, arrived_by);
    return hand_over.MoveRequest;
  }
  // Runs the editor until it waits for a key the script does not hold.
  void EditUntilWaiting(int k, int16_t arrived_by = 0) {
    EXPECT_THROW((void)EditCd(ed(), k, arrived_by), TestScriptRanDry);
  }

  void Press(KeyCode key, int times = 1) {
    for (int i = 0; i < times; ++i) f.terminal.Press(key);
  }
  void Alt(KeyCode key) { f.terminal.PressAlt(key); }
  // Alt+E, then the command's letter.
  void Command(char letter) {
    Alt(Key::E);
    f.terminal.Type(std::string(1, letter));
  }

  // Leaving with tagged tracks offers to paste them; the user declines with Esc.
  void DeclinePaste() { f.terminal.Press(Key::Esc, 0x1B); }

  // Lyric files in "lyrics", each holding its own name so that a test can tell where the
  // lyrics of each track ended up.
  void AddLyrics(const std::vector<std::string>& names) {
    f.fs.AddDirectory("lyrics");
    for (const std::string& name : names) f.fs.AddFile("lyrics/" + name, name);
  }
  // The lyric files on the disk as "name=contents", sorted by name.
  std::vector<std::string> LyricFiles() {
    std::vector<std::string> out;
    for (const std::string& path : f.fs.Paths()) {
      if (path.rfind("lyrics/", 0) == 0) out.push_back(path.substr(7) + "=" + f.fs.Contents(path));
    }
    return out;
  }

  // What the data file gained since the catalogue was written.
  std::string Appended() { return f.fs.Contents("orb5.dat").substr(original_data.size()); }

  // The message line without the blanks around it.
  std::string Message() {
    const std::string row = f.Row(24);
    const size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
  char Cell(int row, int column) { return Text(row, column, column)[0]; }
  IndexEntry Entry(int k) { return store().Index.Entry(k); }

  std::vector<CdBytes> catalogue;
  std::string original_data;
  EditorHandOver hand_over;  // of the last Edit
};

class EditorTest : public ::testing::Test, public EditorSession {};

}  // namespace discorb
