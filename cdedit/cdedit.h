// CD entry and editing: the CD screen with its display operations, entering a new CD, and
// the lyric files of the tracks. EditBuffer is the one work buffer into which short texts
// are typed before they are copied into the current CD.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"
#include "toolkit/toolkit.h"

namespace discorb {

struct CdEdit {
  CdEdit(Toolkit& t, Store& s) : tk(t), store(s) {}
  Toolkit& tk;
  Store& store;
  Text60 EditBuffer;
};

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

// Lyric files (lyric_files.cc): "lyrics\" + code up to its first blank + two digits + "." + ext.
std::string LyricFileName(int track, const CdCode& code, std::string_view extension);
void RefreshLyricFlags(CdEdit& ed);

}  // namespace discorb
