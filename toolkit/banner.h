// The 80-character banner written on row 0, and the two notice lines of the title box on
// every menu screen.
#pragma once

#include <string_view>

#include "dosfiles/command_line.h"  // VersionText, which every program reports

namespace discorb {

// "      DISCORB V", the version text, then a 46-character notice field.
extern const std::string_view ProgramBanner;

// Rows 3 and 4 of the menu screen's title box (inside columns 19..60), each centred.
inline constexpr std::string_view TitleNoticeLine1 = "A catalogue for compact discs";
inline constexpr std::string_view TitleNoticeLine2 = "Press F1 for the user manual";

}  // namespace discorb
