// Transliteration through iconv. glibc takes its transliteration tables from the locale of
// the calling thread (LC_CTYPE); the tables for accented letters come with every locale
// except "C" and "POSIX". So the conversion runs in the C.UTF-8 locale, which every glibc
// system has, whatever the user's locale is: the same name gives the same catalogue text for
// every user. Where C.UTF-8 is missing, the user's own locale is used.
//
// The converters are opened once and kept for the life of the program: they hold no state
// between calls (CP437 and ASCII have no shift states), so keeping them changes no result.
#include "import/transliteration.h"

#include <iconv.h>
#include <locale.h>

#include <array>

#include "dosfiles/cp437.h"

namespace discorb {

namespace {

class Converter {
 public:
  explicit Converter(const char* to)
      : locale_(newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))),
        iconv_(iconv_open(to, "UTF-8")) {}
  ~Converter() {
    if (iconv_ != Closed()) iconv_close(iconv_);
    if (locale_ != nullptr) freelocale(locale_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The conversion of a UTF-8 text; empty when some character has no conversion.
  std::string Convert(std::string utf8) {
    if (iconv_ == Closed()) return {};
    const locale_t before = locale_ != nullptr ? uselocale(locale_) : nullptr;
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = utf8.data();
    size_t in_left = utf8.size();
    char* to = out.data();
    size_t to_left = out.size();
    iconv(iconv_, nullptr, nullptr, nullptr, nullptr);  // the initial state
    const size_t result = iconv(iconv_, &in, &in_left, &to, &to_left);
    if (before != nullptr) uselocale(before);
    if (result == static_cast<size_t>(-1) || in_left != 0) return {};
    out.resize(out.size() - to_left);
    return out;
  }

 private:
  static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }

  locale_t locale_;
  iconv_t iconv_;
};

Converter& ToCp437() {
  static Converter converter("CP437//TRANSLIT");
  return converter;
}

Converter& ToAscii() {
  static Converter converter("ASCII//TRANSLIT");
  return converter;
}

// For each byte 80h..FFh, the letter it stands for in a code, worked out once.
std::array<char, 128> MakeCodeLetters() {
  std::array<char, 128> letters{};
  for (size_t i = 0; i < letters.size(); ++i) {
    std::string utf8;
    AppendUtf8(utf8, UnicodeFromCp437(static_cast<uint8_t>(0x80 + i)));
    const std::string ascii = ToAscii().Convert(utf8);
    const char c = ascii.empty() ? '\0' : ascii[0];
    if (c >= 'a' && c <= 'z') letters[i] = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') letters[i] = c;
  }
  return letters;
}

}  // namespace

std::string TransliteratedCharacter(char32_t code_point) {
  std::string utf8;
  AppendUtf8(utf8, code_point);
  std::string text = ToCp437().Convert(utf8);
  // iconv's own mark for a character it cannot convert is a "?": none.
  return text == "?" ? std::string() : text;
}

std::string PcText(std::string_view text) {
  return Cp437FromOutsideText(text, TransliteratedCharacter);
}

char CodeLetter(uint8_t cp437) {
  if (cp437 >= 'A' && cp437 <= 'Z') return static_cast<char>(cp437);
  if (cp437 >= 'a' && cp437 <= 'z') return static_cast<char>(cp437 - 'a' + 'A');
  if (cp437 < 0x80) return '\0';
  static const std::array<char, 128> letters = MakeCodeLetters();
  return letters[cp437 - 0x80];
}

}  // namespace discorb
