// An encoder of the catalogue's file layouts for tests, written from store/FORMAT.md and
// sharing nothing with the program's own encoder, so that a fault in the program's writer
// or reader cannot hide behind the same fault in the test's bytes. Every test that needs a
// data, index or deleted-CD file byte for byte builds it here, from plain descriptions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace discorb {

// Little-endian numbers: the low 16 bits of `value` (a negative value as its two's
// complement), and 32 bits.
std::string Le16(int value);
std::string Le32(uint32_t value);
// A counted text: the length byte (the size, whatever it is), then the characters.
std::string Counted(std::string_view text);

struct TrackBytes {
  int seconds = 0;
  std::string title;
  std::string artist;  // written only on a CD whose artist begins with "#"
  bool lyrics = false;
};

struct CdBytes {
  std::string artist;
  std::string title;
  std::string code = "      ";  // written as it stands: six bytes make a whole code
  std::vector<TrackBytes> tracks;
  std::array<std::string, 5> comment;
  // The time kept in the first free slot, written into the terminator.
  int terminator_seconds = 0;
};

// The current layout has a lyrics byte in each track entry; the version-4 layout (read by
// discorb-upgrade) has none.
enum class Layout { Current, Version4 };

// One CD record as the data file holds it.
std::string RecordBytes(const CdBytes& cd, Layout layout = Layout::Current);

// A data file: the records one after the other, and where each begins.
struct DataFileBytes {
  std::string bytes;
  std::vector<uint32_t> offsets;
};
DataFileBytes DataFile(const std::vector<CdBytes>& cds, Layout layout = Layout::Current);

// An index file: "orb5", the scheme byte, the count (negated when ordered by title), the
// offsets.
std::string IndexBytes(int scheme, const std::vector<uint32_t>& offsets,
                       bool by_artist = true);
// Any 5-byte header ("orb4" and the scheme byte for the version-4 layout) and any stored
// count, whatever the number of offsets: for old and damaged index files.
std::string RawIndexBytes(std::string_view header, int count,
                          const std::vector<uint32_t>& offsets);

// A deleted-CD file: the offsets, 32 bits each, no header.
std::string DeletedBytes(const std::vector<uint32_t>& offsets);

// The 32-bit offsets of an index file's bytes after its 7-byte header (every one, not only
// the 75 that discorb loads), and its stored count.
std::vector<uint32_t> IndexOffsets(std::string_view index);
int IndexCount(std::string_view index);

}  // namespace discorb
