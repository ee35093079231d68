// The dialogue toolkit's state: the colour roles and the scheme table, the last key read,
// and the text viewer's one block buffer (allocated once at start-up). Every screen of the
// program works through one Toolkit. It holds nothing of the store: the program gives the
// store the read-only switch the toolkit reads from "-l", and the toolkit's message line as
// the store's way to the user (MessageLineStoreUi, messages.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "dosfiles/file_services.h"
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
  Toolkit(Console& c, FileServices& f) : console(c), files(f) {}
  Console& console;
  FileServices& files;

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

  // Where "PRN" output goes; the program wires it (printer.h).
  Printer* printer = nullptr;
};

}  // namespace discorb
