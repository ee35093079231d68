// Filling the index from the heads of its CDs' records, as loading does (and a failed
// index write's revert). The data file is read in blocks, each once and in file order, and
// every head is taken from the block it starts in while that is still in the processor's
// cache; the entries are filled straight from the bytes held.
#include <algorithm>
#include <bit>
#include <memory>
#include <string_view>
#include <vector>

#include "store/record_scan.h"
#include "store/store.h"

namespace discorb {

namespace {

// "VARIOUS ARTISTS" with room to be copied as the texts of a head in the file are.
constexpr char VariousArtistsHeld[CatalogueIndex::Filler::HeldCopy] = "VARIOUS ARTISTS";
// A head held whole (MaxHeadBytes) leaves that room after its texts.
static_assert(record_scan::MaxHeadBytes >= 2 + 255 + CatalogueIndex::Filler::HeldCopy);

// Fills the entry of `cd` from the head of its record, the bytes at `held`, of which at
// least MaxHeadBytes are held.
void FillFromHead(CatalogueIndex::Filler& fill, PlacedEntry cd, const char* held) {
  const RecordScanner::HeldHead head = RecordScanner::HeadIn(held);
  // Chosen without a jump: about one CD in six is a compilation, at no pattern.
  const char* artist = head.VariousArtists ? VariousArtistsHeld : head.Artist.data();
  const size_t artist_size = head.VariousArtists ? VariousArtistsText.size() : head.Artist.size();
  fill.FillHeld(cd.number, cd.position, {artist, artist_size}, head.Title, head.Code);
}

// The same for a head that the file cuts short (or an offset at or past its end, which
// gives an empty artist and title and the blank code), read field by field.
void FillFromReadHead(CatalogueIndex::Filler& fill, PlacedEntry cd, RecordScanner& heads) {
  const RecordHead head = heads.HeadAt(cd.position);
  fill.Fill(cd.number, cd.position, head.VariousArtists ? VariousArtistsText : head.Artist,
            head.Title, head.Code);
}

// The data file is read in blocks of this size, each once and in file order, and every
// head is taken from the block it starts in while that is still in the processor's cache.
constexpr size_t BlockBytes = 128 * 1024;

// The CDs of the index (numbered from 1, with their offsets) grouped by the block their
// offset lies in, the blocks in file order (a counting pass, so within a block in index
// order); offsets at or past `blocks` blocks come last. The group of block b is
// [(*starts)[b], (*starts)[b + 1]). Loading thousands of CDs does this for each of them
// before anything else: the loops take no more than they must.
std::unique_ptr<PlacedEntry[]> ByBlock(const std::vector<uint32_t>& positions, uint32_t blocks,
                                       std::vector<uint32_t>* starts) {
  static_assert(std::has_single_bit(BlockBytes));
  constexpr int BlockShift = std::countr_zero(BlockBytes);
  std::vector<uint32_t>& at = *starts;
  at.assign(size_t{blocks} + 2, 0);
  const size_t n = positions.size();
  const uint32_t* const offsets = positions.data();
  uint32_t* const counts = at.data() + 1;
  for (size_t i = 0; i < n; ++i) ++counts[std::min(offsets[i] >> BlockShift, blocks)];
  for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
  std::vector<uint32_t> next(at.begin(), at.end() - 1);
  uint32_t* const to = next.data();
  auto placed = std::make_unique_for_overwrite<PlacedEntry[]>(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t offset = offsets[i];
    placed[to[std::min(offset >> BlockShift, blocks)]++] = {offset, static_cast<int>(i + 1)};
  }
  return placed;
}

}  // namespace

void LoadIndexOfPositions(Store& store, const std::vector<uint32_t>& positions) {
  int64_t end = 0;
  if (SeekFile(store.files, store.DataFileHandle, 0, 2, &end) != Status::Ok || end < 0) end = 0;
  // Offsets are 32 bits: no block past those they can name is looked at.
  const auto blocks = static_cast<uint32_t>(
      (std::min<uint64_t>(static_cast<uint64_t>(end), uint64_t{UINT32_MAX} + 1) + BlockBytes - 1) / BlockBytes);
  std::vector<uint32_t> starts;
  const std::unique_ptr<PlacedEntry[]> placed = ByBlock(positions, blocks, &starts);
  store.Index.StartFill(static_cast<int>(positions.size()), positions.size() * CatalogueIndex::TypicalTextBytes);
  RecordScanner heads(store, store.DataFileHandle, BlockBytes);
  CatalogueIndex::Filler fill(store.Index);
  for (uint32_t b = 0; b <= blocks; ++b) {
    if (starts[b] == starts[b + 1]) continue;
    // A head that starts in the block may end in the next one.
    const uint64_t first = uint64_t{b} * BlockBytes;
    std::string_view held =
        b < blocks ? heads.HoldFrom(first, BlockBytes + record_scan::MaxHeadBytes) : std::string_view();
    fill.Expect(starts[b + 1] - starts[b]);
    for (uint32_t i = starts[b], end_of_block = starts[b + 1]; i < end_of_block; ++i) {
      const PlacedEntry cd = placed[i];
      const uint64_t at = cd.position - first;
      if (at + record_scan::MaxHeadBytes <= held.size()) {
        FillFromHead(fill, cd, held.data() + at);
      } else {
        // A read may move the window: the rest of the block is read the same way.
        FillFromReadHead(fill, cd, heads);
        held = {};
      }
    }
  }
}

}  // namespace discorb
