// The field editors: a one-line field over a Text60, the five-line comment block, the CD
// code field and the prompt on the message line; plus the clearing helpers around them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/terminal_backend.h"
#include "store/records.h"
#include "toolkit/toolkit.h"

namespace discorb {

// How a one-line field was left: accepted (Enter or Tab on a text that is not empty) or
// not, and the key that left it (Esc, Enter or Tab; a click arrives as one of them). When
// the program was told to end while the field was typed, the field ended as Enter would,
// and `ending` holds the termination, for a caller to whom an empty field at that moment
// means more than a field left empty.
struct FieldEdit {
  bool accepted = false;
  KeyCode key = Key::None;
  std::optional<TerminationRequested> ending;
};

[[nodiscard]] FieldEdit EditField(Toolkit& tk, Text60& text, int row, int first_column,
                                  int last_column, bool upper_case);
// A field like EditField's (letters typed in capitals) that also takes character codes,
// control codes included: Ctrl+V and then a key types that key's code, Alt and the digits of
// a code (0 to 255) type that code, each as it is (console/control_codes.h); every
// character shows as its PC glyph, as everywhere.
[[nodiscard]] FieldEdit EditCodesField(Toolkit& tk, Text60& text, int row, int first_column,
                                       int last_column);
// True when accepted (Enter on the last line); after Esc the lines keep what was typed.
[[nodiscard]] bool EditTextBlock(Toolkit& tk, std::array<Text60, CommentLines>& lines,
                                 int top_row, int left_column);
// Edits a CD code on row 1, columns 73..78; true when accepted, and only then is the code
// changed.
[[nodiscard]] bool EditCode(Toolkit& tk, CdCode& code);
// Asks on the message line until answered; false only when the user backed out (Esc).
[[nodiscard]] bool PromptForText(Toolkit& tk, std::string_view prompt, Text60& answer,
                                 std::string_view default_text);

void ClearTextRow(Toolkit& tk, int row);
void ClearWorkArea(Toolkit& tk);
void ClearText(Text60& text);

}  // namespace discorb
