// Tracks changing place, with their lyric files and their tags following them: moving a
// track to another position, deleting a track, and giving every lyric file of the CD the
// name made with a new code.
//
// A lyric file's name is all that links it to its track, so the files are renamed the
// moment the tracks move, one at a time and in an order in which each new name is free
// (a rename never replaces a file). A track being moved keeps its file as "lyrics\tmp.lyr"
// until the move is completed or cancelled. A track without a lyric file simply has nothing
// to rename; such failures are expected and left in FileResult.
#include "cdedit/editor_state.h"
#include "dosfiles/file_services.h"

namespace discorb {

namespace {

constexpr std::string_view MovingLyricFile = "lyrics\\tmp.lyr";

void RenameLyricFile(CdEdit& ed, const std::string& from, const std::string& to) {
  // Most tracks have no lyric file; a failed rename only means there was nothing to move.
  static_cast<void>(RenameFile(ed.store.files, from, to));
}

std::string Lyrics(const EditorState& s, int track) {
  return LyricFileName(track, s.ed.store.Cd.Code, "lyr");
}

TrackRecord& Slot(EditorState& s, int track) { return s.ed.store.Cd.Track(track); }

}  // namespace

void StartMove(EditorState& s) {
  s.MoveFrom = s.CurrentTrack;
  s.SavedTrack = Slot(s, s.MoveFrom);
  RenameLyricFile(s.ed, Lyrics(s, s.MoveFrom), std::string(MovingLyricFile));
}

void CompleteMove(EditorState& s) {
  const int from = s.MoveFrom;
  const int to = s.CurrentTrack;
  s.Moving = false;
  s.Changed = true;
  // The track as it stands now, so that an edit made to it during the move is kept.
  s.SavedTrack = Slot(s, from);
  const bool saved_tag = TagOf(s, from);
  if (to < from) {
    for (int i = from - 1; i >= to; --i) {
      Slot(s, i + 1) = Slot(s, i);
      TagOf(s, i + 1) = TagOf(s, i);
      RenameLyricFile(s.ed, Lyrics(s, i), Lyrics(s, i + 1));
    }
  } else if (to > from) {
    for (int i = from; i <= to - 1; ++i) {
      Slot(s, i) = Slot(s, i + 1);
      TagOf(s, i) = TagOf(s, i + 1);
      RenameLyricFile(s.ed, Lyrics(s, i + 1), Lyrics(s, i));
    }
  }
  Slot(s, to) = s.SavedTrack;
  TagOf(s, to) = saved_tag;
  RenameLyricFile(s.ed, std::string(MovingLyricFile), Lyrics(s, to));
  ShowEditorPage(s);
  ShowEditorHelp(s);
}

void CancelMove(EditorState& s) {
  s.Moving = false;
  RenameLyricFile(s.ed, std::string(MovingLyricFile), Lyrics(s, s.MoveFrom));
  ShowEditorHelp(s);
}

// The deleted track's lyrics survive as its "old" file until another deletion at the same
// number replaces it; the later tracks move down one place with their files and tags.
void DeleteTrack(EditorState& s, int track) {
  CdEdit& ed = s.ed;
  const CdCode& code = ed.store.Cd.Code;
  // A tagged track that goes takes its time out of the total.
  if (TagOf(s, track)) ToggleTag(s, track);
  // Nothing to delete when there is no older "old" file.
  static_cast<void>(DeleteFile(ed.store.files, LyricFileName(track, code, "old")));
  RenameLyricFile(ed, Lyrics(s, track), LyricFileName(track, code, "old"));
  for (int i = track; i <= ed.store.TrackCount; ++i) {
    if (i < MaxTracks) {
      Slot(s, i) = Slot(s, i + 1);
      TagOf(s, i) = TagOf(s, i + 1);
      RenameLyricFile(ed, Lyrics(s, i + 1), Lyrics(s, i));
    } else {
      // The slot after track 99 is an empty slot without a file.
      Slot(s, i) = TrackRecord();
      TagOf(s, i) = false;
    }
  }
  --ed.store.TrackCount;
}

void RenameLyricFiles(CdEdit& ed, const CdCode& old_code, const CdCode& new_code,
                      std::vector<FileRename>* done) {
  if (old_code == new_code) return;
  for (int t = 1; t <= ed.store.TrackCount; ++t) {
    std::string from = LyricFileName(t, old_code, "lyr");
    std::string to = LyricFileName(t, new_code, "lyr");
    // Most tracks have no lyric file; a failed rename only means there was nothing to move.
    if (RenameFile(ed.store.files, from, to) == Status::Ok) done->push_back({from, to});
  }
}

}  // namespace discorb
