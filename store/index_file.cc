// The index file is replaced whole: the new bytes go to "orb5ndx.tmp" in the same directory,
// are flushed to the disk, and the temporary file is then renamed over "orb5ndx.dat" and the
// directory flushed. A crash or a failure at any step leaves the previous index file as it
// was (and the temporary file removed); both indexes point only at flushed records.
#include "store/store.h"

namespace discorb {

namespace {

constexpr std::string_view TemporaryIndexName = "orb5ndx.tmp";

std::string EncodeIndexFile(Store& store) {
  store.IndexHeader = {'o', 'r', 'b', '5', static_cast<uint8_t>(store.ColourSchemeNumber & 0xFF)};
  int count = store.Index.IndexCount < 0 ? 0 : store.Index.IndexCount;
  if (count > IndexCapacity) count = IndexCapacity;
  auto stored = static_cast<uint16_t>(store.Index.SortedByArtist ? count : -count);
  std::string out(store.IndexHeader.begin(), store.IndexHeader.end());
  out.push_back(static_cast<char>(stored & 0xFF));
  out.push_back(static_cast<char>(stored >> 8));
  for (int k = 1; k <= count; ++k) {
    uint32_t position = store.Index.Position(k);
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<char>((position >> shift) & 0xFF));
    }
  }
  return out;
}

}  // namespace

FileStatus WriteIndexFile(Store& store) {
  FileServices& files = store.files;
  // Nothing of the catalogue is written in read-only mode.
  if (store.ReadOnlyMode) return files.FileResult = Status::AccessDenied;
  std::string bytes = EncodeIndexFile(store);

  FileStatus status = CreateFile(files, TemporaryIndexName, FileAttributes{},
                                 &store.IndexFileHandle);
  if (status != Status::Ok) {
    store.IndexFileHandle = NoFile;
    return files.FileResult = status;
  }
  size_t done = 0;
  status = WriteFile(files, store.IndexFileHandle, bytes.data(), bytes.size(), &done);
  files.BytesWritten = static_cast<uint32_t>(done);
  if (status == Status::Ok) status = FlushFile(files, store.IndexFileHandle);
  FileStatus closed = CloseFile(files, store.IndexFileHandle);
  store.IndexFileHandle = NoFile;
  if (status == Status::Ok) status = closed;
  if (status == Status::Ok) status = ReplaceFile(files, TemporaryIndexName, IndexFileName);
  if (status != Status::Ok) {
    DeleteFile(files, TemporaryIndexName);
    return files.FileResult = status;
  }
  // The new index is in place. Should the directory flush fail, a crash could at worst
  // bring back the previous index, which points at records that are still there.
  FlushDirectoryOf(files, IndexFileName);
  return files.FileResult = Status::Ok;
}

}  // namespace discorb
