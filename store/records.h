// The in-memory records of the catalogue: the current CD with its tracks, the index of at
// most 75 CDs (three parallel arrays that always move together) and the search matches.
// The byte layout of the files they come from is described in store/FORMAT.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "store/text60.h"

namespace discorb {

constexpr int MaxTracks = 99;
constexpr int IndexCapacity = 75;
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
  std::array<IndexEntry, IndexCapacity> Entries;
  std::array<CdCode, IndexCapacity> Codes;
  std::array<uint32_t, IndexCapacity> Positions{};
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
};

// Index numbers of the CDs found by the last search, from position 1.
struct MatchList {
  std::array<int16_t, IndexCapacity> Items{};
  int16_t MatchCount = 0;
  int16_t& At(int j) { return Items[static_cast<size_t>(j - 1)]; }
  int16_t At(int j) const { return Items[static_cast<size_t>(j - 1)]; }
};

}  // namespace discorb
