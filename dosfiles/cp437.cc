// Code page 437 as the PC display shows it: ASCII in the middle, the glyphs of the control
// range below 20h, accented letters, box drawing and mathematical symbols above 7Fh; and the
// conversions of whole texts between CP437 and UTF-8.
#include "dosfiles/cp437.h"

#include <algorithm>
#include <array>

namespace discorb {
namespace {

// Bytes 00h..1Fh (as displayed), then 7Fh..FFh; 20h..7Eh are ASCII.
constexpr std::array<char32_t, 32> LowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 129> HighGlyphs = {
    0x2302,  // 7Fh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char32_t UnicodeFromCp437(uint8_t character) {
  if (character < 0x20) return LowGlyphs[character];
  if (character < 0x7F) return character;
  return HighGlyphs[static_cast<size_t>(character - 0x7F)];
}

namespace {

struct Glyph {
  char32_t code_point;
  uint8_t byte;
};

// Every code point from 80h up that the set has, sorted, with its byte: the bytes from 80h
// up first, then 7Fh, then the control range, so that of two bytes showing the same
// character the earlier one is kept.
constexpr std::array<Glyph, 160> SortedGlyphs = [] {
  std::array<Glyph, 160> glyphs{};
  size_t n = 0;
  auto add = [&](char32_t code_point, int byte) {
    if (code_point < 0x80) return;
    for (size_t k = 0; k < n; ++k) {
      if (glyphs[k].code_point == code_point) return;
    }
    glyphs[n++] = Glyph{code_point, static_cast<uint8_t>(byte)};
  };
  for (size_t i = 1; i < HighGlyphs.size(); ++i) add(HighGlyphs[i], static_cast<int>(0x7F + i));
  add(HighGlyphs[0], 0x7F);
  for (size_t i = 1; i < LowGlyphs.size(); ++i) add(LowGlyphs[i], static_cast<int>(i));
  // Unused entries sort last.
  for (size_t k = n; k < glyphs.size(); ++k) glyphs[k] = Glyph{0x110000, 0};
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.code_point < b.code_point; });
  return glyphs;
}();

}  // namespace

int Cp437FromUnicode(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  const auto found = std::lower_bound(
      SortedGlyphs.begin(), SortedGlyphs.end(), code_point,
      [](const Glyph& glyph, char32_t wanted) { return glyph.code_point < wanted; });
  if (found == SortedGlyphs.end() || found->code_point != code_point) return -1;
  return found->byte;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, UnicodeFromCp437(static_cast<uint8_t>(c)));
  return out;
}

namespace {

// Decodes the UTF-8 sequence at text[*i], moving *i past it; -1 when it is malformed.
int64_t NextUtf8(std::string_view text, size_t* i) {
  const auto lead = static_cast<uint8_t>(text[*i]);
  ++*i;
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  for (int k = 0; k < extra; ++k, ++*i) {
    if (*i >= text.size()) return -1;
    const auto next = static_cast<uint8_t>(text[*i]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  return value;
}

bool IsPrintable(int byte) { return byte >= 0x20 && byte != 0x7F; }

void AppendCp437Character(std::string& out, char32_t code_point, const MissingCharacter& missing) {
  if (code_point == '\t') {
    out += ' ';
    return;
  }
  if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
    out += '?';
    return;
  }
  const int byte = Cp437FromUnicode(code_point);
  // The glyphs of the control range stand for control bytes in the files: never stored.
  if (IsPrintable(byte)) {
    out += static_cast<char>(byte);
    return;
  }
  const std::string replacement = missing ? missing(code_point) : std::string();
  if (replacement.empty()) out += '?';
  for (char c : replacement) out += IsPrintable(static_cast<uint8_t>(c)) ? c : '?';
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (NextUtf8(text, &i) < 0) return false;
  }
  return true;
}

std::string Cp437FromOutsideText(std::string_view text, const MissingCharacter& missing) {
  std::string out;
  out.reserve(text.size());
  if (IsUtf8(text)) {
    for (size_t i = 0; i < text.size();) {
      AppendCp437Character(out, static_cast<char32_t>(NextUtf8(text, &i)), missing);
    }
  } else {
    for (char c : text) AppendCp437Character(out, static_cast<uint8_t>(c), missing);
  }
  return out;
}

}  // namespace discorb
