// The folding table, written from the chart of code page 437, row by row: the small letters
// a..z stand for A..Z; each accented Latin letter, small or capital, for its plain capital
// (the hook of "ƒ", the ordinal "ª" and "º" and the superscript "ⁿ" count as marks on their
// letter); the ligature "æ"/"Æ" for "AE" and the sharp "ß" (E1h) for "SS"; of the Greek
// letters, which have no Latin base, the small sigma (E5h) and phi (EDh) stand for the
// capitals Σ (E4h) and Φ (E8h), and the others, whose other case the set lacks, for
// themselves. The control glyphs, digits, punctuation, currency signs, box drawing and
// mathematical signs stand for themselves.
#include "toolkit/text_folding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace discorb {
namespace {

struct Folding {
  char chars[2];
  uint8_t length;
};

struct ChartEntry {
  uint8_t byte;
  const char* folding;
};

constexpr ChartEntry LetterFoldings[] = {
    {0x80, "C"},  {0x81, "U"},  {0x82, "E"},  {0x83, "A"},    {0x84, "A"},    {0x85, "A"},
    {0x86, "A"},  {0x87, "C"},  {0x88, "E"},  {0x89, "E"},    {0x8A, "E"},    {0x8B, "I"},
    {0x8C, "I"},  {0x8D, "I"},  {0x8E, "A"},  {0x8F, "A"},    {0x90, "E"},    {0x91, "AE"},
    {0x92, "AE"}, {0x93, "O"},  {0x94, "O"},  {0x95, "O"},    {0x96, "U"},    {0x97, "U"},
    {0x98, "Y"},  {0x99, "O"},  {0x9A, "U"},  {0x9F, "F"},    {0xA0, "A"},    {0xA1, "I"},
    {0xA2, "O"},  {0xA3, "U"},  {0xA4, "N"},  {0xA5, "N"},    {0xA6, "A"},    {0xA7, "O"},
    {0xE1, "SS"}, {0xE5, "\xE4"}, {0xED, "\xE8"}, {0xFC, "N"},
};

constexpr std::array<Folding, 256> MakeFoldTable() {
  std::array<Folding, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int folded = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    table[static_cast<size_t>(c)] = Folding{{static_cast<char>(folded), '\0'}, 1};
  }
  for (const ChartEntry& entry : LetterFoldings) {
    Folding& f = table[entry.byte];
    f.chars[0] = entry.folding[0];
    f.chars[1] = entry.folding[1];
    f.length = entry.folding[1] == '\0' ? 1 : 2;
  }
  return table;
}

constexpr std::array<Folding, 256> FoldTable = MakeFoldTable();

// Folds `text` into `out`, which has room for two characters per character; returns the
// length. Both characters of an entry are stored and the entry's length decides how many
// count, so that the loop has no branch.
size_t FoldInto(std::string_view text, char* out) {
  size_t n = 0;
  for (const char c : text) {
    const Folding& f = FoldTable[static_cast<uint8_t>(c)];
    out[n] = f.chars[0];
    out[n + 1] = f.chars[1];
    n += f.length;
  }
  return n;
}

}  // namespace

std::string FoldText(std::string_view cp437) {
  std::string folded(2 * cp437.size(), '\0');
  folded.resize(FoldInto(cp437, folded.data()));
  return folded;
}

bool ContainsFoldedText(const SearchPattern& pattern, std::string_view text) {
  const std::string& wanted = pattern.Folded();
  // The folded pattern's characters fold to themselves, so where it stands in the text as
  // it is, it stands in the folded text too.
  if (text.find(wanted) != std::string_view::npos) return true;
  // The catalogue's texts have at most 60 characters: folded on the stack.
  char local[2 * Text60Capacity];
  std::string longer;
  char* out = local;
  if (text.size() > Text60Capacity) {
    longer.resize(2 * text.size());
    out = longer.data();
  }
  const size_t n = FoldInto(text, out);
  return std::string_view(out, n).find(wanted) != std::string_view::npos;
}

}  // namespace discorb
