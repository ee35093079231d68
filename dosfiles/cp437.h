// The PC character set (code page 437) against Unicode. Every byte of the catalogue files and
// of the screen buffer is a CP437 character: the console shows it on a Unicode terminal
// through this table and stores typed characters beyond ASCII as their CP437 byte; the
// import and export programs convert texts from and to UTF-8 with it. A pure codec with no
// dependencies, so that every layer may use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace discorb {

// The code point shown for a CP437 byte. The control range 01h..1Fh and 7Fh give the glyphs
// the PC display shows for them (smileys, arrows, the house); 00h and FFh show as blanks.
char32_t UnicodeFromCp437(uint8_t character);

// The CP437 byte for a code point, or -1 when CP437 has no such character. ASCII maps to
// itself (controls included).
int Cp437FromUnicode(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

// A CP437 text as UTF-8, each byte as the PC display shows it (00h as a blank).
std::string Utf8FromCp437(std::string_view cp437);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsUtf8(std::string_view text);

// A text from outside the catalogue (a CUE sheet, an xmcd file, CD-Text, a tag) as CP437:
// read as UTF-8 when it is well-formed UTF-8, otherwise as ISO 8859-1, the older character
// set of such files. A tab becomes a blank; control characters become "?". A character that
// CP437 lacks becomes what `missing` gives for it (its bytes that are not printable CP437
// characters become "?"), or "?" without one.
using MissingCharacter = std::function<std::string(char32_t code_point)>;
std::string Cp437FromOutsideText(std::string_view text, const MissingCharacter& missing = {});

}  // namespace discorb
