// The six-item menu screen shared by every menu, and menus as tables: each item's label
// beside the action it starts, so that the label and what it does are written in one place.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace discorb {

using MenuItems = std::array<std::string, 6>;  // 20 characters each, blank padded

// Draws the menu, runs it, and returns with the chosen item (1..6) in `selection`.
void MenuScreen(Toolkit& tk, std::string_view title, const MenuItems& items, int16_t& selection);

// One item of a menu table: its label (20 characters, blank padded) and what choosing it
// does. The action's result is the menu's to read: as a rule, true when the menu is left.
template <typename State>
struct MenuChoice {
  std::string_view label;
  bool (*action)(State& state);
};

// A menu of six items; item 1 is the way out, which Esc chooses.
template <typename State>
using MenuTable = std::array<MenuChoice<State>, 6>;

// Shows the menu, opening on `selection` and leaving the chosen item there, and carries the
// chosen item out; its action's result.
template <typename State>
bool RunMenuChoice(Toolkit& tk, std::string_view title, const MenuTable<State>& menu,
                   int16_t& selection, State& state) {
  MenuItems labels;
  for (size_t i = 0; i < menu.size(); ++i) labels[i] = std::string(menu[i].label);
  MenuScreen(tk, title, labels, selection);
  return menu[static_cast<size_t>(selection - 1)].action(state);
}

}  // namespace discorb
