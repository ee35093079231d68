// A disc's table of contents as a CD: only audio tracks are catalogued; a disc without
// CD-Text gets its names from the common rules of imported_cd.h.
#include "import/disc_drive.h"

namespace discorb {

bool SourceFromDisc(DiscDrive& drive, const std::string& source, SourceCd* cd,
                    std::string* problem) {
  Disc disc;
  if (!drive.ReadDisc(source, &disc, problem)) return false;
  *cd = SourceCd{};
  cd->performer = disc.performer;
  cd->title = disc.title;
  int data_tracks = 0;
  for (const DiscTrack& track : disc.tracks) {
    if (!track.audio) {
      ++data_tracks;
      continue;
    }
    cd->tracks.push_back(SourceTrack{track.title, track.performer, track.frames, {}});
  }
  if (data_tracks > 0) {
    cd->warnings.push_back(std::to_string(data_tracks) + " data track(s) left out");
  }
  if (cd->tracks.empty()) {
    *problem = "the disc has no audio tracks";
    return false;
  }
  return true;
}

}  // namespace discorb
