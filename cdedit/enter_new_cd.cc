// "Enter a New Cd": the dialogue that walks the user through the artist, title, unique code,
// tracks and comment of a new CD on the CD screen, then stores it.
//
// Everything is typed into the current CD, which ClearCdRecord empties first; nothing
// reaches a file until the comment has been entered. Then the record is appended to the
// data file and only when that succeeded does an index entry point at it and the index
// file get rewritten. Leaving at the artist, the title or the first track name stores
// nothing. EnterTracks is also the CD editor's command for adding tracks.
//
// When the program is told to end (SIGTERM, SIGHUP) during the entry, the field being typed
// counts as accepted, and a CD whose artist, title and code are complete is stored with the
// tracks entered so far and the comment as it stands, as ending the entry there would.
#include <string>

#include "cdedit/cdedit.h"
#include "console/console.h"
#include "toolkit/banner.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"
#include "toolkit/times.h"

namespace discorb {

namespace {

using namespace CdScreen;

constexpr int TimeRight = TimeColumn + 3;  // four digits, MMSS
constexpr int TrackTitleRight = TrackTitleColumn + Text60Capacity - 1;

// Clears the work buffer and edits it as a capitals field; true when accepted.
bool EditIntoBuffer(CdEdit& ed, int row, int first_column, int last_column) {
  ClearText(ed.EditBuffer);
  return EditField(ed.tk, ed.EditBuffer, row, first_column, last_column, true).accepted;
}

bool EnterArtist(CdEdit& ed) {
  ShowMessage(ed.tk, "Enter Artist name, # for Various Artists.");
  ClearTextRow(ed.tk, ArtistRow);
  if (!EditIntoBuffer(ed, ArtistRow, HeadingLeft, HeadingRight)) return false;
  CdRecord& cd = ed.store.Cd;
  if (ed.EditBuffer.At(1) == '#') cd.VariousArtists = true;
  cd.Artist = ed.EditBuffer;
  ShowCdHeading(ed);
  return true;
}

bool EnterTitle(CdEdit& ed) {
  ShowMessage(ed.tk, "Enter Title of cd");
  ClearTextRow(ed.tk, TitleRow);
  if (!EditIntoBuffer(ed, TitleRow, HeadingLeft, HeadingRight)) return false;
  ed.store.Cd.Title = ed.EditBuffer;
  ShowCdHeading(ed);
  return true;
}

// Asks until the code is one no other CD has; a blank code never clashes. Backing out of
// the field keeps the code as it stands, so the question comes again while that clashes.
void EnterUniqueCode(CdEdit& ed) {
  CdCode& code = ed.store.Cd.Code;
  ShowMessage(ed.tk, "Enter a unique code for this cd.");
  (void)EditCode(ed.tk, code);
  while (FindCode(ed.store, code) != 0) {
    Beep(ed.tk);
    ShowMessage(ed.tk, "This code is not unique, please try again.");
    (void)EditCode(ed.tk, code);
  }
  ShowCdCode(ed, code);
}

// The length of track t, asked until it reads as a time. The field is read whatever key
// ended it, so Esc on an empty field gives a track without a time.
void EnterTrackLength(CdEdit& ed, int track) {
  const int row = TrackRow(track);
  ShowMessage(ed.tk, "Enter time for track " + TwoDigits(track));
  for (;;) {
    (void)EditIntoBuffer(ed, row, TimeColumn, TimeRight);
    int end = 1;
    bool ok = false;
    const TrackTime seconds = ParseTime(ed.EditBuffer, 1, end, ok);
    if (ok) {
      ed.store.Cd.Track(track).Length = seconds;
      WriteText(ed.tk.console, row, TimeColumn, FormatTime(seconds), ed.tk.colours.BoxColour);
      return;
    }
    Beep(ed.tk);
    ShowMessage(ed.tk, "Invalid time, please reenter: (MMSS)");
  }
}

// The name of track t; false when the user backed out, and the track is not added. When the
// program is told to end at an empty name, the end goes on to the callers as it does from
// every other wait, so that a new CD is stored as it stands, even before its first track.
bool EnterTrackName(CdEdit& ed, int track) {
  ShowMessage(ed.tk, "Enter name of track " + TwoDigits(track));
  ClearText(ed.EditBuffer);
  const FieldEdit name = EditField(ed.tk, ed.EditBuffer, TrackRow(track), TrackTitleColumn,
                                   TrackTitleRight, true);
  if (!name.accepted && name.ending) throw TerminationRequested{name.ending->signal_number};
  if (!name.accepted) return false;
  ed.store.Cd.Track(track).Title = ed.EditBuffer;
  return true;
}

// On a compilation each track has an artist of its own; backing out leaves it as it was.
void EnterTrackArtist(CdEdit& ed, int track) {
  ShowMessage(ed.tk, "Enter name of artist for track " + TwoDigits(track));
  ClearTextRow(ed.tk, ArtistRow);
  if (EditIntoBuffer(ed, ArtistRow, HeadingLeft, HeadingRight)) {
    ed.store.Cd.Track(track).Artist = ed.EditBuffer;
  }
  ShowTrackArtist(ed, track);
}

void EnterComment(CdEdit& ed) {
  ShowMessage(ed.tk, "Please enter a comment for this cd.");
  // Whatever key ends the block, the lines as they stand are kept.
  (void)EditTextBlock(ed.tk, ed.store.Cd.Comment, CommentRow, NewCdCommentColumn);
}

// Appends the new CD and points the index at it. A failed append has already been cut
// back by the store, so the index is left alone and the catalogue is as it was. A failed
// index write takes the record and the entry back (WriteIndexFile), so that the CD the user
// was told was not stored does not come back with a later rebuild of the index.
void StoreNewCd(CdEdit& ed) {
  Store& store = ed.store;
  ShowMessage(ed.tk, "Please wait: Updating index and data file.");
  if (!ReportFileError(ed.tk, AppendCdRecord(store, &store.ScanPosition), DataFileName)) return;
  AddToIndex(store, store.ScanPosition);
  SortIndex(store, store.Index.SortedByArtist);
  ReportFileError(ed.tk, WriteIndexFile(store), IndexFileName);
}

}  // namespace

void EnterNewCd(CdEdit& ed) {
  if (AccessDenied(ed.tk, ed.store.ReadOnlyMode)) return;
  if (IndexIsFull(ed.store)) return;
  WriteText(ed.tk.console, 0, 0, ProgramBanner, ed.tk.colours.BannerColour);
  ClearWorkArea(ed.tk);
  ClearCdRecord(ed.store);
  ShowTrackPage(ed, 1, true);
  ShowCommentBox(ed, CommentRow, NewCdCommentColumn);
  if (!EnterArtist(ed)) return;
  if (!EnterTitle(ed)) return;
  EnterUniqueCode(ed);
  try {
    EnterTracks(ed);
    if (ed.store.TrackCount == 0) return;
    EnterComment(ed);
  } catch (const TerminationRequested&) {
    StoreNewCd(ed);
    throw;
  }
  StoreNewCd(ed);
}

void EnterTracks(CdEdit& ed) {
  Store& store = ed.store;
  if (store.TrackCount == MaxTracks) {
    ShowMessage(ed.tk, "Cd is full, no more tracks may be added. Press any key to continue.");
    Beep(ed.tk);
    WaitForKey(ed.tk);
    return;
  }
  ShowTrackPage(ed, TracksPerPage * (store.TrackCount / TracksPerPage) + 1, true);
  for (int t = store.TrackCount + 1; t <= MaxTracks; ++t) {
    if (t % TracksPerPage == 1) ShowTrackPage(ed, t, true);
    EnterTrackLength(ed, t);
    if (!EnterTrackName(ed, t)) return;
    if (store.Cd.VariousArtists) EnterTrackArtist(ed, t);
    ++store.TrackCount;
  }
}

}  // namespace discorb
