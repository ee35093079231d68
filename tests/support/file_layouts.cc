// The layouts as store/FORMAT.md states them, field by field.
#include "tests/support/file_layouts.h"

namespace discorb {

// Builds catalogue files from the bottom up. Le16, Le32 and Counted make the fields, RecordBytes
// joins them into one CD, and DataFile strings CDs together while noting where each begins. Those
// offsets are what the index and deleted-CD builders take. IndexOffsets and IndexCount go the
// other way, from index bytes back to numbers.
std::string Le16(int value) {
  const auto v = static_cast<uint16_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

std::string Counted(std::string_view text) {
  // Only the low byte of the size is kept: 60 gives 0x3C, but 256 would give 0.
  std::string counted(1, static_cast<char>(text.size()));
  return counted.append(text);
}

std::string RecordBytes(const CdBytes& cd, Layout layout) {
  const bool compilation = !cd.artist.empty() && cd.artist[0] == '#';
  std::string out = Counted(cd.artist) + Counted(cd.title) + cd.code;
  for (const TrackBytes& t : cd.tracks) {
    out += Le16(t.seconds) + Counted(t.title);
    if (compilation) out += Counted(t.artist);
    if (layout == Layout::Current) out += t.lyrics ? '\x01' : '\x00';
  }
  // With all 99 slots used there is no free slot to mark, so the comment follows at once.
  if (cd.tracks.size() < 99) out += Le16(cd.terminator_seconds) + Counted("");
  for (const std::string& line : cd.comment) out += Counted(line);
  return out;
}

DataFileBytes DataFile(const std::vector<CdBytes>& cds, Layout layout) {
  DataFileBytes file;
  for (const CdBytes& cd : cds) {
    // Taken before the record is added, so the first offset is 0.
    file.offsets.push_back(static_cast<uint32_t>(file.bytes.size()));
    file.bytes += RecordBytes(cd, layout);
  }
  return file;
}

std::string IndexBytes(int scheme, const std::vector<uint32_t>& offsets, bool by_artist) {
  const int count = static_cast<int>(offsets.size());
  return RawIndexBytes("orb5" + std::string(1, static_cast<char>(scheme)),
                       by_artist ? count : -count, offsets);
}

std::string RawIndexBytes(std::string_view header, int count,
                          const std::vector<uint32_t>& offsets) {
  std::string out(header);
  out += Le16(count);
  for (uint32_t offset : offsets) out += Le32(offset);
  return out;
}

std::string DeletedBytes(const std::vector<uint32_t>& offsets) {
  std::string out;
  for (uint32_t offset : offsets) out += Le32(offset);
  return out;
}

std::vector<uint32_t> IndexOffsets(std::string_view index) {
  std::vector<uint32_t> offsets;
  // The offsets begin after 5 header bytes and the 2-byte count; a cut last offset is left out.
  for (size_t at = 7; at + 4 <= index.size(); at += 4) {
    // The step through uint8_t stops a byte from 0x80 up being sign-extended over the higher ones
    // where char is signed.
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(index[at + i])); };
    offsets.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  }
  return offsets;
}

int IndexCount(std::string_view index) {
  if (index.size() < 7) return 0;
  // The int16_t brings back the sign of an index ordered by title: FD FF gives -3.
  return static_cast<int16_t>(static_cast<uint8_t>(index[5]) | static_cast<uint8_t>(index[6]) << 8);
}

}  // namespace discorb
