// Optimize: writes a new data file holding exactly the CDs of the index, in index order and
// back to back, with a new index pointing at them; the old files are kept as "orb5.bak" and
// "orb5ndx.bak" and "deleted.dat" goes, since its offsets mean nothing in the new file. On
// request each CD's lyric flags are brought up to date on the way. How the files are
// replaced without ever leaving a broken catalogue is the store's (store/optimize_files.h).
#include "catalogue/catalogue.h"
#include "store/optimize_files.h"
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
  for (int i = 1; i <= store.Index.IndexCount; ++i) {
    store.ScanPosition = store.Index.Position(i);
    ReadCdRecord(store, store.DataFileHandle, store.ScanPosition);
    if (update_links) RefreshLyricFlags(c.ed);
    AppendToNewDataFile(store, run, i);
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
