// The text and number helpers.
#include <gtest/gtest.h>

#include "toolkit/text_utils.h"

namespace discorb {
namespace {

// Checks the helpers at the edges of their ranges: the characters just outside A to Z and a to z,
// accented PC letters, which stay as they are, and numbers from one digit to the 32-bit limits.
TEST(ToUpperTest, ChangesOnlyTheLettersAToZ) {
  const std::string from = "azAZ09@[`{\x82\x84\xA4";
  const std::string to = "AZAZ09@[`{\x82\x84\xA4";
  for (size_t i = 0; i < from.size(); ++i) {
    char c = from[i];
    ToUpper(c);
    EXPECT_EQ(c, to[i]) << i;
  }
}

TEST(NumberImagesTest, GiveTheDecimalDigits) {
  struct Case {
    int32_t n;
    const char* two_digits;
    const char* image;
  };
  // Two digits are a minimum, not a width: 7 gains a zero, 100 is not cut, and -5 already fills
  // two places with its sign.
  const Case cases[] = {
      {0, "00", "0"},       {7, "07", "7"},       {10, "10", "10"},
      {42, "42", "42"},     {99, "99", "99"},     {100, "100", "100"},
      {32767, "32767", "32767"}, {-5, "-5", "-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(TwoDigits(c.n), c.two_digits);
    EXPECT_EQ(NumberImage(c.n), c.image);
    EXPECT_EQ(LongNumberImage(c.n), c.image);
  }
  EXPECT_EQ(LongNumberImage(100000), "100000");
  EXPECT_EQ(LongNumberImage(2147483647), "2147483647");
  // Written as a subtraction because 2147483648 does not fit an int. This value has no positive
  // counterpart, so an image made by negating it first would overflow.
  EXPECT_EQ(LongNumberImage(-2147483647 - 1), "-2147483648");
}

}  // namespace
}  // namespace discorb
