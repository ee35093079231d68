// SIGTERM and SIGHUP in the middle of editing or entering a CD: the screens finish the way
// the user's way out of them would, the field being typed counting as accepted, so that the
// change is on the disk before the program ends; nothing is pasted and nothing is asked.
#include <csignal>
#include <functional>

#include "tests/cdedit/editor_fixture.h"

namespace discorb {
namespace {

const CdBytes Other = CdWithTracks("OTHER", "SECOND", "ZZ1", {100, 200});
const CdBytes Edited = CdWithTracks("A", "B", "AB12", {60, 70});


TEST(EditorEndTest, TheCdIsWrittenAsLeavingWritesIt) {
  struct Case {
    const char* name;
    int signal;
    std::function<void(EditorSession&)> keys;
    std::function<void(CdBytes&)> change;
  };
  const Case cases[] = {
      {"a title changed", SIGHUP,
       [](EditorSession& t) {
         t.Command('t');
         t.Enter("new title");
       },
       [](CdBytes& cd) { cd.title = "NEW TITLE"; }},
      {"a title half typed", SIGTERM,
       [](EditorSession& t) {
         t.Command('t');
         t.f.terminal.Type("half");
       },
       [](CdBytes& cd) { cd.title = "HALF"; }},
      {"a track added", SIGHUP,
       [](EditorSession& t) {
         t.Command('\r');
         t.Enter("130");
         t.Enter("added");  // the next track's time is asked for when the signal comes
       },
       [](CdBytes& cd) { cd.tracks.push_back({90, "ADDED", "", false}); }},
      {"a track name half typed", SIGTERM,
       [](EditorSession& t) {
         t.Command('\r');
         t.Enter("130");
         t.f.terminal.Type("hal");
       },
       [](CdBytes& cd) { cd.tracks.push_back({90, "HAL", "", false}); }},
      {"a comment being typed", SIGHUP,
       [](EditorSession& t) {
         t.Command('c');
         t.f.terminal.Type("nice");
       },
       [](CdBytes& cd) { cd.comment[0] = "NICE"; }},
      {"a code half typed", SIGTERM,
       [](EditorSession& t) {
         t.Command('i');
         t.f.terminal.Type("q7");
       },
       [](CdBytes& cd) { cd.code = "Q7    "; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession t;
    t.Open({Edited, Other});
    c.keys(t);
    t.f.terminal.Signal(c.signal);
    EXPECT_EQ(t.Edit(1), 0);
    CdBytes expected = Edited;
    c.change(expected);
    EXPECT_EQ(t.Appended(), RecordBytes(expected));
    EXPECT_EQ(t.store().Index.Position(1), t.original_data.size());
    EXPECT_TRUE(t.store().Index.IndexChanged);
    EXPECT_EQ(t.Message(), "Writing changes to disk.");
  }
}

// Tagged tracks are not pasted, a pending move is given back, and a paste already asked for
// is not made either; the change is written all the same.
TEST(EditorEndTest, NothingIsPastedAndAMoveIsGivenUp) {
  for (bool at_the_paste_prompt : {false, true}) {
    SCOPED_TRACE(at_the_paste_prompt ? "at the paste prompt" : "in the editor");
    EditorSession t;
    t.Open({Edited, Other});
    t.AddLyrics({"AB1202.lyr"});
    t.Press(Key::Space);  // track 1 tagged
    t.Command('n');
    t.Enter("renamed");
    t.Press(Key::Down);
    t.Command('r');  // track 2 waits as lyrics/tmp.lyr
    if (at_the_paste_prompt) t.Press(Key::Esc);  // the move given up, then leaving
    if (at_the_paste_prompt) t.Press(Key::Esc);
    t.f.terminal.Signal(SIGHUP);
    EXPECT_EQ(t.Edit(1), 0);
    CdBytes expected = Edited;
    expected.tracks[0].title = "RENAMED";
    expected.tracks[1].lyrics = true;
    EXPECT_EQ(t.Appended(), RecordBytes(expected));
    EXPECT_EQ(t.LyricFiles(), (std::vector<std::string>{"AB1202.lyr=AB1202.lyr"}));
    EXPECT_FALSE(t.f.fs.Exists("TRACKS.TXT"));
  }
}

TEST(EditorEndTest, WithoutAChangeOrReadOnlyNothingIsWritten) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "nothing changed");
    EditorSession t;
    t.WriteCatalogue({Edited, Other});
    t.Start(read_only ? std::vector<std::string>{"-l"} : std::vector<std::string>{});
    t.f.fs.ClearLog();
    t.Command('t');  // refused with -l (the t answers the refusal); otherwise ...
    if (!read_only) t.Esc();  // ... backed out
    t.f.terminal.Signal(SIGTERM);
    EXPECT_EQ(t.Edit(1), 0);
    EXPECT_TRUE(t.f.fs.Log().empty());
    EXPECT_FALSE(t.store().Index.IndexChanged);
  }
}

// The entry of a new CD: it is stored when its artist, title and code are complete, with the
// tracks entered so far and the comment as it stands; the field being typed counts.
TEST(EntryEndTest, ACdWithArtistTitleAndCodeIsStored) {
  const CdBytes zed{"ZED", "LAST", "ZZ1   ", {{60, "END", "", false}}, {}, 0};
  struct Case {
    const char* name;
    const char* keys;  // each line ends with Enter
    const char* typing;  // then typed when the signal comes
    bool stored;
    CdBytes expected;
  };
  const Case cases[] = {
      {"the artist half typed", "", "the ba", false, {}},
      {"the title half typed", "the band\n", "first", false, {}},
      {"the code half typed", "the band\nfirst\n", "ab", true, {"THE BAND", "FIRST", "AB    ", {}, {}, 0}},
      {"the code not typed: stored without one", "the band\nfirst\n", "", true,
       {"THE BAND", "FIRST", "      ", {}, {}, 0}},
      {"another CD's code", "the band\nfirst\n", "zz1", false, {}},
      {"the first track's name not typed: stored without tracks", "the band\nfirst\nab\n345\n",
       "", true, {"THE BAND", "FIRST", "AB    ", {}, {}, 225}},
      {"a track name half typed", "the band\nfirst\nab\n345\n", "open", true,
       {"THE BAND", "FIRST", "AB    ", {{225, "OPEN", "", false}}, {}, 0}},
      {"the next time typed", "the band\nfirst\nab\n345\nopen\n", "12", true,
       {"THE BAND", "FIRST", "AB    ", {{225, "OPEN", "", false}}, {}, 12}},
      {"the comment being typed", "the band\nfirst\nab\n345\nopen\n\n\ngreat\n", "old", true,
       {"THE BAND", "FIRST", "AB    ", {{225, "OPEN", "", false}}, {"GREAT", "OLD"}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CdEntrySession s;
    s.WriteCatalogue({zed});
    s.Start();
    const std::string data = s.f.fs.Contents("orb5.dat");
    const std::string index = s.f.fs.Contents("orb5ndx.dat");
    for (const char* k = c.keys; *k != '\0'; ++k) {
      if (*k == '\n') {
        s.Enter();
      } else {
        s.f.terminal.Type(std::string(1, *k));
      }
    }
    s.f.terminal.Type(c.typing);
    s.f.terminal.Signal(SIGTERM);
    // The entry ends at the signal, or at its end when the comment took it; either way the
    // next wait ends the program.
    try {
      EnterNewCd(s.ed());
    } catch (const TerminationRequested&) {
    }
    EXPECT_THROW((void)WaitForKey(s.f.program.tk), TerminationRequested);
    if (!c.stored) {
      EXPECT_EQ(s.f.fs.Contents("orb5.dat"), data);
      EXPECT_EQ(s.f.fs.Contents("orb5ndx.dat"), index);
      continue;
    }
    EXPECT_EQ(s.f.fs.Contents("orb5.dat"), data + RecordBytes(c.expected));
    // THE BAND sorts before ZED.
    EXPECT_EQ(s.f.fs.Contents("orb5ndx.dat"),
              IndexBytes(2, {static_cast<uint32_t>(data.size()), 0}));
  }
}

}  // namespace
}  // namespace discorb
