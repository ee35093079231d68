// The conversion, step by step: the old index, the old data file, the new data file record
// by record in the old index's order, the new index, then the files take their names. Every
// failure writes its line and ends with status 1; only a complete upgrade says so.
//
// The old data file is opened before the new one is created, so an existing "orb5.dat" is
// never replaced when there is nothing to convert.
#include "upgrade/upgrade.h"

#include "store/records.h"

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

// The old data file, opened for reading only and closed again whatever happens.
struct OldDataFile {
  explicit OldDataFile(FileServices& file_services) : files(file_services) {}
  ~OldDataFile() {
    // The old data file is only read; a failed close cannot harm it.
    if (handle != NoFile) static_cast<void>(CloseFile(files, handle));
  }
  bool Open() {
    files.FileResult = OpenFile(files, OldDataFileName, ReadOnlyAccess, &handle);
    if (files.FileResult == Status::Ok) return true;
    handle = NoFile;
    return false;
  }
  FileServices& files;
  FileHandle handle = NoFile;
};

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
    case NewCatalogue::CommitResult::DataNotReplaced: return UpgradeMessage::CannotWriteData;
    case NewCatalogue::CommitResult::IndexNotFlushed: return UpgradeMessage::CannotWriteIndex;
    case NewCatalogue::CommitResult::IndexNotReplaced: return UpgradeMessage::CannotWriteIndex;
    case NewCatalogue::CommitResult::DeletedFileKept: return UpgradeMessage::CannotRemoveDeleted;
  }
  return UpgradeMessage::CannotWriteIndex;
}

}  // namespace

std::array<std::string, 2> UpgradeMessage::LargeCatalogue(size_t cds) {
  return {"The new catalogue holds " + std::to_string(cds) + " cds; discorb opens all of them.",
          "To let it grow further, start discorb with --capacity N (N up to 32767)."};
}

int UpgradeCatalogue(FileServices& files, Console& console) {
  WriteConsoleLine(console, UpgradeMessage::Banner);

  OldIndex index;
  if (!ReadOldIndex(files, &index)) return Fail(console, UpgradeMessage::BadIndex);

  OldDataFile old_data(files);
  if (!old_data.Open()) return Fail(console, UpgradeMessage::CannotOpenOld);

  NewCatalogue target(files);
  if (!target.CreateDataFile()) return Fail(console, UpgradeMessage::CannotCreate);

  WriteConsoleLine(console, UpgradeMessage::Upgrading);
  OldDataReader reader(files, old_data.handle);
  std::string_view problem = ConvertRecords(reader, target, index.offsets);
  if (problem.empty() && !target.WriteIndexFile(index.offsets, index.SortedByArtist)) {
    problem = UpgradeMessage::CannotWriteIndex;
  }
  if (problem.empty()) problem = CommitMessage(target.Commit());
  if (!problem.empty()) return Fail(console, problem);

  if (index.offsets.size() > DefaultIndexCapacity) {
    for (const std::string& line : UpgradeMessage::LargeCatalogue(index.offsets.size())) {
      WriteConsoleLine(console, line);
    }
  }
  WriteConsoleLine(console, UpgradeMessage::Complete);
  return Success;
}

}  // namespace discorb
