// Lyric files: one plain text file per track in the "lyrics" directory beside the
// catalogue, named by LyricFileName (store/file_names.h). The program itself never writes
// into these files (the user's editor does, through F4 in the CD editor: edit_lyrics.cc); it
// records in each track whether its file is there.
#include "cdedit/cdedit.h"
#include "dosfiles/file_services.h"
#include "store/file_names.h"

namespace discorb {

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
