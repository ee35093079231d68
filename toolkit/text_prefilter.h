// A quick look that tells, for most texts a whole-catalogue search meets, that the search
// text cannot occur in them, without folding them and without a branch that depends on the
// text: the compare (ContainsText) then runs only for the few texts that pass.
//
// A text in which nothing may fold (no small letter, no byte from 80h up) is its own folding,
// and then holds the folded pattern only where the pattern's first and last characters stand
// the pattern's length apart. The look finds, sixteen bytes at a time, every place where they
// do and every byte that may fold; a text with neither cannot hold the pattern. The look
// reads a fixed run of bytes from the text's start, beyond its end, so it is only for texts
// that lie in a larger buffer (a scan's window on the data file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/text_folding.h"

namespace discorb {

class TextPrefilter {
 public:
  // The longest text the look takes in.
  static constexpr size_t LongestText = 64;

  explicit TextPrefilter(const SearchPattern& pattern) : length_(pattern.Folded().size()) {
#if defined(__SSE2__)
    // An empty pattern occurs everywhere; a longer one than the look spans is left to the
    // compare.
    usable_ = length_ > 0 && length_ <= LongestText;
    if (usable_) {
      first_ = _mm_set1_epi8(pattern.Folded().front());
      last_ = _mm_set1_epi8(pattern.Folded().back());
    }
#endif
  }

  // The bytes from a text's start that the look reads; a text with fewer readable bytes
  // (and any text when the look cannot be used) goes to the compare.
  size_t Reach() const { return usable_ ? length_ - 1 + LongestText : SIZE_MAX; }

  // False only when `text` (at most LongestText characters, with Reach() bytes readable from
  // its start) cannot hold the pattern.
  [[gnu::always_inline]] bool MayHold(std::string_view text) const {
#if defined(__SSE2__)
    const size_t n = text.size();
    const char* p = text.data();
    // Bit i: the pattern's first character at i and its last at i + length - 1; a byte
    // that may fold at i.
    const Marks m0 = Look(p), m1 = Look(p + 16);
    uint64_t both = m0.both | m1.both << 16;
    uint64_t folds = m0.folds | m1.folds << 16;
    // Most texts are shorter: their second half is not looked at.
    if (n > 32) {
      const Marks m2 = Look(p + 32), m3 = Look(p + 48);
      both |= m2.both << 32 | m3.both << 48;
      folds |= m2.folds << 32 | m3.folds << 48;
    }
    // The places inside the text, and those where the whole pattern would fit in it.
    const uint64_t inside = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    const uint64_t starts = n >= length_ ? (uint64_t{2} << (n - length_)) - 1 : 0;
    return ((both & starts) | (folds & inside)) != 0;
#else
    static_cast<void>(text);
    return true;
#endif
  }

 private:
#if defined(__SSE2__)
  static uint64_t Bits(__m128i mask) { return static_cast<uint32_t>(_mm_movemask_epi8(mask)); }
  struct Marks {
    uint64_t both, folds;
  };
  // The marks of the sixteen bytes from `p`.
  [[gnu::always_inline]] Marks Look(const char* p) const {
    const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + length_ - 1));
    // a..z moved to -128..-103, where a signed compare finds them; 80h..FFh have the top
    // bit already.
    const __m128i from_a = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
    const __m128i past_z = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i small = _mm_cmplt_epi8(_mm_add_epi8(at, from_a), past_z);
    return {Bits(_mm_and_si128(_mm_cmpeq_epi8(at, first_), _mm_cmpeq_epi8(ahead, last_))),
            Bits(_mm_or_si128(at, small))};
  }
  __m128i first_{}, last_{};
  bool usable_ = false;
#else
  static constexpr bool usable_ = false;
#endif
  size_t length_;
};

// ContainsText for a text of a scan's window, `readable` bytes readable from its start.
[[gnu::always_inline]] inline bool ContainsTextIn(const SearchPattern& pattern,
                                                  const TextPrefilter& prefilter,
                                                  std::string_view text, size_t readable) {
  if (readable >= prefilter.Reach() && text.size() <= TextPrefilter::LongestText &&
      !prefilter.MayHold(text)) {
    return false;
  }
  return ContainsText(pattern, text);
}

}  // namespace discorb
