// The in-memory records of the catalogue: the current CD with its tracks, the index (three
// parallel lists that always move together) and the search matches. The index and the
// matches hold exactly the CDs loaded, so their memory follows the catalogue's size; how
// many CDs the index may take is the store's capacity (store.h). The byte layout of the
// files they come from is described in store/FORMAT.md.
#pragma once

#include <array>
#include <cstdint>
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

struct CatalogueIndex {
  // Entry k - 1 of each list belongs to index number k; each list holds IndexCount entries
  // (Resize, AddToIndex and RemoveFromIndex keep them so).
  std::vector<IndexEntry> Entries;
  std::vector<CdCode> Codes;
  std::vector<uint32_t> Positions;
  int16_t IndexCount = 0;
  bool SortedByArtist = true;
  bool IndexChanged = false;

  // Index numbers run from 1 to IndexCount.
  IndexEntry& Entry(int k) { return Entries[static_cast<size_t>(k - 1)]; }
  const IndexEntry& Entry(int k) const { return Entries[static_cast<size_t>(k - 1)]; }
  CdCode& Code(int k) { return Codes[static_cast<size_t>(k - 1)]; }
  const CdCode& Code(int k) const { return Codes[static_cast<size_t>(k - 1)]; }
  uint32_t& Position(int k) { return Positions[static_cast<size_t>(k - 1)]; }
  uint32_t Position(int k) const { return Positions[static_cast<size_t>(k - 1)]; }

  // `count` entries: those kept, and new ones empty, with the blank code and offset 0.
  void Resize(int count) {
    const auto n = static_cast<size_t>(count < 0 ? 0 : count);
    Entries.resize(n);
    Codes.resize(n, BlankCode);
    Positions.resize(n, 0);
    IndexCount = static_cast<int16_t>(n);
  }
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
