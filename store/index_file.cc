// The index file is replaced whole: the new bytes go to "orb5ndx.tmp" in the same directory,
// are flushed to the disk, and the temporary file is then renamed over "orb5ndx.dat" and the
// directory flushed. A crash or a failure at any step leaves the previous index file as it
// was (and the temporary file removed); both indexes point only at flushed records. A failure
// also takes back what was stored for the new index only (saved_catalogue.cc).
#include "store/byte_order.h"
#include "store/store.h"

namespace discorb {

namespace {

std::string EncodeIndexFile(Store& store) {
  store.IndexHeader = {'o', 'r', 'b', '5', static_cast<uint8_t>(store.ColourSchemeNumber & 0xFF)};
  const int count = store.Index.IndexCount < 0 ? 0 : store.Index.IndexCount;
  const std::vector<uint32_t> positions = store.Index.Positions();
  return EncodeIndexBytes("orb5", store.IndexHeader[4], store.Index.SortedByArtist,
                          positions.data(), static_cast<size_t>(count));
}

}  // namespace

std::string EncodeIndexBytes(std::string_view identifier, uint8_t fifth_byte,
                             bool sorted_by_artist, const uint32_t* offsets, size_t count) {
  std::string out(identifier);
  out.reserve(out.size() + 3 + 4 * count);
  out.push_back(static_cast<char>(fifth_byte));
  const auto n = static_cast<int16_t>(count);
  PutLittleEndian(out, static_cast<uint16_t>(sorted_by_artist ? n : -n), 2);
  // The offsets are put straight into their place: an index of thousands is written often.
  const size_t at = out.size();
  out.resize(at + 4 * count);
  char* p = out.data() + at;
  for (size_t k = 0; k < count; ++k, p += 4) {
    const uint32_t offset = offsets[k];
    p[0] = static_cast<char>(offset & 0xFF);
    p[1] = static_cast<char>(offset >> 8 & 0xFF);
    p[2] = static_cast<char>(offset >> 16 & 0xFF);
    p[3] = static_cast<char>(offset >> 24 & 0xFF);
  }
  return out;
}

FileStatus WriteIndexFile(Store& store) {
  FileServices& files = store.files;
  // Nothing of the catalogue is written in read-only mode.
  if (store.ReadOnlyMode) return files.FileResult = Status::AccessDenied;
  std::string bytes = EncodeIndexFile(store);

  FileStatus status = CreateFile(files, TemporaryIndexName, FileAttributes{},
                                 &store.IndexFileHandle);
  if (status == Status::Ok) {
    size_t done = 0;
    status = WriteFile(files, store.IndexFileHandle, bytes.data(), bytes.size(), &done);
    files.BytesWritten = static_cast<uint32_t>(done);
    if (status == Status::Ok) status = FlushFile(files, store.IndexFileHandle);
    const FileStatus closed = store.IndexFileHandle.Close();
    if (status == Status::Ok) status = closed;
    if (status == Status::Ok) status = ReplaceFile(files, TemporaryIndexName, IndexFileName);
  }
  if (status != Status::Ok) {
    // A temporary file left behind is harmless: nothing reads it, the next write replaces
    // it (and the next start removes it). The status that counts is the one that stopped
    // the write.
    static_cast<void>(DeleteFile(files, TemporaryIndexName));
    RevertToSavedCatalogue(store);
    return files.FileResult = status;
  }
  // The new index is in place. Should the directory flush fail, a crash could at worst
  // bring back the previous index, which points at records that are still there.
  static_cast<void>(FlushDirectoryOf(files, IndexFileName));
  RecordSavedCatalogue(store);
  return files.FileResult = Status::Ok;
}

}  // namespace discorb
