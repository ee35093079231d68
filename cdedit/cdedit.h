// CD entry and editing: the CD screen with its display operations, entering a new CD, and
// the lyric files of the tracks. EditBuffer is the one work buffer into which short texts
// are typed before they are copied into the current CD.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "store/store.h"
#include "toolkit/toolkit.h"

namespace discorb {

// What the last search matched; the browser shows only the matches and the CD editor steps
// between matching tracks while it is not AllCds.
enum class MatchKind : int16_t {
  AllCds = 0,
  TrackTitleMatch = 1,
  TrackLengthMatch = 2,
  ArtistMatch = 3,
  CdMatch = 4,
};

// Tags of the tracks of the CD in the editor; element t - 1 is track t.
using TrackTags = std::array<bool, MaxTracks>;

struct CdEdit {
  CdEdit(Toolkit& t, Store& s) : tk(t), store(s) {}
  Toolkit& tk;
  Store& store;
  Text60 EditBuffer;

  // The last search's criteria; the search sets them, the browser and the editor read them.
  discorb::MatchKind MatchKind = discorb::MatchKind::AllCds;
  Text60 SearchText;
  char TimeOperator = 0;
  int16_t TimeLow = 0;
  int16_t TimeHigh = 0;

  // The total time of the tagged tracks, which runs on across CDs until cleared with Del.
  int16_t TaggedTime = 0;

  // The text file last viewed, printed or pasted into; "TRACKS.TXT" is offered while empty.
  Text60 TextFileName;
};

// Where things stand on the CD screen (rows and columns from 0).
namespace CdScreen {
constexpr int CodeRow = 1;
constexpr int CodeColumn = 73;
constexpr int CompilationRow = 2;  // "VARIOUS ARTISTS" at column 32
constexpr int ArtistRow = 3;       // the CD's artist, or on a compilation the track's
constexpr int TitleRow = 4;
constexpr int HeadingLeft = 10;  // artist and title fields: columns 10..69
constexpr int HeadingRight = 69;
constexpr int FirstTrackRow = 6;  // ten track lines on rows 6..15
constexpr int TracksPerPage = 10;
// The frame around the track lines; the editor's arrows stand on its right corners.
constexpr ScreenRect TrackFrame{5, 4, 16, 75};
// A track line runs inside the frame: number, time, title, and the editor's mark last.
constexpr int TrackLineLeft = TrackFrame.left + 1;
constexpr int TrackLineRight = TrackFrame.right - 1;
constexpr int MarkColumn = TrackLineRight;
constexpr int TimeColumn = 8;         // of a track line
constexpr int TrackTitleColumn = 14;  // of a track line, up to column 73
constexpr int CommentRow = 17;        // the comment box's top row
constexpr int NewCdCommentColumn = 9;
constexpr int EditorCommentColumn = 13;
// The screen row of track t on its page.
constexpr int TrackRow(int track) { return FirstTrackRow + (track - 1) % TracksPerPage; }
}  // namespace CdScreen

// The CD screen (cd_screen.cc).
std::string FormatTrackLine(const CdEdit& ed, int track);
void ShowTrackPage(CdEdit& ed, int first_track, bool show_empty_slots);
void ShowCdHeading(CdEdit& ed);
void ShowTrackArtist(CdEdit& ed, int track);
void ShowCdCode(CdEdit& ed, const CdCode& code);
void ShowCommentBox(CdEdit& ed, int row, int column);

// Entering a new CD (enter_new_cd.cc).
void EnterNewCd(CdEdit& ed);
void EnterTracks(CdEdit& ed);

// What the CD editor hands back to the browser when it is left.
struct EditorHandOver {
  int16_t MoveRequest = 0;      // +1: the next CD of the list asked for, -1 the previous one
  bool CdWasDeleted = false;    // the CD left the index (its tracks were all deleted)
  bool IndexNeedsSort = false;  // its artist or title changed in the index
};

// The CD editor (edit_cd.cc) on CD k of the index. `arrived_by` is the MoveRequest that
// opened it: -1 (coming back from the next CD) starts on the last matching track.
[[nodiscard]] EditorHandOver EditCd(CdEdit& ed, int k, int16_t arrived_by = 0);

// Pasting the tagged tracks of the current CD to a text file or the printer (paste_tracks.cc).
void PasteTaggedTracks(CdEdit& ed, const TrackTags& tags);

// Lyric files (lyric_files.cc), named by LyricFileName (store/file_names.h).
void RefreshLyricFlags(CdEdit& ed);

// The names in the lyrics directory, listed once for refreshing the flags of many CDs. A
// lyric file looked up by itself that is not there lists the directory (a name is found
// whatever its letter case): once for each track without lyrics, which for a catalogue of
// thousands of CDs takes minutes.
class LyricFileNames {
 public:
  explicit LyricFileNames(FileServices& files);
  // False when the directory holds no file of that name, whatever its letter case; true
  // when it may (and always when the directory is there but could not be listed).
  bool MayHold(std::string_view lyric_file_name) const;
  // False when the directory holds no lyric file of any track of the CD with this code.
  bool MayHoldAnyOf(const CdCode& code) const;

 private:
  // The name in the directory of a lyric file, when the listing can tell whether it is there.
  std::optional<std::string_view> ListedName(std::string_view lyric_file_name) const;

  bool listed_ = false;
  std::unordered_set<std::string> names_;  // in capitals
  std::unordered_set<std::string> codes_;  // of names_ that are a code's track file
};

// As RefreshLyricFlags, looking up only the files that `names` may hold.
void RefreshLyricFlags(CdEdit& ed, const LyricFileNames& names);

}  // namespace discorb
