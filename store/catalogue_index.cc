// The pool behind the in-memory index, the list of places that orders it, and the one buffer
// that holds the texts of its entries (records.h). Removed CDs give their places back,
// emptied, for the next CDs added; the pool never shrinks during a run, but it only ever
// holds as many places as the index once held CDs. The texts' buffer is let go of whenever
// the index is emptied, and when it has to grow it keeps only the texts still in use, so it
// stays within about twice what the entries' texts take.
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "store/records.h"

namespace discorb {

namespace {

// An empty entry's texts as ArtistThenTitle gives them: the 0 byte between its two empty
// texts, and the bytes that may be read after it.
constexpr char EmptyTexts[1 + CatalogueIndex::ReadableBeyond] = {};

std::string_view Cut(std::string_view text) { return text.substr(0, Text60Capacity); }

}  // namespace

// The texts an entry is to get, copied aside when they lie in the index's own buffer, which
// a growing buffer would move away from under them.
struct CatalogueIndex::NewTexts {
  NewTexts(const CatalogueIndex& index, std::string_view a, std::string_view t)
      : artist(Cut(a)), title(Cut(t)) {
    if (index.OwnText(artist) || index.OwnText(title)) {
      std::memcpy(copy, artist.data(), artist.size());
      std::memcpy(copy + artist.size(), title.data(), title.size());
      artist = std::string_view(copy, artist.size());
      title = std::string_view(copy + artist.size(), title.size());
    }
  }
  size_t Bytes() const { return artist.empty() && title.empty() ? 0 : artist.size() + 1 + title.size(); }
  std::string_view artist, title;
  char copy[2 * Text60Capacity];
};

bool CatalogueIndex::OwnText(std::string_view text) const {
  const std::less<const char*> before;
  const char* start = texts_.get();
  return !text.empty() && start != nullptr && !before(text.data(), start) &&
         before(text.data(), start + texts_capacity_ + ReadableBeyond);
}

const IndexEntry CatalogueIndex::Entry(int k) const {
  const PooledCd& cd = CdAt(k);
  if (!cd.HasTexts()) return {};
  const char* artist = texts_.get() + cd.texts;
  return {{artist, cd.artist_length}, {artist + cd.artist_length + 1, cd.title_length}};
}

std::string_view CatalogueIndex::ArtistThenTitle(int k) const {
  const PooledCd& cd = CdAt(k);
  if (!cd.HasTexts()) return {EmptyTexts, 1};
  return {texts_.get() + cd.texts, cd.TextBytes()};
}

void CatalogueIndex::RoomForTexts(size_t more) {
  if (texts_used_ + more <= texts_capacity_) return;
  const size_t live = texts_used_ - texts_dropped_;
  const size_t capacity = 2 * (live + more);
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity + ReadableBeyond);
  // Nothing can fail from here on.
  size_t used = 0;
  if (texts_dropped_ == 0) {
    if (texts_used_ > 0) std::memcpy(bigger.get(), texts_.get(), texts_used_);
    used = texts_used_;
  } else {
    for (uint32_t place : places_) {
      PooledCd& cd = Pooled(place);
      if (!cd.HasTexts()) continue;
      std::memcpy(bigger.get() + used, texts_.get() + cd.texts, cd.TextBytes());
      cd.texts = static_cast<uint32_t>(used);
      used += cd.TextBytes();
    }
  }
  std::memset(bigger.get() + used, 0, ReadableBeyond);
  texts_ = std::move(bigger);
  texts_capacity_ = capacity;
  texts_used_ = used;
  texts_dropped_ = 0;
}

void CatalogueIndex::PutTexts(PooledCd& cd, const NewTexts& texts) { PutTexts(cd, texts.artist, texts.title); }

void CatalogueIndex::PutTexts(PooledCd& cd, std::string_view artist, std::string_view title) {
  cd.artist_length = static_cast<uint8_t>(artist.size());
  cd.title_length = static_cast<uint8_t>(title.size());
  if (!cd.HasTexts()) return;
  CopyTexts(texts_.get() + texts_used_, artist, title);
  cd.texts = static_cast<uint32_t>(texts_used_);
  texts_used_ += cd.TextBytes();
}

void CatalogueIndex::DropTexts(PooledCd& cd) {
  if (cd.HasTexts()) texts_dropped_ += cd.TextBytes();
  cd.artist_length = 0;
  cd.title_length = 0;
}

void CatalogueIndex::ForgetTexts() {
  texts_.reset();
  texts_used_ = 0;
  texts_capacity_ = 0;
  texts_dropped_ = 0;
}

void CatalogueIndex::SetEntry(int k, std::string_view artist, std::string_view title) {
  const NewTexts texts(*this, artist, title);
  RoomForTexts(texts.Bytes());
  PooledCd& cd = CdAt(k);
  DropTexts(cd);
  PutTexts(cd, texts);
}

uint32_t CatalogueIndex::TakePlace() {
  if (!free_.empty()) {
    const uint32_t place = free_.back();
    free_.pop_back();
    return place;
  }
  if ((made_ >> PieceBits) == pieces_.size()) GrowPool(1, 0);
  return made_++;
}

void CatalogueIndex::GrowPool(size_t count, size_t empty_from) {
  const size_t piece = size_t{1} << PieceBits;
  while (pieces_.size() * piece < made_ + count) {
    pieces_.reserve(pieces_.size() + 1);  // so that the push_back below cannot fail
    auto made = std::make_unique_for_overwrite<PooledCd[]>(piece);
    const size_t first = pieces_.size() * piece;
    const size_t empty = std::clamp(empty_from, first, first + piece) - first;
    std::fill(made.get() + empty, made.get() + piece, EmptyCd);
    pieces_.push_back(std::move(made));
  }
}

void CatalogueIndex::Resize(int count) {
  const auto n = static_cast<size_t>(count < 0 ? 0 : count);
  while (places_.size() > n) Remove(static_cast<int>(places_.size()));
  if (n == 0) ForgetTexts();
  places_.reserve(n);
  while (places_.size() < n) places_.push_back(TakePlace());
  IndexCount = static_cast<int16_t>(n);
}

void CatalogueIndex::StartFill(int count, size_t text_bytes) {
  Resize(0);  // every place of the pool is free and empty now
  RoomForTexts(text_bytes);
  const auto n = static_cast<size_t>(count < 0 ? 0 : count);
  // The pool is handed out afresh from its first place, in the order of filling; the
  // places after the n filled stay empty.
  free_.clear();
  made_ = 0;
  GrowPool(n, n);
  places_.resize(n);
  IndexCount = static_cast<int16_t>(n);
}

void CatalogueIndex::Append(std::string_view artist, std::string_view title, const CdCode& code,
                            uint32_t position) {
  // Whatever needs memory comes first, so that running out of it changes nothing.
  const NewTexts texts(*this, artist, title);
  RoomForTexts(texts.Bytes());
  if (places_.size() == places_.capacity()) places_.reserve(std::max<size_t>(16, 2 * places_.size()));
  const uint32_t place = TakePlace();
  PooledCd& cd = Pooled(place);
  PutTexts(cd, texts);
  cd.code = code;
  cd.position = position;
  places_.push_back(place);
  IndexCount = static_cast<int16_t>(places_.size());
}

void CatalogueIndex::ReserveAppends(size_t count, size_t text_bytes) {
  RoomForTexts(text_bytes);
  places_.reserve(places_.size() + count);
  // New places come from the end of the pool; places given up by removed CDs are left for
  // Append. Those not taken stay empty.
  GrowPool(count, 0);
}

bool CatalogueIndex::AppendReserved(std::string_view artist, std::string_view title,
                                    const CdCode& code, uint32_t position) {
  if (places_.size() == places_.capacity() || made_ == pieces_.size() << PieceBits ||
      texts_used_ + artist.size() + 1 + title.size() > texts_capacity_) {
    return false;
  }
  const uint32_t place = made_++;
  PooledCd& cd = Pooled(place);
  PutTexts(cd, artist, title);
  cd.code = code;
  cd.position = position;
  places_.push_back(place);
  IndexCount = static_cast<int16_t>(places_.size());
  return true;
}

void CatalogueIndex::Remove(int k) {
  const auto at = static_cast<size_t>(k - 1);
  const uint32_t place = places_[at];
  // The place goes back to the free list first: should that need memory and fail, the
  // index is as it was.
  free_.push_back(place);
  PooledCd& cd = Pooled(place);
  DropTexts(cd);
  cd = EmptyCd;
  places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(at));
  IndexCount = static_cast<int16_t>(places_.size());
}

void CatalogueIndex::Reorder(const std::vector<int>& order) {
  std::vector<uint32_t> reordered(order.size());
  for (size_t i = 0; i < order.size(); ++i) reordered[i] = places_[static_cast<size_t>(order[i] - 1)];
  places_ = std::move(reordered);
}

std::vector<uint32_t> CatalogueIndex::Positions() const {
  std::vector<uint32_t> positions(places_.size());
  for (size_t i = 0; i < places_.size(); ++i) positions[i] = Pooled(places_[i]).position;
  return positions;
}

}  // namespace discorb
