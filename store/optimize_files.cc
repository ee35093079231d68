// The rewrite of the data file, ordered so that a crash, a kill or a full disk at any moment
// leaves a whole catalogue under the names "orb5.dat" and "orb5ndx.dat":
//
//   1. "orb5.new" and "orb5ndx.new" are written, flushed, and the directory flushed;
//   2. the marker "orb5.opt" is written, flushed, and the directory flushed: from here on
//      the new files are complete and a start of discorb puts them in place;
//   3. for the data file, then the index file: the old file becomes the backup and the new
//      file takes its name (a rename over whatever stands there);
//   4. "deleted.dat" and then the marker are removed.
//
// Steps 3 and 4 are the same code for a live rewrite and for the start after an interrupted
// one; each rename is skipped once done, so they can be repeated from any point. A failure
// before step 2 just removes the new files. A failing rename in a live run is undone in
// reverse order before the marker goes, so that the catalogue is again the old one.
//
// The marker is locked while a rewrite runs: a second discorb that starts in the middle of
// step 3 (when "orb5.dat" may be missing for a moment) finds it locked and stays away. The
// new data file is locked from its creation, so the lock moves with it onto "orb5.dat".
#include "store/optimize_files.h"

#include <string>
#include <vector>

namespace discorb {

namespace {

constexpr std::string_view MarkerText = "discorb: a rewrite of orb5.dat is being put in place\r\n";

// The three names of each catalogue file during a rewrite.
struct FileSet {
  std::string_view live, backup, fresh;
};
constexpr FileSet DataFiles{DataFileName, DataBackupName, NewDataFileName};
constexpr FileSet IndexFiles{IndexFileName, IndexBackupName, NewIndexFileName};

struct Rename {
  std::string_view from, to;
};

bool Exists(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  return FindFirstFile(files, name, FileAttributes{}, &entry) == Status::Ok;
}

FileStatus DeleteIfThere(FileServices& files, std::string_view name) {
  const FileStatus status = DeleteFile(files, name);
  return status == Status::FileNotFound ? Status::Ok : status;
}

// Creates `name` holding `bytes`, flushed. With `keep`, the file stays open and locked
// (the marker); otherwise it is closed.
FileStatus WriteNewFile(FileServices& files, std::string_view name, std::string_view bytes,
                        FileHandle* keep) {
  FileHandle handle = NoFile;
  FileStatus status = CreateFile(files, name, FileAttributes{}, &handle);
  if (status != Status::Ok) return status;
  if (keep) {
    *keep = handle;
    // Where the file system has no locks the rewrite goes on unguarded, as loading does.
    (void)LockFile(files, handle);
  }
  size_t done = 0;
  status = WriteFile(files, handle, bytes.data(), bytes.size(), &done);
  if (status == Status::Ok) status = FlushFile(files, handle);
  if (!keep) {
    const FileStatus closed = CloseFile(files, handle);
    if (status == Status::Ok) status = closed;
  }
  return status;
}

// Step 3: each file set whose new file is still there is put in place. `done` collects the
// renames made, for an undo.
OptimizeResult PlaceNewFiles(FileServices& files, std::vector<Rename>* done) {
  for (const FileSet& set : {DataFiles, IndexFiles}) {
    if (!Exists(files, set.fresh)) continue;  // placed already
    if (Exists(files, set.live)) {
      if (DeleteIfThere(files, set.backup) != Status::Ok) return OptimizeResult::BackupFailed;
      if (RenameFile(files, set.live, set.backup) != Status::Ok) {
        return OptimizeResult::BackupFailed;
      }
      done->push_back({set.live, set.backup});
    }
    if (ReplaceFile(files, set.fresh, set.live) != Status::Ok) {
      return OptimizeResult::CreateFailed;
    }
    done->push_back({set.fresh, set.live});
  }
  return OptimizeResult::Done;
}

// Renames back what PlaceNewFiles did, newest first; false when one could not be undone.
bool UndoRenames(FileServices& files, const std::vector<Rename>& done) {
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    if (ReplaceFile(files, it->to, it->from) != Status::Ok) return false;
  }
  return FlushDirectoryOf(files, DataFileName) == Status::Ok;
}

// Step 4. The marker stays while "deleted.dat" cannot be removed or the renames are not
// known to be on the disk, so that the next start tries again: the deleted CDs' offsets
// point into the old data file and must not outlive it.
void RetireMarker(FileServices& files, FileHandle* marker) {
  bool finished = FlushDirectoryOf(files, DataFileName) == Status::Ok &&
                  DeleteIfThere(files, DeletedFileName) == Status::Ok &&
                  FlushDirectoryOf(files, DataFileName) == Status::Ok;
  if (finished && DeleteFile(files, OptimizeMarkerName) == Status::Ok) {
    // Should this flush fail, the next start finds the marker and finds nothing to do.
    (void)FlushDirectoryOf(files, DataFileName);
  }
  // The marker was only written; its close cannot lose anything.
  (void)CloseFile(files, *marker);
  *marker = NoFile;
}

// Removes a marker whose rewrite did not take place, before the new files go: a marker
// without its new files must never be all that is left.
void DropMarker(FileServices& files, FileHandle* marker) {
  if (*marker == NoFile) return;
  if (DeleteFile(files, OptimizeMarkerName) == Status::Ok) {
    (void)FlushDirectoryOf(files, DataFileName);
  }
  (void)CloseFile(files, *marker);
  *marker = NoFile;
}

// Records are gathered up to this size before they are written.
constexpr size_t PendingWrite = 1 << 20;

void WritePending(FileServices& files, OptimizeRun& run) {
  if (run.pending.empty() || run.write_status != Status::Ok) return;
  size_t done = 0;
  run.write_status = WriteFile(files, run.new_data, run.pending.data(), run.pending.size(), &done);
  run.pending.clear();
}

}  // namespace

FileStatus RemoveOldBackups(Store& store) {
  FileStatus status = DeleteIfThere(store.files, DataBackupName);
  if (status == Status::Ok) status = DeleteIfThere(store.files, IndexBackupName);
  return store.files.FileResult = status;
}

FileStatus BeginOptimize(Store& store, OptimizeRun& run) {
  FileServices& files = store.files;
  run = OptimizeRun{};
  FileStatus status = CreateFile(files, NewDataFileName, FileAttributes{}, &run.new_data);
  if (status != Status::Ok) {
    run.new_data = NoFile;
    return files.FileResult = status;
  }
  // The lock goes with the file when it becomes "orb5.dat"; without locks, no guard.
  (void)LockFile(files, run.new_data);
  return files.FileResult = Status::Ok;
}

void AppendToNewDataFile(Store& store, OptimizeRun& run, int k) {
  if (store.Cd.Artist.Length == 0) return AppendRecordToNewDataFile(store, run, k, {});
  AppendRecordToNewDataFile(store, run, k, EncodeCdRecord(store.Cd));
}

void AppendRecordToNewDataFile(Store& store, OptimizeRun& run, int k, std::string_view record) {
  if (run.write_status != Status::Ok) return;
  if (record.empty()) {
    run.dropped.push_back(k);
    return;
  }
  run.pending.append(record);
  run.positions.push_back(run.end);
  ++run.kept;
  run.end += static_cast<uint32_t>(record.size());
  if (run.pending.size() >= PendingWrite) WritePending(store.files, run);
}

void AbandonOptimize(Store& store, OptimizeRun& run) {
  FileServices& files = store.files;
  DropMarker(files, &run.marker);
  if (run.new_data != NoFile) {
    (void)CloseFile(files, run.new_data);  // the file is removed next
    run.new_data = NoFile;
  }
  (void)DeleteFile(files, NewDataFileName);  // gone already, or left for the next rewrite
  (void)DeleteFile(files, NewIndexFileName);
}

OptimizeResult CompleteOptimize(Store& store, OptimizeRun& run) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;

  // Steps 1 and 2: the new files complete and on the disk, then the marker.
  WritePending(files, run);
  FileStatus status = run.write_status;
  if (status == Status::Ok) status = FlushFile(files, run.new_data);
  const uint8_t scheme = static_cast<uint8_t>(store.ColourSchemeNumber & 0xFF);
  const std::string index_bytes =
      EncodeIndexBytes("orb5", scheme, index.SortedByArtist, run.positions.data(),
                       static_cast<size_t>(run.kept));
  if (status == Status::Ok) status = WriteNewFile(files, NewIndexFileName, index_bytes, nullptr);
  if (status == Status::Ok) status = FlushDirectoryOf(files, NewIndexFileName);
  if (status == Status::Ok) status = WriteNewFile(files, OptimizeMarkerName, MarkerText, &run.marker);
  if (status == Status::Ok) status = FlushDirectoryOf(files, OptimizeMarkerName);
  if (status != Status::Ok) {
    files.FileResult = status;
    AbandonOptimize(store, run);
    return OptimizeResult::WriteFailed;
  }

  // Step 3.
  std::vector<Rename> done;
  const OptimizeResult result = PlaceNewFiles(files, &done);
  if (result != OptimizeResult::Done) {
    if (UndoRenames(files, done)) {
      AbandonOptimize(store, run);
    } else {
      // Neither way through: the marker stays, and the next start puts the new files in
      // place. This run goes on with the old data file it has open.
      (void)CloseFile(files, run.marker);
      (void)CloseFile(files, run.new_data);
      run.marker = run.new_data = NoFile;
    }
    return result;
  }

  // The old data file, now the backup, is let go; the new one is open and locked.
  (void)CloseFile(files, store.DataFileHandle);  // only read during the rewrite
  store.DataFileHandle = run.new_data;
  run.new_data = NoFile;
  for (auto k = run.dropped.rbegin(); k != run.dropped.rend(); ++k) RemoveFromIndex(store, *k);
  for (int k = 1; k <= index.IndexCount; ++k) {
    index.Position(k) = run.positions[static_cast<size_t>(k - 1)];
  }
  store.IndexHeader = {'o', 'r', 'b', '5', scheme};
  RetireMarker(files, &run.marker);
  files.FileResult = Status::Ok;
  return OptimizeResult::Done;
}

RecoveryResult FinishInterruptedOptimize(Store& store) {
  if (store.ReadOnlyMode) return RecoveryResult::NothingToDo;
  FileServices& files = store.files;
  FileHandle marker = NoFile;
  const FileStatus opened = OpenFile(files, OptimizeMarkerName, OpenMode{}, &marker);
  if (opened == Status::FileNotFound) return RecoveryResult::NothingToDo;
  if (opened != Status::Ok) return RecoveryResult::Failed;
  if (LockFile(files, marker) == Status::LockViolation) {
    (void)CloseFile(files, marker);  // another discorb is in the middle of a rewrite
    return RecoveryResult::Locked;
  }
  std::vector<Rename> done;
  if (PlaceNewFiles(files, &done) != OptimizeResult::Done) {
    (void)CloseFile(files, marker);
    return RecoveryResult::Failed;
  }
  RetireMarker(files, &marker);
  return RecoveryResult::Finished;
}

void RemoveOptimizeLeftovers(Store& store) {
  for (std::string_view name : {NewDataFileName, NewIndexFileName}) {
    // A leftover that cannot be removed does no harm: the next rewrite creates it anew.
    if (Exists(store.files, name)) (void)DeleteFile(store.files, name);
  }
}

}  // namespace discorb
