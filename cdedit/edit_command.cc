// The editing commands of the CD editor (Alt+E): the CD's artist, title, code and comment,
// a track's name or length, deleting a track (by clearing its name), adding tracks and
// starting a move.
//
// Each command works on the CD in memory and either is accepted, which marks the CD for
// writing when the editor is left, or not, which leaves that mark as it was. Three things
// happen at once: lyric files get their new names, and the CD's code, artist and title
// change in the in-memory index (the browser writes the index file later).
#include <string>

#include "cdedit/editor_state.h"
#include "console/console.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

using namespace CdScreen;

constexpr int TimeRight = TimeColumn + 3;  // four digits, MMSS
constexpr int TimeLastCell = TimeColumn + 4;
constexpr int TrackTitleRight = TrackTitleColumn + Text60Capacity - 1;

// The command line: "a-artist, t-title, i-id, n-name, l-length, c-comment, r-reorder,
// Enter-add.", each word the key of its command.
constexpr HelpWord<KeyCode> CommandWords[] = {
    {"a-artist,", Key::A}, {"t-title,", Key::T},    {"i-id,", Key::I},     {"n-name,", Key::N},
    {"l-length,", Key::L}, {"c-comment,", Key::C}, {"r-reorder,", Key::R}, {"Enter-add.", Key::Enter},
};

// Shows the command line and reads a key, or a click: a right click is Esc, a left click
// Enter except on a command word.
KeyCode ReadCommandKey(Toolkit& tk) {
  ShowHelpLine(tk, CommandWords);
  ShowMouseCursor(tk.console);
  KeyCode key = WaitForKey(tk);
  if (MouseButtons(tk.console) == LeftButton && MouseRow(tk.console) == MessageRow) {
    key = HelpWordAt(CommandWords, MouseColumn(tk.console), key);
  }
  HideMouseCursor(tk.console);
  return key;
}

TrackRecord& CurrentSlot(EditorState& s) { return s.ed.store.Cd.Track(s.CurrentTrack); }

bool EditIntoBuffer(EditorState& s, int row, int first_column, int last_column) {
  Toolkit& tk = s.ed.tk;
  return EditField(tk, s.ed.EditBuffer, row, first_column, last_column, true).accepted;
}

// On a compilation the artist is the current track's: what was typed is kept whatever key
// ended the edit. Otherwise it is the CD's, and "#" first makes the CD a compilation, which
// the editor cannot undo.
bool ChangeArtist(EditorState& s) {
  CdEdit& ed = s.ed;
  CdRecord& cd = ed.store.Cd;
  ClearTextRow(ed.tk, ArtistRow);
  bool accepted = false;
  if (cd.VariousArtists) {
    if (HasCurrentTrack(s)) {
      ed.EditBuffer = CurrentSlot(s).Artist;
      accepted = EditIntoBuffer(s, ArtistRow, HeadingLeft, HeadingRight);
      CurrentSlot(s).Artist = ed.EditBuffer;
      ShowTrackArtist(ed, s.CurrentTrack);
    }
  } else {
    ed.EditBuffer = cd.Artist;
    accepted = EditIntoBuffer(s, ArtistRow, HeadingLeft, HeadingRight);
    if (accepted) {
      cd.Artist = ed.EditBuffer;
      if (cd.Artist.At(1) == '#') cd.VariousArtists = true;
      CatalogueIndex& index = ed.store.Index;
      index.SetEntry(s.index_number, cd.VariousArtists ? VariousArtistsText : cd.Artist.View(),
                     index.Entry(s.index_number).Title);
      s.IndexNeedsSort = true;
    }
  }
  ShowCdHeading(ed);
  return accepted;
}

bool ChangeTitle(EditorState& s) {
  CdEdit& ed = s.ed;
  ClearTextRow(ed.tk, TitleRow);
  ed.EditBuffer = ed.store.Cd.Title;
  const bool accepted = EditIntoBuffer(s, TitleRow, HeadingLeft, HeadingRight);
  if (accepted) {
    ed.store.Cd.Title = ed.EditBuffer;
    CatalogueIndex& index = ed.store.Index;
    index.SetEntry(s.index_number, index.Entry(s.index_number).Artist, ed.EditBuffer.View());
    s.IndexNeedsSort = true;
  }
  ShowCdHeading(ed);
  return accepted;
}

// Asks until the code is free or the CD's own. Backing out of the field (Esc, or an empty
// field) ends the command with the code as it was, also after a refused code.
bool ChangeCode(EditorState& s) {
  CdEdit& ed = s.ed;
  CdRecord& cd = ed.store.Cd;
  CdCode copy = cd.Code;
  bool accepted = false;
  for (;;) {
    if (!EditCode(ed.tk, copy)) break;
    const int n = FindCode(ed.store, copy);
    if (n == 0) {
      RenameLyricFiles(ed, cd.Code, copy, &s.code_renames);
      ed.store.Index.Code(s.index_number) = copy;
      cd.Code = copy;
    }
    if (n == 0 || n == s.index_number) {
      accepted = true;
      break;
    }
    Beep(ed.tk);
    ShowMessage(ed.tk, "This code is not unique, please try again.");
  }
  ShowCdCode(ed, cd.Code);
  return accepted;
}

// An invalid time is dropped without a word; the old one is shown again.
bool ChangeLength(EditorState& s) {
  CdEdit& ed = s.ed;
  Toolkit& tk = ed.tk;
  TrackRecord& track = CurrentSlot(s);
  const std::string time_text = FormatTime(track.Length);
  // A length shown as hours ("01h40", only from a damaged record) has no four digits to
  // offer: the field starts empty, and Esc keeps it.
  if (track.Length > 0 && track.Length < LongTime) {
    std::string digits;
    for (char c : time_text) {
      if (c != ':') digits += c;
    }
    ed.EditBuffer = Text60::From(digits);
  }
  WriteChar(tk.console, s.CursorRow, TimeLastCell, '_', tk.colours.BoxColour);
  const FieldEdit edit = EditField(tk, ed.EditBuffer, s.CursorRow, TimeColumn, TimeRight, true);
  int end = 1;
  bool valid = false;
  const TrackTime seconds = ParseTime(ed.EditBuffer, 1, end, valid);
  // An emptied field left with Enter clears the time; Esc keeps the old one.
  if (edit.key != Key::Esc && valid) {
    // A tagged track's new length replaces its old one in the total.
    if (TagOf(s, s.CurrentTrack)) {
      ed.TaggedTime = static_cast<int16_t>(ed.TaggedTime - track.Length + seconds);
    }
    track.Length = seconds;
  } else {
    WriteText(tk.console, s.CursorRow, TimeColumn, time_text, tk.colours.BoxColour);
  }
  return valid;
}

// A name cleared and left empty offers to delete the track.
bool ChangeName(EditorState& s) {
  CdEdit& ed = s.ed;
  TrackRecord& track = CurrentSlot(s);
  ed.EditBuffer = track.Title;
  if (EditIntoBuffer(s, s.CursorRow, TrackTitleColumn, TrackTitleRight)) {
    track.Title = ed.EditBuffer;
    return true;
  }
  if (ed.EditBuffer.Length == 0 &&
      AskYesNo(ed.tk, "Are you sure you want to delete this track")) {
    // The numbers change under a pending move, so it is given up first.
    if (s.Moving) CancelMove(s);
    DeleteTrack(s, s.CurrentTrack);
    return true;
  }
  std::string title = track.Title.Text();
  title.resize(Text60Capacity, ' ');
  WriteText(ed.tk.console, s.CursorRow, TrackTitleColumn, title, ed.tk.colours.BoxColour);
  return false;
}

bool ChangeComment(EditorState& s) {
  return EditTextBlock(s.ed.tk, s.ed.store.Cd.Comment, CommentRow, EditorCommentColumn);
}

// Runs the command of a field key; false when it was not accepted.
bool RunFieldCommand(EditorState& s, KeyCode key) {
  const bool track_command = key == Key::N || key == Key::L;
  if (track_command && !HasCurrentTrack(s)) return false;
  switch (key) {
    case Key::A:
      return ChangeArtist(s);
    case Key::T:
      return ChangeTitle(s);
    case Key::I:
      return ChangeCode(s);
    case Key::N:
      return ChangeName(s);
    case Key::L:
      return ChangeLength(s);
    case Key::C:
      return ChangeComment(s);
    default:
      return false;
  }
}

bool IsFieldKey(KeyCode key) {
  return key == Key::A || key == Key::T || key == Key::I || key == Key::N || key == Key::L ||
         key == Key::C;
}

}  // namespace

void EditCommand(EditorState& s) {
  ClearText(s.ed.EditBuffer);
  const KeyCode key = ReadCommandKey(s.ed.tk);
  switch (key) {
    case Key::Esc:
      return;
    case Key::Enter:
      // Accepted also when the CD was full, and the tracks entered count even when the
      // program is told to end in the middle of the next one.
      s.Changed = true;
      EnterTracks(s.ed);
      return;
    case Key::R:
      // A second r while a move is pending changes nothing: the first track's lyric file
      // holds the one waiting name.
      if (HasCurrentTrack(s) && !s.Moving) s.Moving = true;
      return;
    default:
      break;
  }
  ShowMessage(s.ed.tk, "Please edit field.");
  if (IsFieldKey(key) && RunFieldCommand(s, key)) s.Changed = true;
}

}  // namespace discorb
