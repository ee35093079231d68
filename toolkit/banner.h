// The program's version text and the 80-character banner written on row 0.
#pragma once

#include <string_view>

namespace discorb {

inline constexpr std::string_view VersionText = "5.01 Budget Edition";
// "      DISCORB V", the version text, then a 46-character notice field.
extern const std::string_view ProgramBanner;

}  // namespace discorb
