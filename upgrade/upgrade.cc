// The conversion, step by step: the old index, the old data file, the catalogue's lock and a
// look at what stands under the catalogue's names, the new data file record by record in the
// old index's order, the new index, then the swap. Every failure writes its line and ends with
// status 1; only a complete upgrade says so.
//
// The old data file is opened before the new one is created, so an existing "orb5.dat" is
// never replaced when there is nothing to convert.
#include "upgrade/upgrade.h"

#include <algorithm>
#include <string>

#include "dosfiles/scoped_file.h"
#include "store/records.h"
#include "store/catalogue_lock.h"
#include "store/file_swap.h"
#include "upgrade/existing_catalogue.h"
#include "upgrade/new_catalogue.h"
#include "upgrade/old_index.h"
#include "upgrade/old_records.h"

namespace discorb {
namespace {

constexpr int Success = 0;
constexpr int Failure = 1;

int Fail(Console& console, std::string_view message) {
  WriteConsoleLine(console, message);
  return Failure;
}

// A refusal on standard error, after the program's name, in lines of at most 79 columns.
int Refuse(std::ostream& err, std::string_view text) {
  std::string line = "discorb-upgrade:";
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (line.size() + 1 + word.size() > 79) {
      err << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    at = end + 1;
  }
  err << line << "\n";
  return Failure;
}

// Names the program that holds the catalogue where the host can tell which it is.
int RefuseLocked(std::ostream& err, const CatalogueLock& lock) {
  const std::string holder = lock.Holder();
  return Refuse(err, "the catalogue in this directory is open in " +
                         (holder.empty() ? std::string("another discorb (discorb, discorb-import "
                                                       "or discorb-upgrade)")
                                         : holder) +
                         "; nothing was changed. Try again when it has ended.");
}

// "orb5.001 and orb5ndx.001", or the one of them whose file is there.
std::string KeptFileNames(const ExistingCatalogue& existing, const KeptNames& kept) {
  if (existing.data_file && existing.index_file) return kept.data + " and " + kept.index;
  return existing.data_file ? kept.data : kept.index;
}

RecoveryResult FinishSwapStoppedEarlier(FileServices& files) {
  Store store(files);  // only its files: nothing of the catalogue is read here
  return FinishInterruptedSwap(store);
}

std::string CdCount(int cds) { return std::to_string(cds) + (cds == 1 ? " CD" : " CDs"); }

// Converts every CD that the old index names, replacing each offset by the new one. A
// plain record is converted as bytes; any other is read field by field and encoded again.
// Returns the failure message, or an empty text.
std::string_view ConvertRecords(OldDataReader& reader, NewCatalogue& target,
                                std::vector<uint32_t>& offsets) {
  OldRecordReader records(reader);
  std::string plain;
  for (size_t k = 0; k < offsets.size(); ++k) {
    uint32_t& offset = offsets[k];
    if (k + 1 < offsets.size()) reader.Prefetch(offsets[k + 1]);
    plain.clear();
    bool appended = false;
    if (AppendPlainRecord(reader.HeldFrom(offset), plain)) {
      appended = target.AppendEncodedRecord(plain, &offset);
    } else {
      const CdRecord& cd = records.ReadOldCdRecord(offset);
      if (reader.Failed()) return UpgradeMessage::CannotReadOld;
      appended = target.AppendRecord(cd, &offset);
    }
    if (!appended) return UpgradeMessage::CannotWriteData;
  }
  if (!target.FinishDataFile()) return UpgradeMessage::CannotWriteData;
  return {};
}

std::string_view CommitMessage(NewCatalogue::CommitResult result) {
  switch (result) {
    case NewCatalogue::CommitResult::Done: return {};
    case NewCatalogue::CommitResult::DataNotWritten: return UpgradeMessage::CannotWriteData;
    case NewCatalogue::CommitResult::IndexNotWritten: return UpgradeMessage::CannotWriteIndex;
    case NewCatalogue::CommitResult::NotReplaced: return UpgradeMessage::CannotReplace;
    case NewCatalogue::CommitResult::DeletedFileKept: return UpgradeMessage::CannotRemoveDeleted;
  }
  return UpgradeMessage::CannotReplace;
}

}  // namespace

std::array<std::string, 2> UpgradeMessage::LargeCatalogue(size_t cds) {
  // At the most an index counts, no capacity lets it grow.
  return {"The new catalogue holds " + std::to_string(cds) + " cds; discorb opens all of them.",
          cds < static_cast<size_t>(UpgradeCapacity)
              ? "To let it grow further, start discorb with --capacity N (N up to 32767)."
              : "It holds as many cds as an index can count: it cannot grow further."};
}

int UpgradeCatalogue(FileServices& files, Console& console, const UpgradeOptions& options,
                     std::ostream& err) {
  WriteConsoleLine(console, UpgradeMessage::Banner);

  OldIndex index;
  if (!ReadOldIndex(files, &index)) return Fail(console, UpgradeMessage::BadIndex);

  // Only read, and closed again whatever happens.
  ScopedFile old_data;
  if (OpenFile(files, OldDataFileName, ReadOnlyAccess, &old_data) != Status::Ok) {
    return Fail(console, UpgradeMessage::CannotOpenOld);
  }

  // Held until the new files are in place: no discorb may open the catalogue in between.
  CatalogueLock lock(files);
  if (!lock.Take()) return RefuseLocked(err, lock);
  // A swap stopped earlier (this program or Optimize killed between its renames) is finished
  // or undone first, as a start of discorb does: only then are the files there a whole
  // catalogue, to be counted and kept under one number.
  switch (FinishSwapStoppedEarlier(files)) {
    case RecoveryResult::Locked:
      return RefuseLocked(err, lock);
    case RecoveryResult::Failed:
      return Refuse(err, "the catalogue in this directory is in the middle of an Optimize or "
                         "an upgrade that was stopped, whose files (orb5.opt) cannot be put "
                         "in place; nothing more was changed. Check the permissions of the "
                         "directory and its files.");
    case RecoveryResult::NothingToDo:
    case RecoveryResult::Finished:
    case RecoveryResult::Restored:
      break;
  }
  const ExistingCatalogue existing = LookAtExistingCatalogue(files);
  // The swap's marker names free names even when there is nothing to keep, so that an undo
  // of the swap at a later start can never mistake another file for the one it kept.
  KeptNames kept;
  if (!FreeKeptNames(files, &kept)) {
    return Refuse(err, "the catalogue in this directory cannot be kept, for the names orb5.001 "
                       "to orb5.999 are all taken; nothing was changed. Remove the older "
                       "catalogues kept there by earlier upgrades, then try again.");
  }
  if (existing.holds_cds && !options.replace) {
    return Refuse(err, "this directory already holds a catalogue of " + CdCount(existing.cds) +
                           "; nothing was changed. To replace it by the upgraded one, run "
                           "\"discorb-upgrade --replace\", which first keeps the catalogue "
                           "here as " + KeptFileNames(existing, kept) + ".");
  }

  NewCatalogue target(files);
  switch (target.CreateDataFile()) {
    case NewCatalogue::CreateResult::Created:
      break;
    case NewCatalogue::CreateResult::Locked:
      return RefuseLocked(err, lock);
    case NewCatalogue::CreateResult::Failed:
      return Fail(console, UpgradeMessage::CannotCreate);
  }

  WriteConsoleLine(console, UpgradeMessage::Upgrading);
  OldDataReader reader(files, old_data);
  std::string_view problem = ConvertRecords(reader, target, index.offsets);
  if (problem.empty() && !target.WriteIndexFile(index.offsets, index.SortedByArtist)) {
    problem = UpgradeMessage::CannotWriteIndex;
  }
  if (problem.empty()) problem = CommitMessage(target.Commit(kept, !existing.holds_cds));
  if (!problem.empty()) return Fail(console, problem);

  if (index.offsets.size() > DefaultIndexCapacity) {
    for (const std::string& line : UpgradeMessage::LargeCatalogue(index.offsets.size())) {
      WriteConsoleLine(console, line);
    }
  }
  if (existing.holds_cds) {
    WriteConsoleLine(console, "The catalogue that was here is kept as " +
                                  KeptFileNames(existing, kept) + ".");
  }
  WriteConsoleLine(console, UpgradeMessage::Complete);
  return Success;
}

}  // namespace discorb
