// UTF-8 in the text viewer. A file is shown decoded when it is valid UTF-8 and holds at least
// one sequence of more than one byte; any other file is shown byte by byte in the PC
// character set. Utf8Check tells which as the viewer's opening pass reads the file, block by
// block, carrying an unfinished sequence from one block into the next; the decoding helpers
// turn a decoded file's bytes into the characters of the screen, one cell each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace discorb {

// Line feeds and form feeds among some bytes, which the viewer's opening pass needs besides
// their validity.
struct ByteCounts {
  size_t line_feeds = 0;
  bool form_feed = false;
};

// How the check looks at the bytes: one at a time, or 32 or 64 at a time with the vector
// instructions of processors that have them. All give the same answers.
enum class Utf8Kernel { Bytewise, Avx2, Avx512 };
// Whether this processor can run `kernel`, and the fastest one it can.
bool CanRunUtf8Kernel(Utf8Kernel kernel);
Utf8Kernel BestUtf8Kernel();

class Utf8Check {
 public:
  explicit Utf8Check(Utf8Kernel kernel = BestUtf8Kernel()) : kernel_(kernel) {}
  // The next `n` bytes of the file, in file order. With `counts`, their line feeds and form
  // feeds are counted in the same pass, so that the opening pass looks at each byte once.
  // Returns false when the bytes were not looked at, because the file is known not to be
  // UTF-8 already: then the caller counts them itself.
  bool Feed(const uint8_t* bytes, size_t n, ByteCounts* counts = nullptr);
  // Everything fed so far is valid UTF-8 (an unfinished last sequence is not yet wrong).
  bool ValidSoFar() const { return valid_; }
  // Whether the file, now that it has ended, is shown decoded: valid, its last sequence
  // complete, and at least one sequence longer than a byte.
  bool DecodedAtEnd() const;

 private:
  Utf8Kernel kernel_;
  uint8_t tail_[3] = {0, 0, 0};  // the last three bytes fed, the last one in tail_[2]
  bool valid_ = true;
  bool multibyte_ = false;
};

// The bytes of the UTF-8 sequence that `lead` begins (1 for ASCII and for a byte that begins
// none).
int SequenceLength(uint8_t lead);

// The bytes at the end of bytes[0..n) that begin a sequence the end cuts off (0..3).
size_t UnfinishedTail(const uint8_t* bytes, size_t n);

// The character at bytes[i] of a valid UTF-8 text ending at `end`; *length is its bytes.
char32_t DecodeAt(const uint8_t* bytes, size_t i, size_t end, int* length);

// What one screen cell shows for a decoded character: control characters a blank, a
// character that does not take exactly one cell on a terminal "?", any other itself. The
// byte order mark (U+FEFF) takes no cell at all: 0.
char32_t CellCharacter(char32_t character);

}  // namespace discorb
