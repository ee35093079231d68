// Finding a library's audio files and grouping them into CDs. Files are found by their
// names' extensions; links to folders are not followed (a link to a parent would never end).
// Within a folder, the files of one album and disc number form one CD; a disc number with a
// total above 1 ("2/3"), or several discs of one album in the folder, names each CD after its
// disc ("PAPER TIDES (DISC 2)"). The disc's artist is the album artist, or, without one, the
// artist that every track naming one names; a compilation flag or an album artist "Various
// Artists" makes a compilation whatever the tracks say.
#include "import/music_library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "import/imported_cd.h"

namespace discorb {

namespace {

namespace fs = std::filesystem;

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

void SortByFileName(std::vector<std::string>* paths) {
  std::vector<std::pair<std::string, std::string>> named;
  named.reserve(paths->size());
  for (std::string& path : *paths) named.emplace_back(FileName(path), std::move(path));
  std::sort(named.begin(), named.end());
  paths->clear();
  for (auto& [name, path] : named) paths->push_back(std::move(path));
}

namespace {

bool IsCueSheetName(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".cue") == 0;
}

// The audio files directly in `dir`, sorted; the folders in it go to *below. The kind of an
// entry comes from the directory listing itself where the file system gives it (one stat
// of each of thousands of files would cost as much as reading their tags); a link is looked
// through to a file, never to a folder. Hidden entries (".Trashes", the "._01.flac" that a
// Mac leaves beside each file on a shared disk) are not the user's music and are left out,
// as ls leaves them out.
bool ListFolder(const fs::path& dir, LibraryFolder* folder, std::vector<fs::path>* below,
                std::string* problem) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) {
    *problem = std::string("the folder cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.front() == '.') continue;
    const fs::path path = dir / name;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat info {};
      const bool link = type == DT_LNK;
      type = stat(path.c_str(), &info) != 0  ? DT_UNKNOWN
             : S_ISDIR(info.st_mode)         ? (link ? DT_LNK : DT_DIR)
             : S_ISREG(info.st_mode)         ? DT_REG
                                             : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      below->push_back(path);
    } else if (type == DT_REG && IsAudioFileName(name)) {
      folder->files.push_back(path.string());
    } else if (type == DT_REG && IsCueSheetName(name)) {
      folder->cue_sheets.push_back(path.string());
    }
  }
  closedir(listing);
  SortByFileName(&folder->files);
  SortByFileName(&folder->cue_sheets);
  std::sort(below->begin(), below->end());
  return true;
}

struct AlbumKey {
  std::string album;
  std::string album_artist;
  int disc = 0;
  bool operator<(const AlbumKey& other) const {
    return std::tie(album, album_artist, disc) <
           std::tie(other.album, other.album_artist, other.disc);
  }
};

std::string NumberList(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// Warnings about the numbering of a CD's tracks, which are in order already.
void CheckNumbering(const std::vector<AudioFile>& files, std::vector<std::string>* warnings) {
  std::map<int, int> count;
  int unnumbered = 0, tagged_total = 0;
  for (const AudioFile& file : files) {
    int total = 0;
    const int n = TaggedNumber(file.tags.track_number, &total);
    if (total == 0) total = TaggedNumber(file.tags.track_total);
    tagged_total = std::max(tagged_total, total);
    if (n > 0) ++count[n];
    else ++unnumbered;
  }
  if (count.empty()) {
    if (files.size() > 1) warnings->push_back("no track numbers: the tracks are in the order of their file names");
    return;
  }
  if (unnumbered > 0) {
    warnings->push_back(std::to_string(unnumbered) +
                        " file(s) without a track number: placed last, by file name");
  }
  std::vector<int> repeated, missing;
  for (const auto& [n, times] : count) {
    if (times > 1) repeated.push_back(n);
  }
  const int highest = count.rbegin()->first;
  for (int n = 1; n < highest && missing.size() < 20; ++n) {
    if (count.count(n) == 0) missing.push_back(n);
  }
  if (!repeated.empty()) warnings->push_back("track number(s) " + NumberList(repeated) + " given to more than one file");
  if (!missing.empty()) warnings->push_back("track number(s) " + NumberList(missing) + " missing");
  if (tagged_total > static_cast<int>(files.size())) {
    warnings->push_back("tagged as " + std::to_string(tagged_total) + " tracks, " +
                        std::to_string(files.size()) + " found");
  }
}

// The first value that any of the files gives for a field.
std::string FirstGiven(const std::vector<AudioFile>& files, std::string AudioTags::*field) {
  for (const AudioFile& file : files) {
    if (!(file.tags.*field).empty()) return file.tags.*field;
  }
  return {};
}

SourceCd AlbumCd(const AlbumKey& key, std::vector<AudioFile>& files, bool named_by_disc) {
  // By track number (files without one last), then by file name.
  std::vector<std::tuple<int, std::string, size_t>> order;
  for (size_t i = 0; i < files.size(); ++i) {
    const int n = TaggedNumber(files[i].tags.track_number);
    order.emplace_back(n > 0 ? n : INT_MAX, FileName(files[i].path), i);
  }
  std::sort(order.begin(), order.end());
  std::vector<AudioFile> sorted;
  for (const auto& entry : order) sorted.push_back(std::move(files[std::get<2>(entry)]));
  files = std::move(sorted);
  SourceCd cd;
  cd.performer = key.album_artist;
  cd.title = key.album;
  cd.disc_number = named_by_disc ? key.disc : 0;
  cd.compilation = IsVariousArtists(key.album_artist);
  for (const AudioFile& file : files) {
    cd.compilation = cd.compilation || file.tags.compilation;
    SourceTrack track;
    track.title = file.tags.title;
    track.performer = file.tags.artist;
    track.lyrics = file.tags.lyrics;
    if (file.tags.length_ms > 0) {
      track.frames = (file.tags.length_ms * FramesPerSecond + 500) / 1000;
    } else {
      cd.warnings.push_back(FileName(file.path) +
                            " has no audio whose length can be read: its time is stored as 0");
    }
    cd.tracks.push_back(std::move(track));
  }
  cd.release.year = FirstGiven(files, &AudioTags::year);
  cd.release.genre = FirstGiven(files, &AudioTags::genre);
  cd.release.label = FirstGiven(files, &AudioTags::label);
  cd.release.catalogue_number = FirstGiven(files, &AudioTags::catalogue_number);
  CheckNumbering(files, &cd.warnings);
  return cd;
}

}  // namespace

std::string AudioFileNamed(const std::vector<std::string>& folder_files, const std::string& name) {
  const std::string wanted = fs::path(name).filename().string();
  const std::string stem = fs::path(wanted).stem().string();
  std::string same_stem;
  for (const std::string& file : folder_files) {
    const std::string have = FileName(file);
    if (strcasecmp(have.c_str(), wanted.c_str()) == 0) return file;
    if (same_stem.empty() && strcasecmp(fs::path(have).stem().c_str(), stem.c_str()) == 0) same_stem = file;
  }
  return same_stem;
}

bool FindAudioFolders(const std::string& dir, bool recursive, std::vector<LibraryFolder>* folders,
                      std::string* problem) {
  std::vector<fs::path> pending = {fs::path(dir)};
  bool has_folders = false;
  for (bool top = true; !pending.empty(); top = false) {
    const fs::path next = pending.front();
    pending.erase(pending.begin());
    LibraryFolder folder;
    folder.path = next.string();
    std::vector<fs::path> below;
    if (!ListFolder(next, &folder, &below, &folder.problem)) {
      if (top) {
        *problem = folder.problem;
        return false;
      }
      folders->push_back(std::move(folder));  // with its problem, for the run to refuse or pass over
      continue;
    }
    if (!folder.files.empty()) folders->push_back(std::move(folder));
    has_folders = has_folders || !below.empty();
    if (recursive) pending.insert(pending.begin(), below.begin(), below.end());
  }
  if (folders->empty()) {
    *problem = recursive ? "there is no audio file in it or in the folders below it"
               : has_folders ? "there is no audio file in it (--recursive reads the folders below it too)"
                             : "there is no audio file in it";
    return false;
  }
  return true;
}

std::vector<LibraryAlbum> GroupAlbums(const std::string& folder, std::vector<AudioFile> files) {
  std::map<AlbumKey, std::vector<AudioFile>> groups;
  for (AudioFile& file : files) {
    AlbumKey key{file.tags.album, file.tags.album_artist, TaggedNumber(file.tags.disc_number)};
    groups[key].push_back(std::move(file));
  }
  // The discs that each album has in this folder, and the highest total tagged.
  std::map<std::pair<std::string, std::string>, std::set<int>> discs;
  std::map<std::pair<std::string, std::string>, int> totals;
  for (const auto& [key, group] : groups) {
    discs[{key.album, key.album_artist}].insert(key.disc);
    for (const AudioFile& file : group) {
      int total = 0;
      TaggedNumber(file.tags.disc_number, &total);
      if (total == 0) total = TaggedNumber(file.tags.disc_total);
      int& most = totals[{key.album, key.album_artist}];
      most = std::max(most, total);
    }
  }
  std::vector<LibraryAlbum> albums;
  for (auto& [key, group] : groups) {
    const std::pair<std::string, std::string> album{key.album, key.album_artist};
    const bool named_by_disc =
        key.disc > 0 && (key.disc > 1 || totals[album] > 1 || discs[album].size() > 1);
    LibraryAlbum made;
    made.cd = AlbumCd(key, group, named_by_disc);
    made.source = folder;
    if (groups.size() > 1) {
      made.source += ": " + (key.album.empty() ? std::string("(no album)") : key.album);
      if (key.disc > 0) made.source += ", disc " + std::to_string(key.disc);
    }
    albums.push_back(std::move(made));
  }
  return albums;
}

}  // namespace discorb
