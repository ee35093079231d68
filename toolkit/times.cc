// Track times: a length is kept in whole seconds (0 = none entered) and shown as two digits
// of minutes, ":" and two digits of seconds. It is typed as a bare run of at most four
// digits whose count says how to read it: one or two digits are seconds, three or four are
// minutes followed by two digits of seconds, and the tens of seconds must be 0..5.
//
// A run of five or more digits is refused rather than read in part. A length is always shown
// in the five cells of its field: 100 minutes or more (only a damaged or converted record
// holds one) as two digits of hours, "h" and two digits of minutes ("01h40"), and the stored
// 16 bits as the count without a sign they are, so never as a negative time.
#include "toolkit/times.h"

#include "toolkit/text_utils.h"

namespace discorb {
namespace {

constexpr int MaxRunDigits = 4;

bool IsDigitAt(const Text60& text, int position) {
  // Only the characters that count can be digits; the filler never is.
  if (position < 1 || position > text.Length) return false;
  const char c = text.At(position);
  return c >= '0' && c <= '9';
}

int DigitAt(const Text60& text, int position) { return text.At(position) - '0'; }

}  // namespace

std::string FormatTime(TrackTime seconds) {
  if (seconds == 0) return "_____";
  const int value = static_cast<uint16_t>(seconds);
  if (value < LongTime) return TwoDigits(value / 60) + ":" + TwoDigits(value % 60);
  return TwoDigits(value / 3600) + "h" + TwoDigits(value / 60 % 60);  // at most 18h12
}

TrackTime ParseTime(const Text60& text, int start, int& end, bool& ok) {
  ok = true;
  if (text.Length == 0) return 0;
  int position = start;
  while (position < start + MaxRunDigits && IsDigitAt(text, position)) ++position;
  end = position;
  if (IsDigitAt(text, position)) {
    ok = false;  // a fifth digit: no reading of it would be the one the user meant
    return 0;
  }
  int d[MaxRunDigits] = {};
  const int count = position - start;
  for (int i = 0; i < count; ++i) d[i] = DigitAt(text, start + i);
  switch (count) {
    case 0:
      return 0;
    case 1:
      return static_cast<TrackTime>(d[0]);
    case 2:
      ok = d[0] <= 5;
      return static_cast<TrackTime>(10 * d[0] + d[1]);
    case 3:
      ok = d[1] <= 5;
      return static_cast<TrackTime>(60 * d[0] + 10 * d[1] + d[2]);
    default:
      ok = d[2] <= 5;
      return static_cast<TrackTime>(60 * (10 * d[0] + d[1]) + 10 * d[2] + d[3]);
  }
}

bool TimeMatches(TrackTime stored, char op, TrackTime low, TrackTime high) {
  // Compared as shown: the stored 16 bits without a sign.
  const int seconds = static_cast<uint16_t>(stored);
  switch (op) {
    case '=':
      return seconds == low;
    case '<':
      return seconds < low;
    case '>':
      return seconds > low;
    case '-':
      return low <= seconds && seconds <= high;
    default:
      return false;
  }
}

}  // namespace discorb
