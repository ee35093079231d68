// A music library as discorb-import reads it: the audio files named on the command line and
// those found in the folders named (with `recursive`, in every folder below them too), each
// folder's files grouped into CDs. A CD is the files of one folder that share an album
// title, an album artist and a disc number; its tracks are ordered by their track numbers,
// then by file name, and numbering that has gaps or repeats gives a warning, never another
// order.
#pragma once

#include <string>
#include <vector>

#include "import/audio_file.h"
#include "import/source_cd.h"

namespace discorb {

// The audio files of one folder, by name; `path` names the folder as the user did.
struct LibraryFolder {
  std::string path;
  std::vector<std::string> files;       // full paths, sorted by file name
  std::vector<std::string> cue_sheets;  // the CUE sheets beside them, sorted
  std::string problem;                  // not empty: the folder cannot be read, and why
};

// Sorts paths by their file names (the last component).
void SortByFileName(std::vector<std::string>* paths);

// The folders that hold audio files in `dir` (and below it when `recursive`), in the order of
// their paths. A folder below `dir` that cannot be read is one of them, with its problem (a
// lost+found only its owner may read must not hide the rest of a library). False with
// *problem set when `dir` itself cannot be read or holds no audio file.
bool FindAudioFolders(const std::string& dir, bool recursive, std::vector<LibraryFolder>* folders,
                      std::string* problem);

// The audio file of `folder` that a CUE sheet there names `name`: the file of that name
// (letter case aside) or, when there is none, an audio file of the same name but for its
// extension (a sheet written for the WAV file of a rip names "album.wav" where the rip was
// then encoded to "album.flac"). Empty when there is neither.
std::string AudioFileNamed(const std::vector<std::string>& folder_files, const std::string& name);

struct AudioFile {
  std::string path;
  AudioTags tags;
};

// One CD of a folder. `source` names it in messages: the folder, and when the folder holds
// more than one CD, its album title and disc.
struct LibraryAlbum {
  std::string source;
  SourceCd cd;
};

// Groups the files of one folder into CDs.
std::vector<LibraryAlbum> GroupAlbums(const std::string& folder, std::vector<AudioFile> files);

}  // namespace discorb
