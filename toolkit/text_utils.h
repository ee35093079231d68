// Small pure text and number helpers shared by screens and reports. (The searches' text
// comparison, ContainsText, is in text_folding.h.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/text60.h"

namespace discorb {

void ToUpper(char& c);
std::string TwoDigits(int n);
std::string NumberImage(int n);
std::string LongNumberImage(int32_t n);

}  // namespace discorb
