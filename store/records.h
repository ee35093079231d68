// The in-memory records of the catalogue: the current CD with its tracks, the index (each
// CD's entry, code and offset kept together) and the search matches. The index and the
// matches hold exactly the CDs loaded, so their memory follows the catalogue's size; how
// many CDs the index may take is the store's capacity (store.h). The byte layout of the
// files they come from is described in store/FORMAT.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/text60.h"

namespace discorb {

constexpr int MaxTracks = 99;
// The capacity of an index unless the user asks for more: what the previous program could
// read, so a catalogue kept at this size stays readable by it.
constexpr int DefaultIndexCapacity = 75;
// The most an index file can hold: its count is a signed 16-bit number.
constexpr int LargestIndexCapacity = 32767;
constexpr int CommentLines = 5;

using CdCode = std::array<char, 6>;  // blank padded on the right; six blanks: no code
constexpr CdCode BlankCode{' ', ' ', ' ', ' ', ' ', ' '};

struct TrackRecord {
  int16_t Length = 0;  // seconds, 0 = no time entered
  Text60 Title;        // Length 0 marks a free slot
  Text60 Artist;       // only on a various-artists CD
  bool HasLyrics = false;
};

struct CdRecord {
  bool VariousArtists = false;
  Text60 Artist;
  Text60 Title;
  CdCode Code = BlankCode;
  std::array<TrackRecord, MaxTracks> Tracks;
  std::array<Text60, CommentLines> Comment;

  // Tracks and comment lines are numbered from 1.
  TrackRecord& Track(int n) { return Tracks[static_cast<size_t>(n - 1)]; }
  const TrackRecord& Track(int n) const { return Tracks[static_cast<size_t>(n - 1)]; }
  Text60& CommentLine(int n) { return Comment[static_cast<size_t>(n - 1)]; }
  const Text60& CommentLine(int n) const { return Comment[static_cast<size_t>(n - 1)]; }
};

// An index entry's strings are exact-length copies; "VARIOUS ARTISTS" stands for the artist
// of a compilation. Both empty: a free slot.
struct IndexEntry {
  std::string Artist;
  std::string Title;
};

inline constexpr std::string_view VariousArtistsText = "VARIOUS ARTISTS";

// The in-memory index. Index number k (1..IndexCount) names one CD: its entry, its code and
// the offset of its record, which every reordering, insertion and removal keeps together.
//
// The CDs themselves stay where they were put, in a pool that grows by small pieces with
// the CDs loaded and reuses the places of CDs removed; the index order is a list of their
// places. Re-sorting the index rearranges that list and removing a CD closes a gap in it,
// whatever the size of the CDs' texts; a reference to a CD stays good while the CD is in the
// index.
class CatalogueIndex {
 public:
  int16_t IndexCount = 0;  // kept by the operations below; not to be set directly
  bool SortedByArtist = true;
  bool IndexChanged = false;

  IndexEntry& Entry(int k) { return CdAt(k).entry; }
  const IndexEntry& Entry(int k) const { return CdAt(k).entry; }
  CdCode& Code(int k) { return CdAt(k).code; }
  const CdCode& Code(int k) const { return CdAt(k).code; }
  uint32_t& Position(int k) { return CdAt(k).position; }
  uint32_t Position(int k) const { return CdAt(k).position; }

  // `count` entries: those kept, and new ones empty, with the blank code and offset 0.
  void Resize(int count);
  // An index of these offsets (in index order), every entry empty with the blank code; the
  // CDs are put in the pool in the order `placement` names them (each index number once),
  // so that filling them in that order writes memory in sequence.
  void Reset(const std::vector<uint32_t>& positions, const std::vector<int>& placement);
  // Adds a CD as entry IndexCount + 1. Out of memory (std::bad_alloc) the index is as it was.
  void Append(IndexEntry entry, const CdCode& code, uint32_t position);
  // Removes entry k; the later entries move down by one.
  void Remove(int k);
  // Puts the entries in a new order: new entry i is old entry order[i - 1] (each index number
  // once).
  void Reorder(const std::vector<int>& order);
  // The offsets of entries 1..IndexCount.
  std::vector<uint32_t> Positions() const;

 private:
  struct PooledCd {
    IndexEntry entry;
    CdCode code = BlankCode;
    uint32_t position = 0;
  };
  static constexpr uint32_t PieceBits = 8;  // the pool grows by 256 CDs at a time
  PooledCd& Pooled(uint32_t place) { return pieces_[place >> PieceBits][place & ((1u << PieceBits) - 1)]; }
  const PooledCd& Pooled(uint32_t place) const {
    return pieces_[place >> PieceBits][place & ((1u << PieceBits) - 1)];
  }
  PooledCd& CdAt(int k) { return Pooled(places_[static_cast<size_t>(k - 1)]); }
  const PooledCd& CdAt(int k) const { return Pooled(places_[static_cast<size_t>(k - 1)]); }
  // A free place in the pool, growing it when there is none.
  uint32_t TakePlace();

  std::vector<std::unique_ptr<PooledCd[]>> pieces_;
  std::vector<uint32_t> places_;  // the place of entry k at k - 1
  std::vector<uint32_t> free_;    // places given up by removed CDs
  uint32_t made_ = 0;             // places the pool has
};

// Index numbers of the CDs found by the last search, from position 1.
struct MatchList {
  std::vector<int16_t> Items;  // MatchCount of them
  int16_t MatchCount = 0;
  int16_t& At(int j) { return Items[static_cast<size_t>(j - 1)]; }
  int16_t At(int j) const { return Items[static_cast<size_t>(j - 1)]; }
  void Clear() {
    Items.clear();
    MatchCount = 0;
  }
  void Add(int k) {
    Items.push_back(static_cast<int16_t>(k));
    MatchCount = static_cast<int16_t>(Items.size());
  }
};

}  // namespace discorb
