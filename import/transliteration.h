// Texts from outside in the catalogue's character set. CP437 holds the common accented
// letters of Western Europe (é, ä, ß, Æ); for the rest of Unicode the C library's
// transliteration (iconv) gives the nearest text it can: Á becomes A, Ø becomes O, œ
// becomes oe, a curly quote a straight one. Only what has no such text (a CJK name) becomes
// "?". The same rules serve every kind of source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace discorb {

// A text from outside (UTF-8, or ISO 8859-1 when it is not UTF-8) in CP437, with the
// transliteration of the characters CP437 lacks; see Cp437FromOutsideText.
std::string PcText(std::string_view text);

// The transliteration into CP437 of one character that CP437 lacks; empty when there is
// none.
std::string TransliteratedCharacter(char32_t code_point);

// The capital letter A..Z that a CP437 letter stands for in a code made of initials (é and
// É give E, ß gives S, A gives A); 0 for a byte that is not such a letter.
char CodeLetter(uint8_t cp437);

}  // namespace discorb
