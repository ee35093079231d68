// The CD editor: one CD of the catalogue on the CD screen, with a cursor on one track.
//
// The user pages through the tracks, tags tracks (their total time runs on across CDs),
// views a track's lyrics or writes them in the user's editor (F4), steps with F2 and F3 from
// match to match of the last search and, with Alt+E, edits the CD. The CD is read from the data file at entry and worked on in
// memory; when the editor is left a changed CD is appended to the data file as a new copy
// and its index entry pointed at it, and a CD whose tracks were all deleted is dropped
// instead: its stored record goes to "deleted.dat" and the browser removes it from the index.
// When the program is told to end (SIGTERM, SIGHUP) the editor is left as Esc leaves it, a
// command being typed finished as accepted, except that tagged tracks are not pasted: the
// changed CD is written before the program ends. F2 past the last match and F3 before
// the first hand the browser a request for the neighbouring CD.
#include <algorithm>
#include <string>

#include "cdedit/edit_lyrics.h"
#include "cdedit/editor_state.h"
#include "console/console.h"
#include "store/deleted_file.h"
#include "toolkit/messages.h"
#include "toolkit/text_viewer.h"

namespace discorb {

namespace {

using namespace CdScreen;



// A left click by where it landed: on a track line it selects that track, or opens its
// lyrics when it already was the current one; on the frame it turns the page; on the help
// line it is the word's key. Anywhere else it does nothing.
EditorKey InterpretClick(EditorState& s) {
  Console& console = s.ed.tk.console;
  const int row = MouseRow(console);
  const int column = MouseColumn(console);
  if (row >= FirstTrackRow && row <= s.LastRow && column >= TrackLineLeft &&
      column <= TrackLineRight) {
    if (row == s.CursorRow) return {Key::Enter, false};
    UnhighlightTrack(s);
    s.CursorRow = static_cast<int16_t>(row);
    return {};
  }
  if (row == TrackFrame.top) return {Key::PgUp, false};
  if (row == TrackFrame.bottom) return {Key::PgDn, false};
  if (row == MessageRow) return HelpWordAt(EditorHelpWords, column, EditorKey{});
  return {};
}

EditorKey ReadEditorKey(EditorState& s) {
  Toolkit& tk = s.ed.tk;
  ShowMouseCursor(tk.console);
  const KeyCode pressed = WaitForKey(tk);
  ReadShiftState(tk.console, &tk.console.LastShiftState);
  EditorKey key{pressed, tk.console.LastShiftState.AltDown};
  // A right click has already become Esc; a left click means what lies under the pointer.
  if (MouseButtons(tk.console) == LeftButton) key = InterpretClick(s);
  HideMouseCursor(tk.console);
  return key;
}

// The cursor starts on the first matching track (or track 1); coming back from the next CD
// it starts on the last matching track (or the last track). The step request these searches
// leave behind is not acted on here.
void PlaceCursorAtEntry(EditorState& s) {
  if (s.MoveRequest >= 0) {
    s.CurrentTrack = 1;
    FindNextMatchingTrack(s);
    return;
  }
  const int n = s.ed.store.TrackCount;
  s.CurrentTrack = static_cast<int16_t>(n);
  s.PageNumber = static_cast<int16_t>((n - 1) / TracksPerPage);
  s.CursorRow = static_cast<int16_t>(n - TracksPerPage * s.PageNumber + FirstTrackRow - 1);
  if (s.CursorRow < FirstTrackRow) s.CursorRow = FirstTrackRow;
  FindPreviousMatchingTrack(s);
}

// The lyrics are viewed under the name the user knows from the terminal (lyrics/AB1207.lyr),
// which is also the name a missing file is reported by.
void ViewLyrics(EditorState& s) {
  if (!HasCurrentTrack(s)) return;
  std::string name = LyricFileName(s.CurrentTrack, s.ed.store.Cd.Code, "lyr");
  std::replace(name.begin(), name.end(), '\\', '/');
  ViewTextFile(s.ed.tk, name);
  ShowEditorScreen(s);
  ShowEditorPage(s);
}

void RunEditCommand(EditorState& s) {
  if (AccessDenied(s.ed.tk, s.ed.store.ReadOnlyMode)) {
    ShowEditorHelp(s);
    return;
  }
  const bool was_moving = s.Moving;
  EditCommand(s);
  if (s.Moving && !was_moving) StartMove(s);
  s.LastPage = LastPageOf(s);
  // A deletion may have emptied the last page.
  if (s.PageNumber > s.LastPage) s.PageNumber = s.LastPage;
  ShowTrackCount(s);
  ShowEditorPage(s);
  ShowEditorHelp(s);
}

void ToggleCurrentTag(EditorState& s) {
  if (!HasCurrentTrack(s)) return;
  ToggleTag(s, s.CurrentTrack);
  ShowTrackMark(s, s.CurrentTrack, s.CursorRow);
  ShowTaggedTime(s);
}

void MoveUp(EditorState& s) {
  if (s.CursorRow > FirstTrackRow) {
    UnhighlightTrack(s);
    --s.CursorRow;
  } else if (s.PageNumber > 0) {
    s.CursorRow = FirstTrackRow + TracksPerPage - 1;
    --s.PageNumber;
    ShowEditorPage(s);
  }
}

void MoveDown(EditorState& s) {
  if (s.CursorRow < s.LastRow) {
    UnhighlightTrack(s);
    ++s.CursorRow;
  } else if (s.PageNumber < s.LastPage) {
    s.CursorRow = FirstTrackRow;
    ++s.PageNumber;
    ShowEditorPage(s);
  }
}

// Tab jumps to the next part of the track line: number, time, title, mark.
int16_t NextLinePart(int column) {
  if (column < TimeColumn) return TimeColumn;
  if (column < TrackTitleColumn) return TrackTitleColumn;
  if (column < MarkColumn) return MarkColumn;
  return TrackLineLeft;
}

// Acts on one key; true when the editor is to be left.
bool ActOnKey(EditorState& s, EditorKey k) {
  switch (k.key) {
    case Key::Esc:
      if (s.Moving) {
        CancelMove(s);
        return false;
      }
      s.MoveRequest = 0;
      return true;
    case Key::Enter:
      if (s.Moving) {
        CompleteMove(s);
      } else {
        ViewLyrics(s);
      }
      return false;
    case Key::E:
      if (k.alt) RunEditCommand(s);
      return false;
    case Key::F4:
      EditLyrics(s);
      return false;
    case Key::Space:
      if (k.alt) {
        InvertTags(s);
        ShowEditorPage(s);
      } else {
        ToggleCurrentTag(s);
      }
      return false;
    case Key::Del:
      ClearTags(s);
      ShowEditorPage(s);
      return false;
    case Key::F2:
      ++s.CurrentTrack;
      FindNextMatchingTrack(s);
      if (s.MoveRequest == 1) return true;
      ShowEditorPage(s);
      return false;
    case Key::F3:
      --s.CurrentTrack;
      FindPreviousMatchingTrack(s);
      if (s.MoveRequest == -1) return true;
      ShowEditorPage(s);
      return false;
    case Key::Up:
      MoveUp(s);
      return false;
    case Key::Down:
      MoveDown(s);
      return false;
    case Key::PgUp:
      if (s.PageNumber > 0) {
        --s.PageNumber;
        ShowEditorPage(s);
      }
      return false;
    case Key::PgDn:
      if (s.PageNumber < s.LastPage) {
        ++s.PageNumber;
        ShowEditorPage(s);
      }
      return false;
    case Key::Home:
      s.PageNumber = 0;
      s.CursorRow = FirstTrackRow;
      ShowEditorPage(s);
      return false;
    case Key::End:
      s.PageNumber = s.LastPage;
      s.CursorRow = FirstTrackRow + TracksPerPage - 1;  // lowered to the last track
      ShowEditorPage(s);
      return false;
    case Key::Left:
      if (s.ColumnCursor > TrackLineLeft) --s.ColumnCursor;
      return false;
    case Key::Right:
      if (s.ColumnCursor < TrackLineRight) ++s.ColumnCursor;
      return false;
    case Key::Tab:
      s.ColumnCursor = NextLinePart(s.ColumnCursor);
      return false;
    default:
      return false;
  }
}

// The index entry of CD k as its stored record has it (artist, title, code).
void RestoreIndexEntry(Store& store, int k) {
  ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
  const CdRecord& cd = store.Cd;
  store.Index.SetEntry(k, cd.VariousArtists ? VariousArtistsText : cd.Artist.View(), cd.Title.View());
  store.Index.Code(k) = cd.Code;
}

// The CD stays as it is stored: the lyric files its code changes renamed go back to the names
// of the code it keeps (newest first, so that each old name is free again), and its index
// entry shows what is stored.
void KeepStoredCd(EditorState& s) {
  Store& store = s.ed.store;
  for (auto it = s.code_renames.rbegin(); it != s.code_renames.rend(); ++it) {
    // A file that cannot go back stays under the new code's name, found again by giving the
    // CD that code.
    static_cast<void>(RenameFile(store.files, it->to, it->from));
  }
  s.code_renames.clear();
  RestoreIndexEntry(store, s.index_number);
}

// A CD whose tracks were all deleted leaves the index, as Ctrl+D in the browser deletes
// one: the offset of its record as it was before the edit goes to "deleted.dat" first, so
// that Undelete brings it back with its tracks. When the offset cannot be stored the user
// is told and the CD stays as it was stored, its index entry and lyric files put back too.
void DropEmptyCd(EditorState& s) {
  CdEdit& ed = s.ed;
  Store& store = ed.store;
  ShowMessage(ed.tk, "Deleting empty cd.");
  const FileStatus status = AppendDeletedPosition(store, store.Index.Position(s.index_number));
  if (status == Status::Ok) {
    s.CdWasDeleted = true;
    return;
  }
  KeepStoredCd(s);
  ReportFileError(ed.tk, status, DeletedFileName);
}

// A changed CD is appended as a new copy and the index pointed at it; the old copy stays
// in the data file as unused space. A failed append has been cut back by the store, so the
// index keeps pointing at the old copy, the CD is left as stored and the user is told.
void WriteChangedCd(EditorState& s) {
  CdEdit& ed = s.ed;
  Store& store = ed.store;
  if (store.TrackCount > 0) {
    ShowMessage(ed.tk, "Writing changes to disk.");
    RefreshLyricFlags(ed);
    const FileStatus appended = AppendCdRecord(store, &store.ScanPosition);
    if (appended == Status::Ok) {
      store.Index.Position(s.index_number) = store.ScanPosition;
      // Should the index write that takes the record in fail, they go back with it.
      AddUnsavedRenames(store, s.code_renames);
      s.code_renames.clear();
    } else {
      KeepStoredCd(s);
      ReportFileError(ed.tk, appended, DataFileName);
    }
  } else {
    DropEmptyCd(s);
  }
  store.Index.IndexChanged = true;
}

// Leaves the editor; `ending` when the program is to end, which pastes nothing. Returns
// whether it is to end (also when that was noticed while pasting).
bool LeaveEditor(EditorState& s, bool ending) {
  // The text cursor belongs to the editor's track lines; the screens after it have none.
  HideCursor(s.ed.tk.console);
  if (s.Moving) CancelMove(s);
  if (!ending && AnyTrackTagged(s)) {
    try {
      PasteTaggedTracks(s.ed, s.Tags);
    } catch (const TerminationRequested&) {
      ending = true;
    }
  }
  if (s.Changed) WriteChangedCd(s);
  return ending;
}

}  // namespace

EditorHandOver EditCd(CdEdit& ed, int k, int16_t arrived_by) {
  EditorState s(ed, k, arrived_by);
  ReadCdRecord(ed.store, ed.store.DataFileHandle, ed.store.Index.Position(k));
  s.LastPage = LastPageOf(s);
  ShowEditorScreen(s);
  PlaceCursorAtEntry(s);
  ShowEditorPage(s);
  ShowCurrentTrack(s);
  bool ending = false;
  try {
    while (!ActOnKey(s, ReadEditorKey(s))) {
      s.CurrentTrack = static_cast<int16_t>(TracksPerPage * s.PageNumber + s.CursorRow -
                                            FirstTrackRow + 1);
      ShowCurrentTrack(s);
    }
  } catch (const TerminationRequested&) {
    ending = true;
  }
  // At the end of the program no other CD is opened; the browser's next wait ends it.
  if (LeaveEditor(s, ending)) s.MoveRequest = 0;
  return {s.MoveRequest, s.CdWasDeleted, s.IndexNeedsSort};
}

}  // namespace discorb
