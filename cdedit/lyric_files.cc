// Lyric files: one plain text file per track in the "lyrics" directory beside the
// catalogue, linked to its track by nothing but its name, made from the CD's code (up to
// its first blank) and the track's two-digit number, e.g. lyrics\AB1207.lyr. The file
// services turn "\" into "/" and find an existing name whatever its letter case, so a
// LYRICS/AB1207.LYR copied from a DOS disk is found. The program never writes these files;
// it only records in each track whether its file is there.
#include <algorithm>
#include <string>

#include "cdedit/cdedit.h"
#include "dosfiles/file_services.h"
#include "toolkit/text_utils.h"

namespace discorb {

std::string LyricFileName(int track, const CdCode& code, std::string_view extension) {
  const auto code_end = std::find(code.begin(), code.end(), ' ');
  std::string name = "lyrics\\";
  name.append(code.begin(), code_end);
  name += TwoDigits(track);
  name += '.';
  name += extension;
  return name;
}

// A missing directory or file is no error: the search just fails and the flag goes off.
void RefreshLyricFlags(CdEdit& ed) {
  CdRecord& cd = ed.store.Cd;
  for (int n = 1; n <= ed.store.TrackCount; ++n) {
    DirectoryEntry entry;
    const FileStatus found =
        FindFirstFile(ed.store.files, LyricFileName(n, cd.Code, "lyr"), FileAttributes{}, &entry);
    cd.Track(n).HasLyrics = found == Status::Ok;
  }
}

}  // namespace discorb
