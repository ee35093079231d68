// The store side of discorb-import. A dry run opens the catalogue read-only (no lock, no
// write, an index rebuilt in memory only); a real run opens it for writing, which takes the
// lock that every writing discorb takes, so that a discorb that is open on the catalogue and
// an import never both change it. An index that has to be rebuilt is rebuilt in memory and
// written only with the imported CDs, so that a refused import writes nothing.
#include "import/import_cds.h"

#include <cstdio>

#include "dosfiles/cp437.h"
#include "import/imported_cd.h"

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

int AddCds(Store& store, std::vector<ImportedCd>& cds, const ImportOptions& options,
           std::ostream& out, std::ostream& err) {
  int64_t end = 0;
  FileStatus status = SeekFile(store.files, store.DataFileHandle, 0, 2, &end);
  std::vector<uint32_t> offsets;
  if (status == Status::Ok) status = AppendAll(store, cds, static_cast<uint32_t>(end), &offsets);
  if (status == Status::Ok) {
    SortIndex(store, store.Index.SortedByArtist);
    status = WriteIndexFile(store);
    if (status != Status::Ok) {
      // The old index file is still in place; the new records go again.
      (void)TruncateFile(store.files, store.DataFileHandle, static_cast<uint64_t>(end));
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
  if (store.Index.IndexCount + static_cast<int>(cds.size()) > store.IndexCapacity) {
    err << Program << "the index is full: the catalogue in " << options.dir << " holds "
        << store.Index.IndexCount << " of " << store.IndexCapacity << " CDs, too many to add "
        << cds.size() << " (--capacity lets it grow); nothing was imported.\n";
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
