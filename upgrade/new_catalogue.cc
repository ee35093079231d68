// Building the new catalogue under temporary names, then renaming it into place.
#include "upgrade/new_catalogue.h"

#include "store/store.h"
#include "upgrade/upgrade.h"

namespace discorb {
namespace {

// Appended records are written in blocks of about this size.
constexpr size_t WriteBlock = 64 * 1024;

bool WriteAll(FileServices& files, FileHandle handle, const std::string& bytes) {
  size_t done = 0;
  const FileStatus status = WriteFile(files, handle, bytes.data(), bytes.size(), &done);
  files.BytesWritten = static_cast<uint32_t>(done);
  return status == Status::Ok && done == bytes.size();
}

// True when `name` is absent or may be replaced: a read-only file is kept, as creating over
// it would fail.
bool Replaceable(FileServices& files, std::string_view name) {
  DirectoryEntry entry;
  const FileStatus found = FindFirstFile(files, name, FileAttributes{}, &entry);
  if (found == Status::FileNotFound) return true;
  return found == Status::Ok && !entry.Attributes.ReadOnly;
}

}  // namespace

NewCatalogue::~NewCatalogue() { Abandon(); }

// Cleaning up after a failure that has been reported already: a temporary file that cannot
// be removed is harmless (the next upgrade creates it anew, discorb never reads it), and the
// handles closed here were only written to files that are being thrown away, or only read.
void NewCatalogue::Abandon() {
  static_cast<void>(data_.Close());
  static_cast<void>(index_.Close());
  if (data_exists_) static_cast<void>(DeleteFile(files_, UpgradeDataTempName));
  if (index_exists_) static_cast<void>(DeleteFile(files_, UpgradeIndexTempName));
  data_exists_ = index_exists_ = false;
  static_cast<void>(existing_data_.Close());
}

bool NewCatalogue::CreateDataFile() {
  if (!Replaceable(files_, DataFileName) || !Replaceable(files_, IndexFileName)) return false;
  const FileStatus found = OpenFile(files_, DataFileName, ReadOnlyAccess, &existing_data_);
  if (found != Status::Ok) {
    if (found != Status::FileNotFound) return false;
  } else if (LockFile(files_, existing_data_) != Status::Ok) {
    return false;
  }
  if (CreateFile(files_, UpgradeDataTempName, FileAttributes{}, &data_) != Status::Ok) return false;
  data_exists_ = true;
  return true;
}

bool NewCatalogue::WritePending() {
  if (pending_.empty()) return true;
  if (!WriteAll(files_, data_, pending_)) return false;
  written_ += pending_.size();
  pending_.clear();
  return true;
}

bool NewCatalogue::AppendRecord(const CdRecord& cd, uint32_t* offset) {
  return AppendEncodedRecord(EncodeCdRecord(cd, true), offset);
}

bool NewCatalogue::AppendEncodedRecord(std::string_view record, uint32_t* offset) {
  *offset = static_cast<uint32_t>(written_ + pending_.size());
  pending_ += record;
  return pending_.size() < WriteBlock || WritePending();
}

// Starting the writing is only a hint: should it fail, the flush in Commit still writes
// everything and reports what goes wrong.
bool NewCatalogue::FinishDataFile() {
  if (!WritePending()) return false;
  static_cast<void>(StartFlushFile(files_, data_));
  return true;
}

bool NewCatalogue::WriteIndexFile(const std::vector<uint32_t>& offsets, bool sorted_by_artist) {
  const std::string bytes =
      EncodeIndexBytes("orb5", 2, sorted_by_artist, offsets.data(), offsets.size());

  if (CreateFile(files_, UpgradeIndexTempName, FileAttributes{}, &index_) != Status::Ok) return false;
  index_exists_ = true;
  if (!WriteAll(files_, index_, bytes)) return false;
  static_cast<void>(StartFlushFile(files_, index_));  // a hint, as for the data file
  return true;
}

// Flushes and closes one finished temporary file; false when it may not have reached the disk.
bool NewCatalogue::FlushAndClose(ScopedFile& file) {
  const bool flushed = FlushFile(files_, file) == Status::Ok;
  const bool closed = file.Close() == Status::Ok;
  return flushed && closed;
}

NewCatalogue::CommitResult NewCatalogue::Commit() {
  // Both files are flushed before either takes its name. The writing of both has been
  // started already, so the disk takes them together and the second flush finds little
  // left to wait for (on a journalling file system, its commit done by the first).
  if (!FlushAndClose(data_)) return CommitResult::DataNotReplaced;
  if (!FlushAndClose(index_)) return CommitResult::IndexNotFlushed;
  if (ReplaceFile(files_, UpgradeDataTempName, DataFileName) != Status::Ok) {
    return CommitResult::DataNotReplaced;
  }
  data_exists_ = false;
  // The offsets in the deleted-CD file belonged to the data file just replaced; left behind,
  // they would make undelete offer whatever bytes now stand there.
  const bool deleted_file_gone = RemoveDeletedFile();
  if (ReplaceFile(files_, UpgradeIndexTempName, IndexFileName) != Status::Ok) {
    // Without an index discorb rebuilds one from the new data file. Should even the old
    // index stay, it is what the message tells the user about.
    static_cast<void>(DeleteFile(files_, IndexFileName));
    static_cast<void>(FlushDirectoryOf(files_, DataFileName));
    return CommitResult::IndexNotReplaced;
  }
  index_exists_ = false;
  // Both renames are done; a failed directory flush could at worst bring back the old pair
  // after a crash, which is consistent in itself.
  static_cast<void>(FlushDirectoryOf(files_, DataFileName));
  return deleted_file_gone ? CommitResult::Done : CommitResult::DeletedFileKept;
}

bool NewCatalogue::RemoveDeletedFile() {
  const FileStatus removed = DeleteFile(files_, DeletedFileName);
  if (removed == Status::Ok || removed == Status::FileNotFound) return true;
  // Emptied, it offers nothing to undelete, which is as good as gone.
  ScopedFile file;
  if (OpenFile(files_, DeletedFileName, OpenMode{}, &file) != Status::Ok) return false;
  const bool emptied = TruncateFile(files_, file, 0) == Status::Ok &&
                       FlushFile(files_, file) == Status::Ok;
  const bool closed = file.Close() == Status::Ok;
  return emptied && closed;
}

}  // namespace discorb
