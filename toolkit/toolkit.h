// The dialogue toolkit's state: the colour roles and the scheme table, the last key read,
// and the text viewer's one block buffer (allocated once at
// start-up). Every screen of the program works through one Toolkit. Of the store it knows
// only the two things it serves: the read-only switch ("-l") and the seam through which the
// store's messages reach the message line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dosfiles/file_services.h"
#include "store/store_ui.h"
#include "toolkit/printer.h"

namespace discorb {

struct ColourScheme {
  TextColour NormalColour;
  TextColour MessageColour;
  TextColour HighlightColour;
  TextColour BannerColour;
  TextColour HeadingColour;
  TextColour BoxColour;
};

constexpr size_t ViewerBlockSize = 16384;

struct Toolkit {
  // `read_only` is the store's ReadOnlyMode, `store_hook` the store's pointer to its StoreUi.
  Toolkit(Console& c, FileServices& f, bool& read_only, StoreUi*& hook)
      : console(c), files(f), ReadOnlyMode(read_only), store_hook(hook) {}
  Console& console;
  FileServices& files;
  bool& ReadOnlyMode;
  StoreUi*& store_hook;

  ColourScheme colours;
  std::array<std::array<uint8_t, 8>, 4> scheme_table{};

  // The last key and character WaitForKey read, as the toolkit's dialogues leave them; a
  // caller acts on what the dialogue returned, not on these.
  KeyCode LastKey = 0;
  uint8_t LastChar = 0;

  // The viewer's block buffer; InitDialogueToolkit allocates it.
  std::vector<uint8_t> viewer_buffer;
  // Where F1 finds the installed manual when "orbb.doc" is not in the current directory.
  std::string installed_manual;

  // The store's way to the message line (ConnectStoreMessages); store_hook points at it.
  std::unique_ptr<StoreUi> store_ui;

  // Where "PRN" output goes; the program wires it (printer.h).
  Printer* printer = nullptr;
};

}  // namespace discorb
