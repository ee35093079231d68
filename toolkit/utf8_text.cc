// Telling UTF-8 by its bytes, and decoding it for the screen.
//
// The check looks at each byte together with the three before it and asks whether the pair
// it forms with the byte before, and the lead bytes two and three places back, are possible
// in UTF-8 (the method of Keiser and Lemire, "Validating UTF-8 in less than one instruction
// per byte", 2021). Three small tables, indexed by the high and the low half of the byte
// before and by the high half of the byte itself, give the faults the pair may show; their
// common bits are the faults it does show. A byte that a three- or four-byte lead two or
// three places back requires to be a continuation must be one: that is the last check.
// Because each byte needs only its three predecessors, the bytes of a block are checked 32 or
// 64 at a time where the processor can (AVX2, AVX-512), and one at a time otherwise, with the
// same tables; the last three bytes of one block are the predecessors of the first bytes of
// the next. The same loop counts the line feeds and looks for form feeds, so that the
// viewer's opening pass, which must keep to the speed of reading the file, looks at every
// byte only once.
#include "toolkit/utf8_text.h"

#include <locale.h>
#include <wchar.h>

#include <array>
#include <cstring>

#include "dosfiles/cp437.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define DISCORB_UTF8_AVX2 1
#endif

namespace discorb {
namespace {

// The faults of a pair (byte before, byte), one bit each.
constexpr uint8_t TooShort = 1 << 0;     // a lead not followed by a continuation
constexpr uint8_t TooLong = 1 << 1;      // a continuation after ASCII
constexpr uint8_t Overlong3 = 1 << 2;    // E0 followed by 80..9F
constexpr uint8_t TooLarge = 1 << 3;     // F4 followed by 90..BF, or F5..FF
constexpr uint8_t Surrogate = 1 << 4;    // ED followed by A0..BF
constexpr uint8_t Overlong2 = 1 << 5;    // C0, C1
constexpr uint8_t TooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr uint8_t Overlong4 = 1 << 6;    // F0 followed by 80..8F
constexpr uint8_t TwoConts = 1 << 7;     // a continuation after a continuation
constexpr uint8_t Carry = TooShort | TooLong | TwoConts;

// By the high half of the byte before.
constexpr std::array<uint8_t, 16> ByteBeforeHigh = {
    TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
    TwoConts, TwoConts, TwoConts, TwoConts,
    TooShort | Overlong2,
    TooShort,
    TooShort | Overlong3 | Surrogate,
    TooShort | TooLarge | TooLarge1000 | Overlong4,
};
// By the low half of the byte before.
constexpr std::array<uint8_t, 16> ByteBeforeLow = {
    Carry | Overlong3 | Overlong2 | Overlong4,
    Carry | Overlong2,
    Carry,
    Carry,
    Carry | TooLarge,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000 | Surrogate,
    Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000,
};
// By the high half of the byte itself.
constexpr std::array<uint8_t, 16> ByteHigh = {
    TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
    TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
    TooShort, TooShort, TooShort, TooShort,
};

// The faults at byte b0, with b1, b2, b3 the bytes one, two and three places before it;
// nonzero when there is one.
uint8_t FaultsAt(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  const uint8_t pair = ByteBeforeHigh[b1 >> 4] & ByteBeforeLow[b1 & 0x0F] & ByteHigh[b0 >> 4];
  const uint8_t must_continue = b2 >= 0xE0 || b3 >= 0xF0 ? 0x80 : 0;
  return static_cast<uint8_t>(pair ^ must_continue);
}

// Whether the n bytes (8 <= n <= 16) are all below 80h.
bool PlainBytes(const uint8_t* p, size_t n) {
  uint64_t first;
  uint64_t last;
  std::memcpy(&first, p, 8);
  std::memcpy(&last, p + n - 8, 8);
  return ((first | last) & 0x8080808080808080ULL) == 0;
}

#if DISCORB_UTF8_AVX2

// What the vector kernels add up for the bytes they look at.
struct KernelResult {
  size_t checked = 0;  // bytes looked at, from bytes[3] on
  size_t line_feeds = 0;
  bool faults = false;
  bool high = false;  // a byte from 80h up (looked for only when asked)
  bool form_feed = false;
};

// The kernels go through the bytes in groups of 256. When the last 32 bytes of a group held
// no byte from 80h up, the next group is first only counted, and checked after all when it
// turns out to hold such a byte (a group without one cannot hold a fault); otherwise the next
// group is checked at once. So plain ASCII costs little more than counting, and a UTF-8
// text, in which accented letters come every few words, little more than checking. Whether
// a byte from 80h up occurs is looked for only until one has: each operation less in the
// loop that checks counts, as it runs at about the speed at which the file is read.
constexpr size_t GroupBytes = 256;

// The tables four times over, one copy for each 128-bit lane of a 512-bit register (the
// 256-bit registers use the first two).
constexpr std::array<uint8_t, 64> FourTimes(const std::array<uint8_t, 16>& t) {
  std::array<uint8_t, 64> four{};
  for (size_t k = 0; k < four.size(); ++k) four[k] = t[k % 16];
  return four;
}
constexpr std::array<uint8_t, 64> ByteBeforeHigh4 = FourTimes(ByteBeforeHigh);
constexpr std::array<uint8_t, 64> ByteBeforeLow4 = FourTimes(ByteBeforeLow);
constexpr std::array<uint8_t, 64> ByteHigh4 = FourTimes(ByteHigh);

__attribute__((target("avx2"))) inline __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline size_t SumLanes256(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  return static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                             _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

// 32 zero bytes, then 32 bytes FFh: the 32 from TailMask + k keep the last k lanes.
alignas(64) constexpr std::array<uint8_t, 64> TailMask = [] {
  std::array<uint8_t, 64> mask{};
  for (size_t k = 32; k < mask.size(); ++k) mask[k] = 0xFF;
  return mask;
}();

struct Avx2Tables {
  __m256i before_high, before_low, byte_high, low_half, three_back, four_back, top_bit;
};

// The faults of the 32 bytes from p, each with the three bytes before it (nonzero lanes).
__attribute__((target("avx2"), always_inline)) inline __m256i FaultsAvx2(const uint8_t* p,
                                                                          const Avx2Tables& t) {
  const __m256i b0 = Load256(p);
  const __m256i b1 = Load256(p - 1);
  const __m256i b2 = Load256(p - 2);
  const __m256i b3 = Load256(p - 3);
  const __m256i pair = _mm256_and_si256(
      _mm256_and_si256(
          _mm256_shuffle_epi8(t.before_high, _mm256_and_si256(_mm256_srli_epi16(b1, 4), t.low_half)),
          _mm256_shuffle_epi8(t.before_low, _mm256_and_si256(b1, t.low_half))),
      _mm256_shuffle_epi8(t.byte_high, _mm256_and_si256(_mm256_srli_epi16(b0, 4), t.low_half)));
  // Saturating subtraction leaves the top bit set exactly where b2 >= E0 or b3 >= F0.
  const __m256i must_continue = _mm256_and_si256(
      _mm256_or_si256(_mm256_subs_epu8(b2, t.three_back), _mm256_subs_epu8(b3, t.four_back)),
      t.top_bit);
  return _mm256_xor_si256(pair, must_continue);
}

// 32 bytes at a time, for bytes[3 .. n), the last bytes in a vector that ends with them (of
// which only the lanes not yet looked at count); with SeekHigh, also whether a byte from 80h
// up occurs. Line feeds are counted per byte lane and the lanes added up before one could
// overflow.
template <bool SeekHigh>
__attribute__((target("avx2"))) KernelResult CheckAvx2(const uint8_t* bytes, size_t n) {
  constexpr int MaxLaneRounds = 255;
  const Avx2Tables t{Load256(ByteBeforeHigh4.data()),
                     Load256(ByteBeforeLow4.data()),
                     Load256(ByteHigh4.data()),
                     _mm256_set1_epi8(0x0F),
                     _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)),
                     _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)),
                     _mm256_set1_epi8(static_cast<char>(0x80))};
  const __m256i line_feed = _mm256_set1_epi8('\n');
  const __m256i form_feed = _mm256_set1_epi8('\f');
  __m256i found = _mm256_setzero_si256();
  __m256i any = _mm256_setzero_si256();
  __m256i form_feeds = _mm256_setzero_si256();
  __m256i lanes = _mm256_setzero_si256();
  int rounds = 0;  // vectors counted into the lanes
  KernelResult r;
  bool plain = false;  // the group before held no byte from 80h up
  size_t i = 3;
  while (i + 32 <= n) {
    const size_t end = i + GroupBytes <= n ? i + GroupBytes : i + 32;
    if (rounds > MaxLaneRounds - static_cast<int>(GroupBytes / 32)) {
      r.line_feeds += SumLanes256(lanes);
      lanes = _mm256_setzero_si256();
      rounds = 0;
    }
    rounds += static_cast<int>((end - i) / 32);
    if (plain && end == i + GroupBytes) {
      __m256i group = _mm256_setzero_si256();
      __m256i group_lanes = _mm256_setzero_si256();
      for (size_t k = i; k < end; k += 32) {
        const __m256i b0 = Load256(bytes + k);
        group_lanes = _mm256_sub_epi8(group_lanes, _mm256_cmpeq_epi8(b0, line_feed));
        group = _mm256_or_si256(group, b0);
        form_feeds = _mm256_or_si256(form_feeds, _mm256_cmpeq_epi8(b0, form_feed));
      }
      if (_mm256_movemask_epi8(group) == 0) {
        lanes = _mm256_add_epi8(lanes, group_lanes);
        i = end;
        continue;
      }
    }
    for (; i < end; i += 32) {
      const __m256i b0 = Load256(bytes + i);
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(b0, line_feed));
      form_feeds = _mm256_or_si256(form_feeds, _mm256_cmpeq_epi8(b0, form_feed));
      found = _mm256_or_si256(found, FaultsAvx2(bytes + i, t));
      if constexpr (SeekHigh) any = _mm256_or_si256(any, b0);
    }
    plain = _mm256_movemask_epi8(Load256(bytes + i - 32)) == 0;
  }
  if (i < n && n >= 32 + 3) {
    const __m256i keep = Load256(TailMask.data() + (n - i));
    const uint8_t* last = bytes + n - 32;
    const __m256i b0 = Load256(last);
    lanes = _mm256_sub_epi8(lanes, _mm256_and_si256(keep, _mm256_cmpeq_epi8(b0, line_feed)));
    form_feeds = _mm256_or_si256(form_feeds, _mm256_and_si256(keep, _mm256_cmpeq_epi8(b0, form_feed)));
    found = _mm256_or_si256(found, _mm256_and_si256(keep, FaultsAvx2(last, t)));
    if constexpr (SeekHigh) any = _mm256_or_si256(any, _mm256_and_si256(keep, b0));
    i = n;
  }
  r.line_feeds += SumLanes256(lanes);
  r.checked = i - 3;
  r.faults = !_mm256_testz_si256(found, found);
  r.high = _mm256_movemask_epi8(any) != 0;
  r.form_feed = !_mm256_testz_si256(form_feeds, form_feeds);
  return r;
}

__attribute__((target("avx512bw"))) inline __m512i Load512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}

struct Avx512Tables {
  __m512i before_high, before_low, byte_high, low_half, three_back, four_back, top_bit;
};

// The faults of the 64 bytes from p; the and/or/xor chains become single three-way
// operations.
__attribute__((target("avx512bw"), always_inline)) inline __m512i FaultsAvx512(
    const uint8_t* p, const Avx512Tables& t) {
  const __m512i b0 = Load512(p);
  const __m512i b1 = Load512(p - 1);
  const __m512i b2 = Load512(p - 2);
  const __m512i b3 = Load512(p - 3);
  const __m512i pair = _mm512_ternarylogic_epi64(  // a & b & c
      _mm512_shuffle_epi8(t.before_high, _mm512_and_si512(_mm512_srli_epi16(b1, 4), t.low_half)),
      _mm512_shuffle_epi8(t.before_low, _mm512_and_si512(b1, t.low_half)),
      _mm512_shuffle_epi8(t.byte_high, _mm512_and_si512(_mm512_srli_epi16(b0, 4), t.low_half)),
      0x80);
  const __m512i must =
      _mm512_or_si512(_mm512_subs_epu8(b2, t.three_back), _mm512_subs_epu8(b3, t.four_back));
  // (must & top_bit) ^ pair in one three-way operation.
  return _mm512_ternarylogic_epi64(must, t.top_bit, pair, 0x6A);
}

// The same, 64 bytes at a time.
template <bool SeekHigh>
__attribute__((target("avx512bw"))) KernelResult CheckAvx512(const uint8_t* bytes, size_t n) {
  const Avx512Tables t{Load512(ByteBeforeHigh4.data()),
                       Load512(ByteBeforeLow4.data()),
                       Load512(ByteHigh4.data()),
                       _mm512_set1_epi8(0x0F),
                       _mm512_set1_epi8(static_cast<char>(0xE0 - 0x80)),
                       _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80)),
                       _mm512_set1_epi8(static_cast<char>(0x80))};
  const __m512i line_feed = _mm512_set1_epi8('\n');
  const __m512i form_feed = _mm512_set1_epi8('\f');
  __m512i found = _mm512_setzero_si512();
  __m512i any = _mm512_setzero_si512();
  __mmask64 form_feeds = 0;
  KernelResult r;
  bool plain = false;  // the group before held no byte from 80h up
  size_t i = 3;
  while (i + 64 <= n) {
    const size_t end = i + GroupBytes <= n ? i + GroupBytes : i + 64;
    if (plain && end == i + GroupBytes) {
      __m512i group = _mm512_setzero_si512();
      size_t line_feeds = 0;
      for (size_t k = i; k < end; k += 64) {
        const __m512i b0 = Load512(bytes + k);
        line_feeds += static_cast<size_t>(__builtin_popcountll(_mm512_cmpeq_epi8_mask(b0, line_feed)));
        form_feeds |= _mm512_cmpeq_epi8_mask(b0, form_feed);
        group = _mm512_or_si512(group, b0);
      }
      if (_mm512_movepi8_mask(group) == 0) {
        r.line_feeds += line_feeds;
        i = end;
        continue;
      }
    }
    for (; i < end; i += 64) {
      const __m512i b0 = Load512(bytes + i);
      r.line_feeds += static_cast<size_t>(__builtin_popcountll(_mm512_cmpeq_epi8_mask(b0, line_feed)));
      form_feeds |= _mm512_cmpeq_epi8_mask(b0, form_feed);
      found = _mm512_or_si512(found, FaultsAvx512(bytes + i, t));
      if constexpr (SeekHigh) any = _mm512_or_si512(any, b0);
    }
    plain = _mm512_movepi8_mask(Load512(bytes + i - 64)) == 0;
  }
  if (i < n && n >= 64 + 3) {
    const __mmask64 keep = ~0ULL << (64 - (n - i));
    const uint8_t* last = bytes + n - 64;
    const __m512i b0 = Load512(last);
    r.line_feeds += static_cast<size_t>(
        __builtin_popcountll(_mm512_mask_cmpeq_epi8_mask(keep, b0, line_feed)));
    form_feeds |= _mm512_mask_cmpeq_epi8_mask(keep, b0, form_feed);
    found = _mm512_or_si512(found, _mm512_maskz_mov_epi8(keep, FaultsAvx512(last, t)));
    if constexpr (SeekHigh) any = _mm512_or_si512(any, _mm512_maskz_mov_epi8(keep, b0));
    i = n;
  }
  r.checked = i - 3;
  r.faults = _mm512_test_epi8_mask(found, found) != 0;
  r.high = _mm512_movepi8_mask(any) != 0;
  r.form_feed = form_feeds != 0;
  return r;
}

#endif

}  // namespace

bool CanRunUtf8Kernel(Utf8Kernel kernel) {
  switch (kernel) {
    case Utf8Kernel::Bytewise: return true;
#if DISCORB_UTF8_AVX2
    case Utf8Kernel::Avx2: return __builtin_cpu_supports("avx2");
    case Utf8Kernel::Avx512: return __builtin_cpu_supports("avx512bw");
#else
    case Utf8Kernel::Avx2:
    case Utf8Kernel::Avx512: return false;
#endif
  }
  return false;
}

Utf8Kernel BestUtf8Kernel() {
  static const Utf8Kernel best = CanRunUtf8Kernel(Utf8Kernel::Avx512) ? Utf8Kernel::Avx512
                                 : CanRunUtf8Kernel(Utf8Kernel::Avx2) ? Utf8Kernel::Avx2
                                                                      : Utf8Kernel::Bytewise;
  return best;
}

bool Utf8Check::Feed(const uint8_t* bytes, size_t n, ByteCounts* counts) {
  // One fault decides: the rest of the file need not be looked at.
  if (!valid_) return false;
  // Counted here, not in *counts: a store through it at every byte would be read back at the
  // next, as the bytes might overlap it, and the loop would wait for each.
  size_t line_feeds = 0;
  uint8_t form_feeds = 0;
  uint8_t faults = 0;
  uint8_t high = 0;
  auto one_byte = [&](size_t i) {
    const uint8_t b = bytes[i];
    line_feeds += b == '\n';
    form_feeds |= b == '\f';
    high |= b;
  };
  // The byte i places before bytes[0] is tail_[3 - i].
  auto at = [&](size_t position_plus_3) -> uint8_t {
    return position_plus_3 >= 3 ? bytes[position_plus_3 - 3] : tail_[position_plus_3];
  };
  size_t i = 0;  // bytes checked so far
  for (; i < n && i < 3; ++i) {
    faults |= FaultsAt(bytes[i], at(i + 2), at(i + 1), at(i));
    one_byte(i);
  }
#if DISCORB_UTF8_AVX2
  if (n > 3 && kernel_ != Utf8Kernel::Bytewise) {
    KernelResult r;
    if (kernel_ == Utf8Kernel::Avx512) {
      r = multibyte_ ? CheckAvx512<false>(bytes, n) : CheckAvx512<true>(bytes, n);
    } else {
      r = multibyte_ ? CheckAvx2<false>(bytes, n) : CheckAvx2<true>(bytes, n);
    }
    i += r.checked;
    line_feeds += r.line_feeds;
    form_feeds |= r.form_feed ? 1 : 0;
    faults |= r.faults ? 1 : 0;
    high |= r.high ? 0x80 : 0;
  }
#endif
  for (; i < n; ++i) {
    // Eight bytes without a byte from 80h up, after three such bytes, cannot hold a fault.
    while (i >= 3 && i + 8 <= n && PlainBytes(bytes + i - 3, 11)) {
      for (size_t k = 0; k < 8; ++k) one_byte(i + k);
      i += 8;
    }
    if (i == n) break;
    faults |= FaultsAt(bytes[i], bytes[i - 1], bytes[i - 2], bytes[i - 3]);
    one_byte(i);
  }
  if (counts != nullptr) {
    counts->line_feeds += line_feeds;
    counts->form_feed = counts->form_feed || form_feeds != 0;
  }
  if (n == 0) return true;
  // The last three of the bytes before and these.
  uint8_t joined[6];
  std::memcpy(joined, tail_, 3);
  const size_t keep = n < 3 ? n : 3;
  std::memcpy(joined + 3, bytes + n - keep, keep);
  std::memcpy(tail_, joined + keep, 3);
  if (faults != 0) valid_ = false;
  if ((high & 0x80) != 0) multibyte_ = true;
  return true;
}

bool Utf8Check::DecodedAtEnd() const {
  // The file's end is as three ASCII bytes: a sequence still waiting for continuations is cut.
  Utf8Check end = *this;
  const uint8_t zeros[3] = {0, 0, 0};
  end.Feed(zeros, 3);
  return end.valid_ && multibyte_;
}

int SequenceLength(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

size_t UnfinishedTail(const uint8_t* bytes, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const uint8_t b = bytes[n - back];
    if ((b & 0xC0) == 0x80) continue;  // a continuation: its lead lies further back
    const int length = SequenceLength(b);
    return length > static_cast<int>(back) ? back : 0;
  }
  return 0;
}

char32_t DecodeAt(const uint8_t* bytes, size_t i, size_t end, int* length) {
  const uint8_t lead = bytes[i];
  int n = SequenceLength(lead);
  if (i + static_cast<size_t>(n) > end) n = 1;
  *length = n;
  if (n == 1) return lead;
  char32_t c = lead & (0xFF >> (n + 1));
  for (int k = 1; k < n; ++k) c = (c << 6) | (bytes[i + static_cast<size_t>(k)] & 0x3F);
  return c;
}

char32_t CellCharacter(char32_t character) {
  if (character == 0xFEFF) return 0;
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return U' ';
  if (character < 0x7F || Cp437FromUnicode(character) >= 0) return character;
  // The width a terminal gives the character, by the C library's UTF-8 tables whatever
  // locale the program runs in.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return U'?';
  const locale_t before = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(character));
  uselocale(before);
  return width == 1 ? character : U'?';
}

}  // namespace discorb
