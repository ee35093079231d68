// Lyric files: one plain text file per track in the "lyrics" directory beside the
// catalogue, named by LyricFileName (store/file_names.h). The program itself never writes
// into these files (the user's editor does, through F4 in the CD editor: edit_lyrics.cc); it
// records in each track whether its file is there.
#include "cdedit/cdedit.h"

#include <optional>
#include <string>
#include <vector>

#include "dosfiles/file_services.h"
#include "store/file_names.h"

namespace discorb {

namespace {

constexpr std::string_view LyricsDirectory = "lyrics";
constexpr size_t TrackSuffixLength = 6;  // the track's two digits and ".LYR"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letter case as file names are compared: only the ASCII letters fold.
std::string InCapitals(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

bool LyricFileThere(FileServices& files, const std::string& name) {
  DirectoryEntry entry;
  return FindFirstFile(files, name, FileAttributes{}, &entry) == Status::Ok;
}

}  // namespace

// A missing directory or file is no error: the search just fails and the flag goes off.
void RefreshLyricFlags(CdEdit& ed) {
  CdRecord& cd = ed.store.Cd;
  for (int n = 1; n <= ed.store.TrackCount; ++n) {
    cd.Track(n).HasLyrics = LyricFileThere(ed.store.files, LyricFileName(n, cd.Code, "lyr"));
  }
}

LyricFileNames::LyricFileNames(FileServices& files) {
  std::vector<std::string> names;
  const FileStatus status = ListDirectoryNames(files, LyricsDirectory, &names);
  // Where there is no lyrics directory, no lyric file is there either.
  listed_ =
      status == Status::Ok || status == Status::FileNotFound || status == Status::PathNotFound;
  for (const std::string& name : names) {
    std::string capitals = InCapitals(name);
    // A track's file is the code, two digits and ".LYR": what stands before them is a code
    // that may have lyric files.
    const size_t n = capitals.size();
    if (n >= TrackSuffixLength && capitals.ends_with(".LYR") &&
        IsDigit(capitals[n - TrackSuffixLength]) && IsDigit(capitals[n - TrackSuffixLength + 1])) {
      codes_.insert(capitals.substr(0, n - TrackSuffixLength));
    }
    names_.insert(std::move(capitals));
  }
}

std::optional<std::string_view> LyricFileNames::ListedName(std::string_view lyric_file_name) const {
  if (!listed_ || lyric_file_name.size() <= LyricsDirectory.size()) return std::nullopt;
  const std::string_view file = lyric_file_name.substr(LyricsDirectory.size() + 1);
  // A code holding a separator (a damaged record) names a file in another directory.
  if (file.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  return file;
}

bool LyricFileNames::MayHold(std::string_view lyric_file_name) const {
  const std::optional<std::string_view> file = ListedName(lyric_file_name);
  return !file || names_.contains(InCapitals(*file));
}

bool LyricFileNames::MayHoldAnyOf(const CdCode& code) const {
  const std::string first = LyricFileName(1, code, "lyr");
  const std::optional<std::string_view> file = ListedName(first);
  return !file || codes_.contains(InCapitals(file->substr(0, file->size() - TrackSuffixLength)));
}

// A name listed is still looked up, so that what counts as there (a file, not a directory
// of that name) is decided as for a single CD. Most CDs have no lyric file at all: one look
// at the code settles all their tracks.
void RefreshLyricFlags(CdEdit& ed, const LyricFileNames& names) {
  CdRecord& cd = ed.store.Cd;
  const bool any = names.MayHoldAnyOf(cd.Code);
  for (int n = 1; n <= ed.store.TrackCount; ++n) {
    if (!any) {
      cd.Track(n).HasLyrics = false;
      continue;
    }
    const std::string name = LyricFileName(n, cd.Code, "lyr");
    cd.Track(n).HasLyrics = names.MayHold(name) && LyricFileThere(ed.store.files, name);
  }
}

}  // namespace discorb
