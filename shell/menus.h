// The fixed item tables of the main and utilities menus.
#pragma once

#include "toolkit/menu_screen.h"

namespace discorb {

extern const MenuItems MainMenuItems;
extern const MenuItems UtilitiesMenuItems;
inline constexpr std::string_view MainMenuTitle = " Main Menu";
inline constexpr std::string_view UtilitiesMenuTitle = " Utilities Menu ";

}  // namespace discorb
