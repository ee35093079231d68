// Optimize: writes a new data file holding exactly the CDs of the index, in index order and
// back to back, with a new index pointing at them; the old files are kept as "orb5.bak" and
// "orb5ndx.bak" and "deleted.dat" goes, since its offsets mean nothing in the new file. On
// request each CD's lyric flags are brought up to date on the way. How the files are
// replaced without ever leaving a broken catalogue is the store's (store/optimize_files.h).
//
// Without the lyric flags to update, a record that encoding would give back byte for byte
// is copied as it is: one pass over the records in the order of their offsets finds where
// each ends, then each is read whole, in index order, in one read. Any other record is read
// into the current CD and encoded again.
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "store/optimize_files.h"
#include "store/record_scan.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

constexpr std::string_view BackupFailedMessage =
    "Backup not created due to error, press any key to continue.";
// Waited for like the others: gone at once, it would leave the user at the menu as if the
// rewrite had run.
constexpr std::string_view CreateFailedMessage =
    "Cannot create new data file, restoring from backup. Press any key to continue.";
constexpr std::string_view WriteFailedMessage =
    "Cannot write new data file, restoring from backup. Press any key to continue.";

void Tell(Catalogue& c, std::string_view message) {
  Beep(c.tk);
  ShowMessage(c.tk, message);
  WaitForKey(c.tk);
}

// What the first pass found of entry k's record: its size (0: no CD there) and whether its
// bytes may be copied as they are.
struct Extent {
  uint32_t size = 0;
  bool copy = false;
};

std::vector<Extent> ExtentsOfRecords(Store& store) {
  std::vector<Extent> extents(static_cast<size_t>(store.Index.IndexCount));
  RecordScanner records(store, store.DataFileHandle);
  for (int k : InOffsetOrder(store.Index)) {
    const RecordView& cd = records.HeadAndSizeAt(store.Index.Position(k));
    extents[static_cast<size_t>(k - 1)] = {cd.Artist.empty() ? 0 : static_cast<uint32_t>(cd.Size),
                                           cd.Canonical};
  }
  return extents;
}

// The record of entry k as it stands, `size` bytes; false when they cannot be read whole.
bool ReadRecordBytes(Store& store, int k, uint32_t size, std::string& bytes) {
  bytes.resize(size);
  size_t done = 0;
  return SeekFile(store.files, store.DataFileHandle, store.Index.Position(k), 0, nullptr) == Status::Ok &&
         ReadFile(store.files, store.DataFileHandle, bytes.data(), size, &done) == Status::Ok &&
         done == size;
}

void CopyRecords(Store& store, OptimizeRun& run) {
  const std::vector<Extent> extents = ExtentsOfRecords(store);
  std::string bytes;
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    const Extent& extent = extents[static_cast<size_t>(k - 1)];
    if (extent.size == 0) {
      AppendRecordToNewDataFile(store, run, k, {});
    } else if (extent.copy && ReadRecordBytes(store, k, extent.size, bytes)) {
      AppendRecordToNewDataFile(store, run, k, bytes);
    } else {
      ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
      AppendToNewDataFile(store, run, k);
    }
  }
}

}  // namespace

void OptimizeDataFile(Catalogue& c) {
  Store& store = c.store;
  const bool empty = IndexIsEmpty(store);
  const bool denied = AccessDenied(c.tk, c.store.ReadOnlyMode);
  if (empty || denied) return;
  const bool update_links = AskYesNo(c.tk, "Update links to lyric files during optimization");

  ShowMessage(c.tk, "Creating backup of database.");
  if (RemoveOldBackups(store) != Status::Ok) return Tell(c, BackupFailedMessage);
  OptimizeRun run;
  if (BeginOptimize(store, run) != Status::Ok) return Tell(c, CreateFailedMessage);

  ShowMessage(c.tk, "Optimizing database");
  if (update_links) {
    const LyricFileNames lyric_files(store.files);
    for (int i = 1; i <= store.Index.IndexCount; ++i) {
      store.ScanPosition = store.Index.Position(i);
      ReadCdRecord(store, store.DataFileHandle, store.ScanPosition);
      RefreshLyricFlags(c.ed, lyric_files);
      AppendToNewDataFile(store, run, i);
    }
  } else {
    CopyRecords(store, run);
  }

  switch (CompleteOptimize(store, run)) {
    case OptimizeResult::Done:
      return;
    case OptimizeResult::BackupFailed:
      return Tell(c, BackupFailedMessage);
    case OptimizeResult::CreateFailed:
      return Tell(c, CreateFailedMessage);
    case OptimizeResult::WriteFailed:
      return Tell(c, WriteFailedMessage);
  }
}

}  // namespace discorb
