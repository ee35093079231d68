// The store side of discorb-import. A dry run opens the catalogue read-only (no lock, no
// write, an index rebuilt in memory only); a real run opens it for writing, which takes the
// lock that every writing discorb takes, so that a discorb that is open on the catalogue and
// an import never both change it. An index that has to be rebuilt is rebuilt in memory and
// written only with the imported CDs, so that a refused import writes nothing.
#include "import/import_cds.h"

#include <cstdio>

#include "dosfiles/cp437.h"
#include "import/imported_cd.h"
#include "store/file_names.h"

namespace discorb {

namespace {

constexpr std::string_view Program = "discorb-import: ";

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
  switch (LoadCatalogue(store)) {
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
    case CatalogueState::CatalogueLocked:
      err << Program << "another discorb is changing the catalogue in " << options.dir
          << "; nothing was imported. Try again when it has ended.\n";
      return ImportLocked;
    case CatalogueState::CatalogueUnusable:
      break;
  }
  err << Program << "the catalogue in " << options.dir << " cannot be opened ("
      << StatusText(store.files.FileResult) << "); nothing was imported.\n";
  return ImportFailed;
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

FileStatus WriteWholeFile(Store& store, const std::string& name, const std::string& text) {
  FileHandle handle = NoFile;
  FileStatus status = CreateFile(store.files, name, FileAttributes{}, &handle);
  if (status != Status::Ok) return status;
  size_t done = 0;
  status = WriteFile(store.files, handle, text.data(), text.size(), &done);
  if (status == Status::Ok) status = FlushFile(store.files, handle);
  const FileStatus closed = CloseFile(store.files, handle);
  return status != Status::Ok ? status : closed;
}

void RemoveFiles(Store& store, const std::vector<std::string>& names) {
  for (const std::string& name : names) (void)DeleteFile(store.files, name);  // best effort
}

// Writes the lyric files of every track that has lyrics and sets its lyric mark. A file that
// is there already (another CD's, or left from a deleted one) is left as it is, with a
// warning. On a failure the files written so far are removed and the status returned.
FileStatus WriteLyricFiles(Store& store, std::vector<ImportedCd>& cds, std::ostream& err,
                           std::vector<std::string>* written) {
  bool directory_made = false;
  for (ImportedCd& cd : cds) {
    for (size_t i = 0; i < cd.lyrics.size() && i < static_cast<size_t>(cd.track_count); ++i) {
      if (cd.lyrics[i].empty()) continue;
      const int track = static_cast<int>(i) + 1;
      if (!directory_made) {
        const FileStatus made = CreateDirectory(store.files, "lyrics");
        if (made != Status::Ok && made != Status::FileExists) return made;
        directory_made = true;
      }
      const std::string name = LyricFileName(track, cd.cd.Code, "lyr");
      DirectoryEntry entry;
      if (FindFirstFile(store.files, name, FileAttributes{}, &entry) == Status::Ok) {
        err << Program << cd.source << ": " << name
            << " is there already and is left as it is; the track's lyrics were not written\n";
      } else if (FileStatus status = WriteWholeFile(store, name, LyricFileText(cd.lyrics[i]));
                 status != Status::Ok) {
        (void)DeleteFile(store.files, name);
        RemoveFiles(store, *written);
        return status;
      } else {
        written->push_back(name);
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
  const CatalogueIndex before = store.Index;
  for (ImportedCd& cd : cds) {
    store.Cd = cd.cd;
    store.TrackCount = cd.track_count;
    uint32_t offset = 0;
    FileStatus status = AppendCdRecord(store, &offset);
    if (status != Status::Ok) {
      store.Index = before;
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

int AddCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
           std::ostream& out, std::ostream& err) {
  int64_t end = 0;
  FileStatus status = SeekFile(store.files, store.DataFileHandle, 0, 2, &end);
  std::vector<uint32_t> offsets;
  std::vector<std::string> lyric_files;
  if (status == Status::Ok) status = WriteLyricFiles(store, cds, err, &lyric_files);
  if (status == Status::Ok) {
    status = AppendAll(store, cds, static_cast<uint32_t>(end), &offsets);
    if (status != Status::Ok) RemoveFiles(store, lyric_files);
  }
  if (status == Status::Ok) {
    SortIndex(store, store.Index.SortedByArtist);
    status = WriteIndexFile(store);
    if (status != Status::Ok) {
      // The old index file is still in place; the new records and lyric files go again.
      (void)TruncateFile(store.files, store.DataFileHandle, static_cast<uint64_t>(end));
      RemoveFiles(store, lyric_files);
    }
  }
  if (status != Status::Ok) {
    err << Program << "the catalogue in " << options.dir << " cannot be written ("
        << StatusText(status) << "); nothing was imported.\n";
    return ImportFailed;
  }
  for (size_t i = 0; i < cds.size(); ++i) {
    out << Program << cds[i].source << ": " << Describe(cds[i]) << ", " << cds[i].track_count
        << " tracks, code " << Utf8FromCp437(CodeText(cds[i].cd.Code)) << ", added as CD "
        << PlaceOf(store, offsets[i]) << " of " << store.Index.IndexCount << ".\n";
  }
  return ImportOk;
}

}  // namespace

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

int ImportCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
              std::ostream& out, std::ostream& err) {
  int status = OpenForImport(store, options, err);
  if (status != ImportOk) return status;
  if (store.Index.IndexCount + static_cast<int>(cds.size()) > IndexCapacity) {
    err << Program << "the index is full: the catalogue in " << options.dir << " holds "
        << store.Index.IndexCount << " of " << IndexCapacity << " CDs, too many to add "
        << cds.size() << "; nothing was imported.\n";
    status = ImportFailed;
  } else if (!AssignCodes(store, cds, options, err)) {
    status = ImportFailed;
  } else if (options.dry_run) {
    for (const ImportedCd& cd : cds) DescribeCd(cd, out);
  } else {
    status = AddCds(store, cds, options, out, err);
  }
  (void)CloseFile(store.files, store.DataFileHandle);  // read or flushed already
  store.DataFileHandle = NoFile;
  return status;
}

}  // namespace discorb
