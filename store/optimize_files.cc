// Optimize's rewrite of the data file: the new data file is filled beside the old one, one
// CD after the other in index order, then the new index is written beside the old index, and
// the guarded swap (file_swap.h) puts both in place with the old files as the backups
// "orb5.bak" and "orb5ndx.bak". A crash, a kill or a full disk at any moment leaves a whole
// catalogue under "orb5.dat" and "orb5ndx.dat": the old one before the swap's marker is on
// the disk, the new one after it.
//
// The new data file is locked from its creation, so the lock on the open data file moves
// with it onto "orb5.dat"; the catalogue's lock on the directory is held throughout.
#include "store/optimize_files.h"

#include <string>
#include <utility>

#include "store/file_swap.h"

namespace discorb {

namespace {

FileStatus DeleteIfThere(FileServices& files, std::string_view name) {
  const FileStatus status = DeleteFile(files, name);
  return status == Status::FileNotFound ? Status::Ok : status;
}

// Creates `name` holding `bytes`, flushed and closed.
FileStatus WriteNewFile(FileServices& files, std::string_view name, std::string_view bytes) {
  ScopedFile file;
  FileStatus status = CreateFile(files, name, FileAttributes{}, &file);
  if (status != Status::Ok) return status;
  size_t done = 0;
  status = WriteFile(files, file, bytes.data(), bytes.size(), &done);
  if (status == Status::Ok) status = FlushFile(files, file);
  const FileStatus closed = file.Close();
  return status == Status::Ok ? closed : status;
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
  if (status != Status::Ok) return files.FileResult = status;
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
  (void)run.new_data.Close();  // the file is removed next
  RemoveNewFiles(store.files);
}

OptimizeResult CompleteOptimize(Store& store, OptimizeRun& run) {
  FileServices& files = store.files;
  CatalogueIndex& index = store.Index;

  // The new files complete and on the disk before the swap records its intent.
  WritePending(files, run);
  FileStatus status = run.write_status;
  if (status == Status::Ok) status = FlushFile(files, run.new_data);
  const uint8_t scheme = static_cast<uint8_t>(store.ColourSchemeNumber & 0xFF);
  const std::string index_bytes =
      EncodeIndexBytes("orb5", scheme, index.SortedByArtist, run.positions.data(),
                       static_cast<size_t>(run.kept));
  if (status == Status::Ok) status = WriteNewFile(files, NewIndexFileName, index_bytes);
  if (status != Status::Ok) {
    files.FileResult = status;
    AbandonOptimize(store, run);
    return OptimizeResult::WriteFailed;
  }

  const SwapResult swapped = SwapInNewFiles(files, OptimizeBackups());
  if (swapped != SwapResult::Done && swapped != SwapResult::DeletedFileKept) {
    // The swap has removed the new files, or left them for the next start to put in place
    // when it could not undo a rename; this run goes on with the old data file it has open.
    (void)run.new_data.Close();
    if (swapped == SwapResult::KeepFailed) return OptimizeResult::BackupFailed;
    return swapped == SwapResult::PlaceFailed ? OptimizeResult::CreateFailed
                                              : OptimizeResult::WriteFailed;
  }

  // The old data file, now the backup, is let go; the new one is open and locked.
  // (The old one was only read during the rewrite.)
  store.DataFileHandle = std::move(run.new_data);
  for (auto k = run.dropped.rbegin(); k != run.dropped.rend(); ++k) RemoveFromIndex(store, *k);
  for (int k = 1; k <= index.IndexCount; ++k) {
    index.Position(k) = run.positions[static_cast<size_t>(k - 1)];
  }
  store.IndexHeader = {'o', 'r', 'b', '5', scheme};
  RecordSavedCatalogue(store);
  files.FileResult = Status::Ok;
  return OptimizeResult::Done;
}

}  // namespace discorb
