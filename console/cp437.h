// The PC character set (code page 437) against Unicode: every byte of the screen buffer is a
// CP437 character, shown on a Unicode terminal through this table, and typed characters beyond
// ASCII are stored as their CP437 byte.
#pragma once

#include <cstdint>
#include <string>

namespace discorb {

// The code point shown for a CP437 byte. The control range 01h..1Fh and 7Fh give the glyphs
// the PC display shows for them (smileys, arrows, the house); 00h and FFh show as blanks.
char32_t UnicodeFromCp437(uint8_t character);

// The CP437 byte for a code point, or -1 when CP437 has no such character. ASCII maps to
// itself (controls included).
int Cp437FromUnicode(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace discorb
