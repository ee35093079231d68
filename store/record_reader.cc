// A window holds the bytes from its start on and grows by reads (of doubling size, up to a
// limit) while the fields need more; a read that delivers less than asked marks the end of
// the file. Bytes before the offset being read are dropped when the window grows, so a
// window walked over the whole file holds about one read's worth at a time.
#include "store/record_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace discorb {

FileWindow::FileWindow(FileServices& files, FileHandle handle, size_t piece, size_t max_piece)
    : files_(files), handle_(handle), piece_(piece), max_piece_(max_piece) {
  failed_ = true;  // nothing read yet: the first Begin seeks
}

void FileWindow::Restart(uint64_t offset) {
  size_ = 0;
  start_ = offset;
  SeekTo(offset);
  at_end_ = failed_;
}

void FileWindow::SeekTo(uint64_t offset) {
  file_position_ = offset;
  failed_ = SeekFile(files_, handle_, static_cast<int64_t>(offset), 0, nullptr) != Status::Ok;
}

bool FileWindow::HoldWhole(uint64_t most) {
  int64_t end = 0;
  const bool sized = SeekFile(files_, handle_, 0, 2, &end) == Status::Ok;
  failed_ = true;  // the file stands at its end: the next Begin seeks
  if (!sized || end < 0 || static_cast<uint64_t>(end) > most) return false;
  const auto size = static_cast<size_t>(end);
  Restart(0);
  // One byte more than the file has, so that the read's shortfall marks the end.
  Available(0, size + 1);
  if (!failed_ && at_end_ && start_ == 0 && size_ == size) return true;
  failed_ = true;  // whatever the read delivered, the next Begin starts afresh
  return false;
}

void FileWindow::Reserve(size_t size) {
  if (size <= capacity_) return;
  // At least doubled, so that a window walked over a file is allocated about once.
  const size_t room = std::max(size, 2 * capacity_);
  auto bigger = std::make_unique_for_overwrite<char[]>(room);
  if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
  bytes_ = std::move(bigger);
  capacity_ = room;
}

void FileWindow::Begin(uint64_t offset) {
  // A gap of less than a read after the bytes held is read through rather than sought over.
  const uint64_t end = start_ + size_;
  if (failed_ || offset < start_ || offset > end + (at_end_ ? 0 : piece_)) Restart(offset);
}

size_t FileWindow::Held(uint64_t offset) const {
  const uint64_t at = offset - start_;
  return size_ > at ? size_ - static_cast<size_t>(at) : 0;
}

size_t FileWindow::Available(uint64_t offset, size_t wanted) {
  if (Held(offset) >= wanted || at_end_) return std::min(wanted, Held(offset));
  // What lies before the offset is not needed again.
  const size_t drop = static_cast<size_t>(std::min<uint64_t>(offset - start_, size_));
  if (drop > 0) std::memmove(bytes_.get(), bytes_.get() + drop, size_ - drop);
  size_ -= drop;
  start_ += drop;
  const uint64_t end = start_ + size_;
  if (file_position_ != end) SeekTo(end);
  if (failed_) at_end_ = true;
  const size_t needed = static_cast<size_t>(offset - start_) + wanted;
  while (size_ < needed && !at_end_) {
    const size_t ask = std::max(piece_, needed - size_);
    piece_ = std::min(piece_ * 2, max_piece_);
    Reserve(size_ + ask);
    size_t done = 0;
    const FileStatus read = ReadFile(files_, handle_, bytes_.get() + size_, ask, &done);
    files_.FileResult = read;
    size_ += done;
    file_position_ += done;
    if (read != Status::Ok) failed_ = true;
    if (done < ask) at_end_ = true;
  }
  return std::min(wanted, Held(offset));
}

RecordReader::RecordReader(FileServices& files, FileHandle handle, uint32_t offset,
                           size_t chunk)
    : files_(files), own_window_(std::in_place, files, handle, chunk, SIZE_MAX), window_(*own_window_),
      offset_(offset) {
  window_.Begin(offset);
}

RecordReader::RecordReader(FileServices& files, FileWindow& window, uint32_t offset)
    : files_(files), window_(window), offset_(offset) {
  window_.Begin(offset);
}

void RecordReader::ReadText(Text60& text) {
  uint8_t length = 0;
  if (Available(1) == 1) length = static_cast<uint8_t>(*window_.At(offset_ + position_++));
  size_t delivered = length == 0 ? 0 : Available(length);
  StoreText60(text, length, delivered > 0 ? window_.At(offset_ + position_) : nullptr, delivered);
  position_ += delivered;
  files_.BytesRead = static_cast<uint32_t>(delivered);
}

void RecordReader::ReadBytes(void* into, size_t count) {
  size_t delivered = Available(count);
  if (delivered > 0) std::memcpy(into, window_.At(offset_ + position_), delivered);
  position_ += delivered;
  files_.BytesRead = static_cast<uint32_t>(delivered);
}

void RecordReader::Finish() { window_.SeekTo(uint64_t{offset_} + position_); }

}  // namespace discorb
