// The start-up order; see start_up.h.
#include "toolkit/start_up.h"

#include "toolkit/colours.h"

namespace discorb {

void StartUp(Toolkit& tk, Store& store, const std::vector<std::string>& arguments,
             bool look_for_mouse) {
  if (look_for_mouse) InitMouse(tk.console);
  CheckDosVersion(tk.files);
  // This overwrites whatever ReadOnlyMode held before the call, so set it by hand only afterwards.
  store.ReadOnlyMode = InitDialogueToolkit(tk, arguments);
}

void ApplyStoredScheme(Toolkit& tk, Store& store) {
  SelectColourScheme(tk, store.ColourSchemeNumber);
  // The scheme number, cut to its low eight bits, follows the four letters: scheme 3 ends the
  // header with byte 3.
  store.IndexHeader = {'o', 'r', 'b', '5', static_cast<uint8_t>(store.ColourSchemeNumber)};
  HideCursor(tk.console);
}

}  // namespace discorb
