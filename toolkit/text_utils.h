// Small pure text and number helpers shared by screens and reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/text60.h"

namespace discorb {

bool ContainsText(const Text60& pattern, const Text60& text);
bool ContainsText(const Text60& pattern, std::string_view text);
void ToUpper(char& c);
std::string TwoDigits(int n);
std::string NumberImage(int n);
std::string LongNumberImage(int32_t n);

}  // namespace discorb
