// The store side of discorb-import. A dry run opens the catalogue read-only (no lock, no
// write, an index rebuilt in memory only); a real run opens it for writing, which takes the
// lock that every writing discorb takes, so that a discorb that is open on the catalogue and
// an import never both change it. An index that has to be rebuilt is rebuilt in memory and
// written only with the imported CDs, so that a refused import writes nothing.
#include "import/import_cds.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "dosfiles/cp437.h"
#include "import/imported_cd.h"
#include "store/file_names.h"

namespace discorb {

namespace {

constexpr std::string_view Program = "discorb-import: ";
constexpr std::string_view LyricsDirectory = "lyrics";

std::string StatusText(FileStatus status) {
  switch (status) {
    case Status::AccessDenied: return "access denied";
    case Status::FileNotFound: return "file not found";
    case Status::PathNotFound: return "directory not found";
    case Status::TooManyOpenFiles: return "too many open files";
    default: return "the disk may be full (file error " + std::to_string(status) + ")";
  }
}

std::string Describe(const ImportedCd& cd) {
  return Utf8FromCp437(cd.cd.Artist.View()) + " / " + Utf8FromCp437(cd.cd.Title.View());
}

// The catalogue open for this run, or the exit status of why it is not.
int OpenForImport(Store& store, const ImportOptions& options, std::ostream& err) {
  store.ReadOnlyMode = options.dry_run;
  DirectoryEntry entry;
  if (options.dry_run &&
      FindFirstFile(store.files, DataFileName, FileAttributes{}, &entry) != Status::Ok) {
    return ImportOk;  // no catalogue yet: a dry run creates none
  }
  FileStatus failure = Status::Ok;
  switch (LoadCatalogue(store, &failure)) {
    case CatalogueState::CatalogueOpen:
      return ImportOk;
    case CatalogueState::IndexMissing: {
      // Rebuilt in memory only; the index file is written with the imported CDs.
      // Read-only, the rebuild writes nothing and cannot fail to.
      store.ReadOnlyMode = true;
      static_cast<void>(RebuildIndex(store));
      store.ReadOnlyMode = options.dry_run;
      return ImportOk;
    }
    case CatalogueState::CatalogueLocked: {
      // Named where the host can tell which program it is.
      const std::string holder = store.catalogue_lock.Holder();
      if (holder.empty()) {
        err << Program << "another discorb is changing the catalogue in " << options.dir;
      } else {
        err << Program << "the catalogue in " << options.dir << " is open in " << holder;
      }
      err << "; nothing was imported. Try again when it has ended.\n";
      return ImportLocked;
    }
    case CatalogueState::CatalogueUnusable:
      break;
  }
  err << Program << "the catalogue in " << options.dir << " cannot be opened ("
      << StatusText(failure) << "); nothing was imported.\n";
  return ImportFailed;
}

// The CD of the catalogue that `cd` repeats, or 0. Only CDs whose index entry agrees are read
// from the data file (into the current CD, which the import uses as scratch space).
int FindInCatalogue(Store& store, const ImportedCd& cd) {
  const std::string artist =
      cd.cd.VariousArtists ? std::string(VariousArtistsText) : cd.cd.Artist.Text();
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    const IndexEntry& entry = store.Index.Entry(k);
    if (entry.Title != cd.cd.Title.View() || entry.Artist != artist) continue;
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    if (SameImportedCd(cd.cd, cd.track_count, store.Cd, store.TrackCount)) return k;
  }
  return 0;
}

// For each CD, what it repeats: a CD of the catalogue, or one earlier in this run that is
// itself new. Nothing is a twin when duplicates are allowed.
std::vector<Twin> FindTwins(Store& store, const std::vector<ImportedCd>& cds,
                            const ImportOptions& options) {
  std::vector<Twin> twins(cds.size());
  if (options.allow_duplicates) return twins;
  for (size_t i = 0; i < cds.size(); ++i) {
    if (const int k = FindInCatalogue(store, cds[i]); k != 0) {
      twins[i].in_catalogue = true;
      twins[i].code = store.Index.Code(k);
    }
    for (size_t j = 0; j < i && !twins[i].Found(); ++j) {
      if (!twins[j].Found() && SameImportedCd(cds[i].cd, cds[i].track_count, cds[j].cd,
                                              cds[j].track_count)) {
        twins[i].earlier = static_cast<int>(j);
      }
    }
  }
  return twins;
}

// The CDs of the run that are not twins, in order.
std::vector<ImportedCd> NewCds(const std::vector<ImportedCd>& cds, const std::vector<Twin>& twins) {
  std::vector<ImportedCd> fresh;
  for (size_t i = 0; i < cds.size(); ++i) {
    if (!twins[i].Found()) fresh.push_back(cds[i]);
  }
  return fresh;
}

// One line of the report for a CD passed over, naming the CD it matched by its code.
void ReportTwin(const std::vector<ImportedCd>& fresh, const std::vector<ImportedCd>& cds,
                const std::vector<Twin>& twins, size_t i, std::ostream& out) {
  const Twin& twin = twins[i];
  CdCode code = twin.code;
  if (!twin.in_catalogue) {
    // The earlier CD is the how-manyth new one of the run.
    int place = 0;
    for (int j = 0; j < twin.earlier; ++j) place += twins[static_cast<size_t>(j)].Found() ? 0 : 1;
    code = fresh[static_cast<size_t>(place)].cd.Code;
  }
  out << Program << cds[i].source << ": " << Describe(cds[i]) << " matches the CD ";
  if (code == BlankCode) {
    out << "without a code";
  } else {
    out << "with the code " << Utf8FromCp437(CodeText(code));
  }
  out << " in the catalogue; not imported (--allow-duplicates imports it all the same).\n";
}

// Gives every CD its code; false (after the message) when a given code is taken.
bool AssignCodes(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
                 std::ostream& err) {
  std::vector<CdCode> codes;
  for (ImportedCd& cd : cds) {
    if (options.code_given) {
      const int holder = FindCode(store, cd.cd.Code);
      if (holder != 0) {
        const IndexEntry& entry = store.Index.Entry(holder);
        err << Program << "the code " << Utf8FromCp437(CodeText(cd.cd.Code))
            << " is already taken by " << Utf8FromCp437(entry.Artist) << " / "
            << Utf8FromCp437(entry.Title) << "; nothing was imported. Give another with --code.\n";
        return false;
      }
    } else {
      cd.cd.Code = MakeCode(store, cd.cd, codes);
    }
    codes.push_back(cd.cd.Code);
  }
  return true;
}

// The text of a lyric file: the lyrics in UTF-8 (which discorb's viewer shows), each line
// ended by CR LF as discorb ends the lines of the files it writes.
std::string LyricFileText(const std::string& lyrics) {
  std::string text;
  for (size_t i = 0; i < lyrics.size(); ++i) {
    if (lyrics[i] == '\r' || lyrics[i] == '\n') {
      if (lyrics[i] == '\r' && i + 1 < lyrics.size() && lyrics[i + 1] == '\n') ++i;
      text += "\r\n";
    } else {
      text += lyrics[i];
    }
  }
  return text + "\r\n";
}

FileStatus WriteNewFile(Store& store, const std::string& file_name, const std::string& text) {
  ScopedFile file;
  FileStatus status = CreateNewFile(store.files, LyricsDirectory, file_name, &file);
  if (status != Status::Ok) return status;
  size_t done = 0;
  status = WriteFile(store.files, file, text.data(), text.size(), &done);
  if (status == Status::Ok) status = FlushFile(store.files, file);
  const FileStatus closed = file.Close();
  return status != Status::Ok ? status : closed;
}

// The lyric files that a run has written, taken back when a later write fails.
struct LyricFiles {
  std::vector<std::string> names;
  bool made_directory = false;  // the run made the lyrics directory
};

// Removes the run's lyric files, and the lyrics directory when the run made it (best effort:
// a file left over is harmless, the next import of that code leaves it alone).
void RemoveLyricFiles(Store& store, const LyricFiles& written) {
  for (const std::string& name : written.names) (void)DeleteFile(store.files, name);
  if (written.made_directory) (void)RemoveDirectory(store.files, LyricsDirectory);
}

std::string Folded(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The names in the lyrics directory, in capitals (DOS names are case-blind), made when it is
// missing. One listing serves the whole run, so that adding many lyric files does not list
// the directory for each.
FileStatus LyricNamesTaken(Store& store, std::set<std::string>* taken, LyricFiles* written) {
  std::vector<std::string> names;
  FileStatus status = ListDirectoryNames(store.files, LyricsDirectory, &names);
  if (status == Status::FileNotFound || status == Status::PathNotFound) {
    status = CreateDirectory(store.files, LyricsDirectory);
    written->made_directory = status == Status::Ok;
  }
  for (const std::string& name : names) taken->insert(Folded(name));
  return status;
}

// Writes the lyric files of every track that has lyrics and sets its lyric mark. A file that
// is there already (another CD's, or left from a deleted one) is left as it is, with a
// warning. On a failure the files written so far (and the directory, when made) are
// removed and the status returned.
FileStatus WriteLyricFiles(Store& store, std::vector<ImportedCd>& cds, std::ostream& err,
                           LyricFiles* written) {
  std::set<std::string> taken;
  bool listed = false;
  for (ImportedCd& cd : cds) {
    for (size_t i = 0; i < cd.lyrics.size() && i < static_cast<size_t>(cd.track_count); ++i) {
      if (cd.lyrics[i].empty()) continue;
      const int track = static_cast<int>(i) + 1;
      if (!listed) {
        if (FileStatus status = LyricNamesTaken(store, &taken, written); status != Status::Ok) {
          return status;
        }
        listed = true;
      }
      const std::string name = LyricFileName(track, cd.cd.Code, "lyr");
      const std::string file_name = name.substr(name.rfind('\\') + 1);
      if (!taken.insert(Folded(file_name)).second) {
        err << Program << cd.source << ": " << name
            << " is there already and is left as it is; the track's lyrics were not written\n";
      } else if (FileStatus status = WriteNewFile(store, file_name, LyricFileText(cd.lyrics[i]));
                 status != Status::Ok) {
        (void)DeleteFile(store.files, name);
        RemoveLyricFiles(store, *written);
        return status;
      } else {
        written->names.push_back(name);
      }
      cd.cd.Track(track).HasLyrics = true;
    }
  }
  return Status::Ok;
}

// Appends every record and adds its entry; on a failure the data file is cut back to
// `start` and the index restored, and the status is returned.
FileStatus AppendAll(Store& store, std::vector<ImportedCd>& cds, uint32_t start,
                     std::vector<uint32_t>* offsets) {
  // The new entries go at the end of the index; without them it is as it was.
  const int before = store.Index.IndexCount;
  for (ImportedCd& cd : cds) {
    store.Cd = cd.cd;
    store.TrackCount = cd.track_count;
    uint32_t offset = 0;
    FileStatus status = AppendCdRecord(store, &offset);
    if (status != Status::Ok) {
      store.Index.Resize(before);
      (void)TruncateFile(store.files, store.DataFileHandle, start);  // best effort: dead space
      return status;
    }
    AddToIndex(store, offset);
    offsets->push_back(offset);
  }
  return Status::Ok;
}

int PlaceOf(const Store& store, uint32_t offset) {
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    if (store.Index.Position(k) == offset) return k;
  }
  return 0;
}

// Appends the new CDs and writes the index; reports each CD of the run in order, added or
// passed over.
int AddCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
           const std::vector<ImportedCd>& all, const std::vector<Twin>& twins,
           std::ostream& out, std::ostream& err) {
  if (cds.empty()) {
    for (size_t i = 0; i < all.size(); ++i) ReportTwin(cds, all, twins, i, out);
    return ImportOk;  // every CD is there already: nothing to write
  }
  int64_t end = 0;
  FileStatus status = SeekFile(store.files, store.DataFileHandle, 0, 2, &end);
  std::vector<uint32_t> offsets;
  LyricFiles lyric_files;
  if (status == Status::Ok) status = WriteLyricFiles(store, cds, err, &lyric_files);
  if (status == Status::Ok) {
    status = AppendAll(store, cds, static_cast<uint32_t>(end), &offsets);
    if (status != Status::Ok) RemoveLyricFiles(store, lyric_files);
  }
  if (status == Status::Ok) {
    SortIndex(store, store.Index.SortedByArtist);
    status = WriteIndexFile(store);
    if (status != Status::Ok) {
      // The old index file is still in place; the new records and lyric files go again.
      (void)TruncateFile(store.files, store.DataFileHandle, static_cast<uint64_t>(end));
      RemoveLyricFiles(store, lyric_files);
    }
  }
  if (status != Status::Ok) {
    err << Program << "the catalogue in " << options.dir << " cannot be written ("
        << StatusText(status) << "); nothing was imported.\n";
    return ImportFailed;
  }
  size_t added = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (twins[i].Found()) {
      ReportTwin(cds, all, twins, i, out);
      continue;
    }
    const ImportedCd& cd = cds[added];
    out << Program << cd.source << ": " << Describe(cd) << ", " << cd.track_count
        << " tracks, code " << Utf8FromCp437(CodeText(cd.cd.Code)) << ", added as CD "
        << PlaceOf(store, offsets[added]) << " of " << store.Index.IndexCount << ".\n";
    ++added;
  }
  return ImportOk;
}

}  // namespace

bool SameImportedCd(const CdRecord& a, int a_tracks, const CdRecord& b, int b_tracks) {
  if (a.Artist.View() != b.Artist.View() || a.Title.View() != b.Title.View() ||
      a_tracks != b_tracks) {
    return false;
  }
  for (int t = 1; t <= a_tracks; ++t) {
    if (a.Track(t).Title.View() != b.Track(t).Title.View()) return false;
  }
  return true;
}

void DescribeCd(const ImportedCd& imported, std::ostream& out) {
  const CdRecord& cd = imported.cd;
  out << "Source:  " << imported.source << "\n"
      << "Artist:  " << Utf8FromCp437(cd.Artist.View())
      << (cd.VariousArtists ? "  (various artists)" : "") << "\n"
      << "Title:   " << Utf8FromCp437(cd.Title.View()) << "\n"
      << "Code:    " << Utf8FromCp437(CodeText(cd.Code)) << "\n";
  for (int t = 1; t <= imported.track_count; ++t) {
    const TrackRecord& track = cd.Track(t);
    char line[16];
    if (track.Length == 0) {
      std::snprintf(line, sizeof line, "%02d _____ ", t);
    } else {
      std::snprintf(line, sizeof line, "%02d %02d:%02d ", t, track.Length / 60, track.Length % 60);
    }
    out << "  " << line << Utf8FromCp437(track.Title.View());
    if (cd.VariousArtists) out << "  (by " << Utf8FromCp437(track.Artist.View()) << ")";
    if (static_cast<size_t>(t) <= imported.lyrics.size() && !imported.lyrics[t - 1].empty()) {
      out << "  (lyrics)";
    }
    out << "\n";
  }
  for (const Text60& line : cd.Comment) {
    if (line.Length > 0) out << "Comment: " << Utf8FromCp437(line.View()) << "\n";
  }
}

namespace {

// What would make room: a larger capacity, unless no index can count that many CDs.
std::string RoomHint(const Store& store, size_t adding) {
  if (static_cast<size_t>(store.Index.IndexCount) + adding <=
      static_cast<size_t>(LargestIndexCapacity)) {
    return "--capacity lets it grow";
  }
  return "no index holds more than " + std::to_string(LargestIndexCapacity);
}

}  // namespace

int ImportCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
              std::ostream& out, std::ostream& err) {
  int status = OpenForImport(store, options, err);
  if (status != ImportOk) return status;
  const std::vector<Twin> twins = FindTwins(store, cds, options);
  std::vector<ImportedCd> fresh = NewCds(cds, twins);
  if (store.Index.IndexCount + static_cast<int>(fresh.size()) > store.IndexCapacity) {
    err << Program << "the index is full: the catalogue in " << options.dir << " holds "
        << store.Index.IndexCount << " of " << store.IndexCapacity << " CDs, too many to add "
        << fresh.size() << " (" << RoomHint(store, fresh.size()) << "); nothing was imported.\n";
    status = ImportFailed;
  } else if (!AssignCodes(store, fresh, options, err)) {
    status = ImportFailed;
  } else if (options.dry_run) {
    size_t shown = 0;
    for (size_t i = 0; i < cds.size(); ++i) {
      if (twins[i].Found()) {
        ReportTwin(fresh, cds, twins, i, out);
      } else {
        DescribeCd(fresh[shown++], out);
      }
    }
  } else {
    status = AddCds(store, fresh, options, cds, twins, out, err);
  }
  (void)CloseCatalogue(store);  // read or flushed already
  return status;
}

}  // namespace discorb
