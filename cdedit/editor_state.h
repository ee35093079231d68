// The CD editor's state for one call of EditCd, and the operations that the editor's files
// share: the screen additions, the tags, stepping between matching tracks, the editing
// commands and the track move. Only the editor's own files include this header; the rest
// of the program knows the editor by EditCd alone.
//
// The cursor is a page and a row: page p shows tracks 10p+1..10p+10 on rows 6..15, and the
// current track is always 10 x PageNumber + CursorRow - 5. When the last track has been
// deleted there is no current track; the row then stays at 6 and every command that works
// on a track does nothing until tracks are added again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cdedit/cdedit.h"
#include "toolkit/help_line.h"

namespace discorb {


// A key as the editor acts on it: its scan code and whether Alt was held.
struct EditorKey {
  KeyCode key = Key::None;
  bool alt = false;
};

// The editor's help line; a click on a word is its key.
inline constexpr HelpWord<EditorKey> EditorHelpWords[] = {
    {"F2-next", {Key::F2, false}},           {"F3-prev", {Key::F3, false}},
    {"Space-tag", {Key::Space, false}},      {"Alt+Space-invert", {Key::Space, true}},
    {"Del-clear", {Key::Del, false}},        {"Alt+e-edit", {Key::E, true}},
    {"Enter-lyrics", {Key::Enter, false}},
};

struct EditorState {
  EditorState(CdEdit& editor, int k, int16_t arrived_by)
      : ed(editor), index_number(k), MoveRequest(arrived_by) {}
  CdEdit& ed;
  int index_number;  // of the CD in the index, 1..IndexCount
  // The hand-over to the browser (EditorHandOver), built up while the editor runs. The
  // request starts as the one that opened the editor.
  int16_t MoveRequest;
  bool CdWasDeleted = false;
  bool IndexNeedsSort = false;

  int16_t CurrentTrack = 1;
  int16_t PageNumber = 0;
  int16_t LastPage = 0;
  int16_t CursorRow = CdScreen::FirstTrackRow;
  int16_t LastRow = CdScreen::FirstTrackRow;
  int16_t ColumnCursor = 5;
  TrackTags Tags{};
  bool Moving = false;
  int16_t MoveFrom = 1;
  TrackRecord SavedTrack;
  bool Changed = false;
  // The lyric files the code changes of this edit renamed, in order: should the CD then not
  // be stored, they go back to the names of the code it keeps. Once its record is appended
  // they are the store's, until the index write that takes the record in.
  std::vector<FileRename> code_renames;
};

// The number of the last page, 0 also when there are no tracks.
inline int16_t LastPageOf(const EditorState& s) {
  return static_cast<int16_t>((s.ed.store.TrackCount - 1) / CdScreen::TracksPerPage);
}

// The track under the cursor exists (false once every track has been deleted).
inline bool HasCurrentTrack(const EditorState& s) {
  return s.CurrentTrack >= 1 && s.CurrentTrack <= s.ed.store.TrackCount;
}

inline bool& TagOf(EditorState& s, int track) { return s.Tags[static_cast<size_t>(track - 1)]; }

// The editor's screen (editor_screen.cc).
void ShowEditorPage(EditorState& s);
void ShowCurrentTrack(EditorState& s);
void UnhighlightTrack(EditorState& s);
void ShowTrackMark(EditorState& s, int track, int row);
void ShowTaggedTime(EditorState& s);
void ShowTotalBox(EditorState& s);
void ShowTrackCount(EditorState& s);
void ShowEditorHelp(EditorState& s);
// The whole CD screen below the banner as the editor opens it (cursor not moved).
void ShowEditorScreen(EditorState& s);

// Tags and their total time (track_tags.cc).
void ToggleTag(EditorState& s, int track);
void InvertTags(EditorState& s);
void ClearTags(EditorState& s);
bool AnyTrackTagged(const EditorState& s);

// Stepping between the tracks that match the last search (track_search.cc).
void FindNextMatchingTrack(EditorState& s);
void FindPreviousMatchingTrack(EditorState& s);

// The editing commands of Alt+E (edit_command.cc).
void EditCommand(EditorState& s);

// Lyric files following their tracks, and the track move (track_move.cc).
void StartMove(EditorState& s);
void CompleteMove(EditorState& s);
void CancelMove(EditorState& s);
void DeleteTrack(EditorState& s, int track);
// Gives every track's lyric file the name made with the new code; the renames made are
// added to `done`.
void RenameLyricFiles(CdEdit& ed, const CdCode& old_code, const CdCode& new_code,
                      std::vector<FileRename>* done);

}  // namespace discorb
