// Undelete: walks "deleted.dat" from its start and offers each deleted CD that is not in the
// index again, showing its heading and first ten tracks; every CD the user takes back is
// added to the index, which is then sorted and written. The file itself is only read, so a
// CD brought back keeps its entry and is skipped later because its offset is in the index.
// When the program is told to end (SIGTERM, SIGHUP) during the walk, the CDs taken back so
// far are written as at the walk's end.
#include <unordered_set>

#include "catalogue/catalogue.h"
#include "store/deleted_reader.h"
#include "toolkit/field_editors.h"
#include "toolkit/messages.h"

namespace discorb {

namespace {

// The offsets in the index, looked up once for each entry of "deleted.dat".
std::unordered_set<uint32_t> PositionsInIndex(const Store& store) {
  const std::vector<uint32_t> positions = store.Index.Positions();
  return {positions.begin(), positions.end()};
}

// Shows the deleted CD at ScanPosition and asks for it; true when it was taken back. An
// offset at which the data file holds no CD (a damaged "deleted.dat") is not offered.
bool OfferDeletedCd(Catalogue& c) {
  Store& store = c.store;
  ReadCdRecord(store, store.DataFileHandle, store.ScanPosition);
  if (store.Cd.Artist.Length == 0) return false;
  ClearWorkArea(c.tk);
  ShowCdHeading(c.ed);
  ShowTrackPage(c.ed, 1, false);
  if (!AskYesNo(c.tk, "Undelete")) return false;
  // Out of memory, AddToIndex tells the user and the CD stays deleted.
  AddToIndex(store, store.ScanPosition);
  return true;
}

void WriteUndeletedIndex(Catalogue& c) {
  Store& store = c.store;
  ShowMessage(c.tk, "Please wait, sorting index ...");
  SortIndex(store, store.Index.SortedByArtist);
  // A failed write leaves the old index file, and takes the CDs back out of the index in
  // memory (WriteIndexFile); the user is told.
  ReportFileError(c.tk, WriteIndexFile(store), IndexFileName);
}

}  // namespace

void UndeleteCds(Catalogue& c) {
  Store& store = c.store;
  bool undeleted = false;
  const bool full = IndexIsFull(store);
  const bool denied = AccessDenied(c.tk, c.store.ReadOnlyMode);
  if (full || denied) return;

  if (OpenDeletedFile(store) == Status::Ok) {
    std::unordered_set<uint32_t> in_index = PositionsInIndex(store);
    try {
      while (ReadDeletedPosition(store)) {
        if (in_index.contains(store.ScanPosition)) continue;
        if (IndexIsFull(store)) break;  // it says so; the walk ends
        const int before = store.Index.IndexCount;
        if (OfferDeletedCd(c)) undeleted = true;
        // Taken back (and not lost for want of memory): later entries for it are passed over.
        if (store.Index.IndexCount > before) in_index.insert(store.ScanPosition);
      }
    } catch (const TerminationRequested&) {
      CloseDeletedFile(store);
      if (undeleted) WriteUndeletedIndex(c);
      throw;
    }
    CloseDeletedFile(store);
  }

  if (undeleted) {
    WriteUndeletedIndex(c);
  } else {
    Beep(c.tk);
    ShowMessage(c.tk, "No cds to undelete, press any key to continue.");
    WaitForKey(c.tk);
  }
}

}  // namespace discorb
