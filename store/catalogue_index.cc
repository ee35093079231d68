// The pool behind the in-memory index and the list of places that orders it (records.h).
// Removed CDs give their places back, emptied, for the next CDs added; the pool never
// shrinks during a run, but it only ever holds as many places as the index once held CDs.
#include <algorithm>
#include <new>

#include "store/records.h"

namespace discorb {

uint32_t CatalogueIndex::TakePlace() {
  if (!free_.empty()) {
    const uint32_t place = free_.back();
    free_.pop_back();
    return place;
  }
  if ((made_ >> PieceBits) == pieces_.size()) {
    pieces_.reserve(pieces_.size() + 1);  // so that the push_back below cannot fail
    pieces_.push_back(std::make_unique<PooledCd[]>(size_t{1} << PieceBits));
  }
  return made_++;
}

void CatalogueIndex::Resize(int count) {
  const auto n = static_cast<size_t>(count < 0 ? 0 : count);
  while (places_.size() > n) Remove(static_cast<int>(places_.size()));
  places_.reserve(n);
  while (places_.size() < n) places_.push_back(TakePlace());
  IndexCount = static_cast<int16_t>(n);
}

void CatalogueIndex::Reset(const std::vector<uint32_t>& positions,
                           const std::vector<int>& placement) {
  Resize(0);
  places_.resize(positions.size());
  for (int k : placement) {
    const uint32_t place = TakePlace();
    places_[static_cast<size_t>(k - 1)] = place;
    Pooled(place).position = positions[static_cast<size_t>(k - 1)];
  }
  IndexCount = static_cast<int16_t>(places_.size());
}

void CatalogueIndex::Append(IndexEntry entry, const CdCode& code, uint32_t position) {
  // Whatever needs memory comes first, so that running out of it changes nothing.
  if (places_.size() == places_.capacity()) places_.reserve(std::max<size_t>(16, 2 * places_.size()));
  const uint32_t place = TakePlace();
  PooledCd& cd = Pooled(place);
  cd.entry = std::move(entry);
  cd.code = code;
  cd.position = position;
  places_.push_back(place);
  IndexCount = static_cast<int16_t>(places_.size());
}

void CatalogueIndex::Remove(int k) {
  const auto at = static_cast<size_t>(k - 1);
  const uint32_t place = places_[at];
  // The place goes back to the free list first: should that need memory and fail, the
  // index is as it was.
  free_.push_back(place);
  Pooled(place) = PooledCd{};  // its texts go now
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
