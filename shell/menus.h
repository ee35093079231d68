// The main menu's title; its items and what they start are one table (main_menu.cc).
#pragma once

#include <string_view>

namespace discorb {

inline constexpr std::string_view MainMenuTitle = " Main Menu";

}  // namespace discorb
