// The six-item menu screen shared by every menu.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace discorb {

using MenuItems = std::array<std::string, 6>;  // 20 characters each, blank padded

// Draws the menu, runs it, and returns with the chosen item (1..6) in `selection`.
void MenuScreen(Toolkit& tk, std::string_view title, const MenuItems& items, int16_t& selection);

}  // namespace discorb
