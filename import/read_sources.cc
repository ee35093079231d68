// The run's sources are first sorted into work (a source read by itself, or a folder of
// audio files, each folder once however its files were named), so that the progress line
// knows how many albums there are: one per piece of work, until a folder turns out to hold
// more than one.
#include "import/read_sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "import/audio_file.h"
#include "import/cue_sheet.h"
#include "import/imported_cd.h"
#include "import/music_library.h"
#include "import/read_source.h"

namespace discorb {

namespace {

namespace fs = std::filesystem;

struct Work {
  std::string path;  // the source, or the folder
  bool folder = false;
  std::vector<std::string> files;  // a folder's audio files
  std::string problem;             // found while looking: the source cannot be used
};

// The same folder however it is spelled ("music", "music/", "./music").
std::string FolderKey(const std::string& path) {
  fs::path normal = fs::path(path.empty() ? "." : path).lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();
  return normal.string();
}

class WorkList {
 public:
  std::vector<Work> items;

  void AddFolder(const std::string& folder, const std::vector<std::string>& files) {
    const std::string key = FolderKey(folder);
    auto found = folders_.find(key);
    if (found == folders_.end()) {
      found = folders_.emplace(key, items.size()).first;
      Work work;
      work.path = folder;
      work.folder = true;
      items.push_back(work);
    }
    Work& work = items[found->second];
    for (const std::string& file : files) {
      if (seen_[key].insert(fs::path(file).filename().string()).second) work.files.push_back(file);
    }
  }

 private:
  std::map<std::string, size_t> folders_;
  std::map<std::string, std::set<std::string>> seen_;
};

// A CUE sheet beside a folder's audio files that names some of them describes them: it is
// read as a source of its own (its tracks from its INDEX positions), and the files it names
// are not tracks of their own (the sheet of a rip into one file would otherwise give a CD of
// one track).
std::vector<Work> SheetsTakingFiles(LibraryFolder* folder) {
  std::vector<Work> sheets;
  for (const std::string& sheet : folder->cue_sheets) {
    std::ifstream in(sheet, std::ios::binary);
    std::string text(MostSourceTextBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    bool takes = false;
    for (const std::string& name : CueFileNames(TextAsUtf8(std::move(text)))) {
      const std::string file = AudioFileNamed(folder->files, name);
      if (file.empty()) continue;
      folder->files.erase(std::find(folder->files.begin(), folder->files.end(), file));
      takes = true;
    }
    if (takes) {
      Work work;
      work.path = sheet;
      sheets.push_back(work);
    }
  }
  return sheets;
}

std::vector<Work> FindWork(const std::vector<std::string>& paths, const SourceOptions& options,
                           bool* audio_files) {
  WorkList list;
  for (const std::string& path : paths) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!error && fs::is_directory(status)) {
      *audio_files = true;
      std::vector<LibraryFolder> folders;
      Work work;
      work.path = path;
      if (!FindAudioFolders(path, options.recursive, &folders, &work.problem)) {
        list.items.push_back(work);
        continue;
      }
      for (LibraryFolder& folder : folders) {
        if (!folder.problem.empty()) {
          list.items.push_back({folder.path, false, {}, folder.problem});
          continue;
        }
        const std::vector<Work> sheets = SheetsTakingFiles(&folder);
        if (!folder.files.empty()) list.AddFolder(folder.path, folder.files);
        list.items.insert(list.items.end(), sheets.begin(), sheets.end());
      }
    } else if (!error && fs::is_regular_file(status) && IsAudioFileName(path)) {
      *audio_files = true;
      const std::string parent = fs::path(path).parent_path().string();
      list.AddFolder(parent.empty() ? "." : parent, {path});
    } else {
      Work work;
      work.path = path;
      list.items.push_back(work);
    }
  }
  for (Work& work : list.items) SortByFileName(&work.files);
  return list.items;
}

// The CDs of one piece of work; false with *where and *problem set when it cannot be used.
bool ReadWork(const Work& work, DiscDrive& drive, std::vector<LibraryAlbum>* albums,
              std::string* where, std::string* problem) {
  *where = work.path;
  if (!work.problem.empty()) {
    *problem = work.problem;
    return false;
  }
  if (!work.folder) {
    LibraryAlbum album;
    album.source = work.path;
    if (!ReadSource(work.path, drive, &album.cd, problem)) return false;
    albums->push_back(std::move(album));
    return true;
  }
  std::vector<AudioFile> files;
  for (const std::string& path : work.files) {
    AudioFile file;
    file.path = path;
    if (!ReadAudioFile(path, &file.tags, problem)) {
      *where = path;
      return false;
    }
    files.push_back(std::move(file));
  }
  *albums = GroupAlbums(work.path, std::move(files));
  return true;
}

// Makes the CD's record; false with *problem set when it cannot be stored.
bool AddCd(LibraryAlbum& album, SourcesRead* run, std::string* problem) {
  ImportedCd cd;
  cd.source = album.source;
  std::vector<std::string> warnings = album.cd.warnings;
  if (!MakeImportedCd(album.cd, &cd.cd, &warnings, problem)) return false;
  for (const std::string& warning : warnings) run->warnings.push_back({album.source, warning});
  cd.track_count = static_cast<int16_t>(album.cd.tracks.size());
  for (const SourceTrack& track : album.cd.tracks) cd.lyrics.push_back(track.lyrics);
  run->cds.push_back(std::move(cd));
  return true;
}

}  // namespace

SourcesRead ReadSources(const std::vector<std::string>& paths, const SourceOptions& options,
                        DiscDrive& drive, ProgressLine& progress) {
  SourcesRead run;
  bool audio_files = false;
  const std::vector<Work> work = FindWork(paths, options, &audio_files);
  int found = static_cast<int>(work.size()), read = 0;
  progress.Show(read, found);
  for (const Work& piece : work) {
    std::vector<LibraryAlbum> albums;
    std::string where, problem;
    std::vector<SourceNote> bad;
    if (!ReadWork(piece, drive, &albums, &where, &problem)) {
      bad.push_back({where, problem});
    }
    if (albums.size() > 1) found += static_cast<int>(albums.size()) - 1;
    for (LibraryAlbum& album : albums) {
      if (!AddCd(album, &run, &problem)) bad.push_back({album.source, problem});
      if (!bad.empty() && !options.skip_bad) break;
    }
    if (!bad.empty() && !options.skip_bad) {
      run.refusal = bad.front();
      run.skip_bad_helps = audio_files && (work.size() > 1 || albums.size() > 1);
      return run;
    }
    for (const SourceNote& note : bad) {
      // A file that cannot be read passes over its whole folder.
      if (piece.folder && note.source != piece.path && albums.empty()) {
        run.passed_over.push_back({piece.path, fs::path(note.source).filename().string() + ": " + note.text});
      } else {
        run.passed_over.push_back(note);
      }
    }
    read += std::max<int>(1, static_cast<int>(albums.size()));
    progress.Show(read, found);
  }
  return run;
}

}  // namespace discorb
