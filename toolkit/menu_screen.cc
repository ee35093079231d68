// The menu screen: the program's title box, the menu's title, a box of six numbered items,
// a small box offering the user manual, and the help line. The user moves the highlight
// with the cursor keys or a first click, and chooses with Enter, a top-row digit, a second
// click on the highlighted item, or Esc (which always chooses item 1, the way out).
#include "toolkit/menu_screen.h"

#include <string>

#include "toolkit/banner.h"
#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/text_viewer.h"

namespace discorb {
namespace {

constexpr int ItemCount = 6;
constexpr size_t ItemWidth = 20;
constexpr int FirstCursorColumn = 31;
constexpr int LeftmostCursorColumn = 29;
constexpr int RightmostCursorColumn = 50;

// The screen's boxes. Each is drawn and clicked by the same rectangle.
constexpr ScreenRect TitleBox{1, 18, 5, 61};
constexpr ScreenRect ItemBox{8, 27, 15, 52};
constexpr ScreenRect ManualBox{18, 33, 21, 46};
// An item line: a blank, the item's digit, its 20 characters. A click counts from the digit.
constexpr int ItemLineColumn = 29;
constexpr int ItemDigitColumn = ItemLineColumn + 1;
constexpr int ItemLineRight = ItemDigitColumn + static_cast<int>(ItemWidth);

constexpr std::string_view HelpLine =
    "Use up and down arrow keys followed by Enter or press 1-6 to select an option.";

// What one call keeps while it runs.
struct MenuState {
  const MenuItems& items;
  int16_t selection;
  int cursor_column = FirstCursorColumn;
};

int ItemRow(int item) { return ItemBox.top + item; }

// Where a click chooses an item: from the digit to the end of the line, on the six rows.
constexpr ScreenRect ItemClickArea{ItemBox.top + 1, ItemDigitColumn, ItemBox.top + ItemCount,
                                   ItemLineRight};

void DrawItem(Toolkit& tk, MenuState& menu, int item, bool highlighted) {
  std::string line = " ";
  line += static_cast<char>('0' + item);
  std::string text = menu.items[static_cast<size_t>(item - 1)];
  text.resize(ItemWidth, ' ');
  line += text;
  const TextColour colour = highlighted ? tk.colours.HighlightColour : tk.colours.BoxColour;
  WriteText(tk.console, ItemRow(item), ItemLineColumn, line, colour);
  if (highlighted) SetCursorPosition(tk.console, ItemRow(item), menu.cursor_column, 0);
}

void DrawMenuScreen(Toolkit& tk, MenuState& menu, std::string_view title) {
  Console& console = tk.console;
  const ColourScheme& c = tk.colours;
  ClearWindow(console, {0, 0, ScreenRows - 1, ScreenColumns - 1}, c.NormalColour);
  DrawBox(console, TitleBox, 0, c.BoxColour);
  ClearWindow(console, TitleBox.Inside(), c.BoxColour);
  WriteCentred(tk, TitleBox.top + 1, "Discorb Version " + std::string(VersionText));
  WriteCentred(tk, TitleBox.top + 2, TitleNoticeLine1);
  WriteCentred(tk, TitleBox.top + 3, TitleNoticeLine2);
  WriteCentred(tk, ItemBox.top - 1, title);
  DrawBox(console, ItemBox, 0, c.BoxColour);
  DrawBox(console, ManualBox, 0, c.BoxColour);
  ClearWindow(console, ItemBox.Inside(), c.BoxColour);
  ClearWindow(console, ManualBox.Inside(), c.BoxColour);
  for (int item = 1; item <= ItemCount; ++item) DrawItem(tk, menu, item, false);
  const ScreenRect manual = ManualBox.Inside();
  WriteText(console, manual.top, manual.left, "Press f1 for", c.BoxColour);
  WriteText(console, manual.top + 1, manual.left, "User Manual.", c.BoxColour);
  ShowMessage(tk, HelpLine);
  DrawItem(tk, menu, menu.selection, true);
}

// A left click stands for Enter; where it landed decides what it means. Returns the key
// the click amounts to.
KeyCode InterpretClick(Toolkit& tk, MenuState& menu, KeyCode key) {
  const int row = MouseRow(tk.console);
  const int column = MouseColumn(tk.console);
  if (ItemClickArea.Contains(row, column)) {
    DrawItem(tk, menu, menu.selection, false);
    if (row == ItemRow(menu.selection)) return key;  // the highlighted item: choose it
    menu.selection = static_cast<int16_t>(row - ItemBox.top);  // another item: only move there
    return Key::None;
  }
  if (ManualBox.Inside().Contains(row, column)) return Key::F1;
  return Key::None;
}

void SelectItem(Toolkit& tk, MenuState& menu, int item) {
  DrawItem(tk, menu, menu.selection, false);
  menu.selection = static_cast<int16_t>(item);
}

// Acts on one key; true when it chose an item.
bool ActOnKey(Toolkit& tk, MenuState& menu, std::string_view title, KeyCode key) {
  switch (key) {
    case Key::Esc:
      SelectItem(tk, menu, 1);
      return true;
    case Key::Enter:
      return true;
    case Key::F1:
      ViewUserManual(tk);
      DrawMenuScreen(tk, menu, title);
      return false;
    case Key::Home:
      SelectItem(tk, menu, 1);
      return false;
    case Key::Up:
      SelectItem(tk, menu, menu.selection == 1 ? ItemCount : menu.selection - 1);
      return false;
    case Key::Down:
      SelectItem(tk, menu, menu.selection == ItemCount ? 1 : menu.selection + 1);
      return false;
    case Key::End:
      SelectItem(tk, menu, ItemCount);
      return false;
    case Key::Left:
      if (menu.cursor_column > LeftmostCursorColumn) --menu.cursor_column;
      return false;
    case Key::Right:
      if (menu.cursor_column < RightmostCursorColumn) ++menu.cursor_column;
      return false;
    default:
      if (key >= Key::Digit1 && key <= Key::Digit6) {
        SelectItem(tk, menu, key - 1);
        return true;
      }
      return false;
  }
}

// The chosen item stays highlighted; the manual box goes, frame and all.
void CloseMenu(Toolkit& tk, MenuState& menu) {
  DrawItem(tk, menu, menu.selection, true);
  ClearWindow(tk.console, ManualBox, tk.colours.NormalColour);
}

}  // namespace

void MenuScreen(Toolkit& tk, std::string_view title, const MenuItems& items, int16_t& selection) {
  MenuState menu{items, selection};
  if (menu.selection < 1 || menu.selection > ItemCount) menu.selection = 1;
  DrawMenuScreen(tk, menu, title);
  for (;;) {
    ShowMouseCursor(tk.console);
    KeyCode key = WaitForKey(tk);
    if (MouseButtons(tk.console) == LeftButton) key = InterpretClick(tk, menu, key);
    HideMouseCursor(tk.console);
    if (ActOnKey(tk, menu, title, key)) break;
    DrawItem(tk, menu, menu.selection, true);
  }
  CloseMenu(tk, menu);
  selection = menu.selection;
}

}  // namespace discorb
