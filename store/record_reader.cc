// The buffer holds the bytes from the record's offset on; it grows by chunks (doubling)
// while the fields need more, and a read that delivers less than asked marks the end of the
// file. The results of the last read are recorded in FileResult and BytesRead.
#include "store/record_reader.h"

#include <algorithm>
#include <cstring>

namespace discorb {

RecordReader::RecordReader(FileServices& files, FileHandle handle, uint32_t offset,
                           size_t chunk)
    : files_(files), handle_(handle), offset_(offset), chunk_(chunk) {
  if (SeekFile(files_, handle_, offset_, 0, nullptr) != Status::Ok) at_end_ = true;
}

size_t RecordReader::Available(size_t wanted) {
  while (buffer_.size() - position_ < wanted && !at_end_) {
    size_t have = buffer_.size();
    size_t ask = std::max(chunk_, wanted - (have - position_));
    chunk_ *= 2;
    buffer_.resize(have + ask);
    size_t done = 0;
    files_.FileResult = ReadFile(files_, handle_, buffer_.data() + have, ask, &done);
    buffer_.resize(have + done);
    if (done < ask) at_end_ = true;
  }
  return std::min(wanted, buffer_.size() - position_);
}

void RecordReader::ReadText(Text60& text) {
  uint8_t length = 0;
  if (Available(1) == 1) length = static_cast<uint8_t>(buffer_[position_++]);
  size_t delivered = length == 0 ? 0 : Available(length);
  StoreText60(text, length, buffer_.data() + position_, delivered);
  position_ += delivered;
  files_.BytesRead = static_cast<uint32_t>(delivered);
}

void RecordReader::ReadBytes(void* into, size_t count) {
  size_t delivered = Available(count);
  if (delivered > 0) std::memcpy(into, buffer_.data() + position_, delivered);
  position_ += delivered;
  files_.BytesRead = static_cast<uint32_t>(delivered);
}

void RecordReader::Finish() {
  // A seek to a position inside the file, on the handle the reads have just used, fails
  // only when the handle itself is bad, and then every later operation on it fails too.
  static_cast<void>(SeekFile(files_, handle_,
                             static_cast<int64_t>(offset_) + static_cast<int64_t>(position_), 0,
                             nullptr));
}

}  // namespace discorb
