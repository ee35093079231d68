// The in-memory records of the catalogue: the current CD with its tracks, the index (each
// CD's entry, code and offset kept together) and the search matches. The index and the
// matches hold exactly the CDs loaded, so their memory follows the catalogue's size; how
// many CDs the index may take is the store's capacity (store.h). The byte layout of the
// files they come from is described in store/FORMAT.md.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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

// An index entry: a CD's artist and title as the index shows them, at most 60 characters
// each; "VARIOUS ARTISTS" stands for the artist of a compilation. Both empty: a free slot.
// The texts belong to the index and stay valid until the index is next changed.
struct IndexEntry {
  std::string_view Artist;
  std::string_view Title;
};

inline constexpr std::string_view VariousArtistsText = "VARIOUS ARTISTS";

// The in-memory index. Index number k (1..IndexCount) names one CD: its entry, its code and
// the offset of its record, which every reordering, insertion and removal keeps together.
//
// The CDs themselves stay where they were put, in a pool that grows by small pieces with
// the CDs loaded and reuses the places of CDs removed; the index order is a list of their
// places. Re-sorting the index rearranges that list and removing a CD closes a gap in it.
// A reference to a CD's code or offset stays good while the CD is in the index.
//
// The texts of all entries lie back to back in one buffer (each CD's artist, a 0 byte, its
// title), not in a string each: loading thousands of CDs then costs a copy of their bytes,
// not an allocation for each text, and a sort reads the keys of neighbouring CDs from
// neighbouring memory. A changed or removed entry leaves its old texts behind as garbage,
// which goes when the buffer next has to grow.
class CatalogueIndex {
 public:
  int16_t IndexCount = 0;  // kept by the operations below; not to be set directly
  bool SortedByArtist = true;
  bool IndexChanged = false;

  // (const, so that nothing assigns to a copy thinking it changes the index)
  const IndexEntry Entry(int k) const;
  // Gives entry k these texts (each cut to 60 characters; they may be views of the index's
  // own texts). Out of memory (std::bad_alloc) the entry is as it was.
  void SetEntry(int k, std::string_view artist, std::string_view title);
  // Entry k's texts as they are kept: the artist, a 0 byte, the title. At least
  // ReadableBeyond bytes after it may be read (their values mean nothing), so that a sort
  // can take a key eight bytes at a time.
  std::string_view ArtistThenTitle(int k) const;
  static constexpr size_t ReadableBeyond = 8;
  // About what an entry's artist and title take, so that the texts of a catalogue being
  // loaded or rebuilt are seldom moved to a larger buffer.
  static constexpr size_t TypicalTextBytes = 40;
  CdCode& Code(int k) { return CdAt(k).code; }
  const CdCode& Code(int k) const { return CdAt(k).code; }
  uint32_t& Position(int k) { return CdAt(k).position; }
  uint32_t Position(int k) const { return CdAt(k).position; }

  // `count` entries: those kept, and new ones empty, with the blank code and offset 0.
  void Resize(int count);
  // An index of `count` entries, each to be filled once by a Filler before the index is
  // used. The CDs are put in the pool in the order they are filled, so that filling
  // thousands writes memory in sequence. `text_bytes` is about what their texts will take.
  void StartFill(int count, size_t text_bytes);
  class Filler;
  // Adds a CD as entry IndexCount + 1. Out of memory (std::bad_alloc) the index is as it was.
  void Append(std::string_view artist, std::string_view title, const CdCode& code,
              uint32_t position);
  // Room for `count` more entries and `text_bytes` more bytes of their texts, made at once
  // for AppendReserved. Out of memory (std::bad_alloc) the entries are as they were.
  void ReserveAppends(size_t count, size_t text_bytes);
  // Adds a CD as entry IndexCount + 1, as Append does, in the room ReserveAppends made: its
  // texts are at most 60 characters each and none of them the index's own. False, with
  // nothing added, when there is no room left.
  bool AppendReserved(std::string_view artist, std::string_view title, const CdCode& code,
                      uint32_t position);
  // Removes entry k; the later entries move down by one.
  void Remove(int k);
  // Puts the entries in a new order: new entry i is old entry order[i - 1] (each index number
  // once).
  void Reorder(const std::vector<int>& order);
  // The offsets of entries 1..IndexCount.
  std::vector<uint32_t> Positions() const;

 private:
  // Plain data, so that the pool can be made without setting each CD first when loading
  // fills every one of them straight away; a free place holds EmptyCd.
  struct PooledCd {
    uint32_t position;
    uint32_t texts;  // where its artist starts in texts_; its title follows the 0 byte
    uint8_t artist_length;
    uint8_t title_length;
    CdCode code;
    // An entry with both texts empty keeps no bytes.
    bool HasTexts() const { return artist_length != 0 || title_length != 0; }
    size_t TextBytes() const { return size_t{artist_length} + 1 + title_length; }
  };
  static constexpr PooledCd EmptyCd{0, 0, 0, 0, BlankCode};
  // Room for `count` more places in the pool, a piece at a time; the new places are set to
  // EmptyCd from `empty_from` on (those before it are about to be filled).
  void GrowPool(size_t count, size_t empty_from);
  struct NewTexts;
  static constexpr uint32_t PieceBits = 8;  // the pool grows by 256 CDs at a time
  PooledCd& Pooled(uint32_t place) { return pieces_[place >> PieceBits][place & ((1u << PieceBits) - 1)]; }
  const PooledCd& Pooled(uint32_t place) const {
    return pieces_[place >> PieceBits][place & ((1u << PieceBits) - 1)];
  }
  PooledCd& CdAt(int k) { return Pooled(places_[static_cast<size_t>(k - 1)]); }
  const PooledCd& CdAt(int k) const { return Pooled(places_[static_cast<size_t>(k - 1)]); }
  // A free place in the pool, growing it when there is none.
  uint32_t TakePlace();
  // Room in texts_ for `more` bytes of texts, the garbage dropped when it has to grow.
  void RoomForTexts(size_t more);
  // Writes an entry's texts at `at` as texts_ keeps them, and the bytes that may be read
  // after them, which are never left unwritten.
  static void CopyTexts(char* at, std::string_view artist, std::string_view title);
  // Copies the texts (room made) to the end of texts_ for the CD at `cd`.
  void PutTexts(PooledCd& cd, const NewTexts& texts);
  void PutTexts(PooledCd& cd, std::string_view artist, std::string_view title);
  // The CD at `cd` gives up its texts.
  void DropTexts(PooledCd& cd);
  // No entry has texts any more: the buffer goes.
  void ForgetTexts();
  // Whether `text` lies in texts_.
  bool OwnText(std::string_view text) const;

  std::vector<std::unique_ptr<PooledCd[]>> pieces_;
  std::vector<uint32_t> places_;  // the place of entry k at k - 1
  std::vector<uint32_t> free_;    // places given up by removed CDs
  uint32_t made_ = 0;             // places the pool has
  std::unique_ptr<char[]> texts_;
  size_t texts_used_ = 0;      // bytes of texts_ written, the garbage with them
  size_t texts_capacity_ = 0;  // bytes texts_ can take before it grows (ReadableBeyond more follow)
  size_t texts_dropped_ = 0;   // garbage bytes among those used
};

inline void CatalogueIndex::CopyTexts(char* at, std::string_view artist, std::string_view title) {
  const size_t bytes = artist.size() + 1 + title.size();
  if (title.data() == artist.data() + artist.size() + 1) {
    // As they lie in a record: the artist, the title's length byte, the title. One copy
    // takes them, and the length byte becomes the 0 between them.
    std::memcpy(at, artist.data(), bytes);
  } else {
    std::memcpy(at, artist.data(), artist.size());
    std::memcpy(at + artist.size() + 1, title.data(), title.size());
  }
  at[artist.size()] = '\0';
  std::memset(at + bytes, 0, ReadableBeyond);
}

// Fills the entries of an index just started (StartFill), thousands in a row as loading
// does: where the next texts and the next CD go is kept here, in the processor's registers,
// rather than in the index, to which it goes back when the filler is done.
class CatalogueIndex::Filler {
 public:
  explicit Filler(CatalogueIndex& index) : index_(index) { Take(); }
  ~Filler() { Give(); }
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;
  // Room for the texts of `count` more entries, so that Fill need not look. Out of memory
  // (std::bad_alloc) the index is not to be used.
  void Expect(size_t count) {
    const size_t most = count * (2 * Text60Capacity + 1) + HeldCopy;
    if (used_ + most <= capacity_) return;
    Give();
    index_.RoomForTexts(most);
    Take();
  }
  // Entry k (not filled yet, room expected for it) is the CD at `position` with these texts
  // (each cut to 60 characters, none of them the index's own) and this code.
  void Fill(int k, uint32_t position, std::string_view artist, std::string_view title,
            const CdCode& code) {
    artist = artist.substr(0, Text60Capacity);
    title = title.substr(0, Text60Capacity);
    const size_t bytes = artist.size() + 1 + title.size();
    Place(k, position, artist.size(), title.size(), code.data());
    if (bytes == 1) return;  // an entry with both texts empty keeps no bytes
    CopyTexts(texts_ + used_, artist, title);
    used_ += bytes;
  }
  // The same for texts cut to 60 characters already, of which HeldCopy bytes from their
  // starts may be read (they lie in a buffer of the file's bytes), each copied in one move
  // of a fixed size, a short one for a text of up to ShortCopy characters: the bytes after
  // an entry's texts then hold whatever followed them, until the next entry's come. `code`
  // is the 6 bytes of its code.
  void FillHeld(int k, uint32_t position, std::string_view artist, std::string_view title,
                const char* code) {
    const size_t a = artist.size(), t = title.size();
    Place(k, position, a, t, code);
    if (a + t == 0) return;  // an entry with both texts empty keeps no bytes
    char* const at = texts_ + used_;
    if (a <= ShortCopy) {
      std::memcpy(at, artist.data(), ShortCopy);
    } else {
      std::memcpy(at, artist.data(), ArtistCopy);
    }
    at[a] = '\0';
    if (t <= ShortCopy) {
      std::memcpy(at + a + 1, title.data(), ShortCopy + ReadableBeyond);
    } else {
      std::memcpy(at + a + 1, title.data(), HeldCopy);
    }
    used_ += a + 1 + t;
  }
  // A text's most characters, and after the title the bytes that may be read after it;
  // most texts are no longer than ShortCopy, and half the move takes them.
  static constexpr size_t ArtistCopy = 64;
  static constexpr size_t HeldCopy = 72;
  static constexpr size_t ShortCopy = 32;
  static_assert(ArtistCopy >= Text60Capacity && HeldCopy >= Text60Capacity + ReadableBeyond &&
                HeldCopy >= ArtistCopy);

 private:
  // Entry k takes the next place of the pool, for the CD at `position` whose texts, of
  // these lengths, go at the end of those used; `code` is the 6 bytes of its code.
  void Place(int k, uint32_t position, size_t artist_length, size_t title_length, const char* code) {
    places_[k - 1] = place_;
    PooledCd& cd = pieces_[place_ >> PieceBits][place_ & ((1u << PieceBits) - 1)];
    ++place_;
    cd.position = position;
    std::memcpy(cd.code.data(), code, cd.code.size());
    cd.artist_length = static_cast<uint8_t>(artist_length);
    cd.title_length = static_cast<uint8_t>(title_length);
    cd.texts = static_cast<uint32_t>(used_);
  }
  void Take() {
    texts_ = index_.texts_.get();
    used_ = index_.texts_used_;
    capacity_ = index_.texts_capacity_;
    place_ = index_.made_;
    places_ = index_.places_.data();
    pieces_ = index_.pieces_.data();
  }
  void Give() {
    index_.texts_used_ = used_;
    index_.made_ = place_;
  }

  CatalogueIndex& index_;
  char* texts_;
  size_t used_, capacity_;
  uint32_t place_;
  uint32_t* places_;
  const std::unique_ptr<PooledCd[]>* pieces_;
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
