// Reading every source of a run into the CDs to add, before the catalogue is touched. A
// SOURCE is a CUE sheet, an xmcd file, a disc or image (read_source.h), an audio file, or a
// folder of audio files (music_library.h). Audio files are gathered by folder, wherever they
// were named, so that the files of one album make one CD.
//
// A source that cannot be used refuses the run: reading stops there and nothing is added.
// With `skip_bad` it is passed over instead (for a folder of audio files: every CD of that
// folder, as a file that cannot be read may belong to any of them) and the others go on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/disc_drive.h"
#include "import/import_cds.h"
#include "import/progress_line.h"

namespace discorb {

struct SourceOptions {
  bool recursive = false;  // folders are read with every folder below them
  bool skip_bad = false;   // a source that cannot be used is passed over
};

struct SourceNote {
  std::string source;  // as named on the command line, or the folder and album
  std::string text;
};

struct SourcesRead {
  std::vector<ImportedCd> cds;
  std::vector<SourceNote> warnings;     // what had to be made up, per source
  std::vector<SourceNote> passed_over;  // with skip_bad: why each was left out
  std::optional<SourceNote> refusal;    // without skip_bad: the source that stopped the run
  // With a refusal, in a run of audio files: passing the refused source over (--skip-bad)
  // leaves other sources, or other CDs of its folder, to add.
  bool skip_bad_helps = false;
};

SourcesRead ReadSources(const std::vector<std::string>& paths, const SourceOptions& options,
                        DiscDrive& drive, ProgressLine& progress);

}  // namespace discorb
