// The field editors. A one-line field edits a Text60 within a row segment: the cursor p runs
// over the field's cells, the first keystroke, if it types, replaces the whole text, and the
// keyboard's Insert toggle chooses between inserting and overtyping. Free cells of the field
// show underscores while it is edited. The five-line block edits the comment lines of a CD
// over their full 60 characters, with a one-line cut buffer for moving a line.
//
// Keys that type nothing (function keys, Alt combinations, Ctrl with a letter that has no
// meaning here, any keystroke whose character is a control character below 20h) are ignored
// rather than typed, so a field never receives a control character; except a field for
// character codes (the printer's control string), which takes the codes typed with Ctrl+V or
// Alt and digits as they are. Every character shows as its glyph, as the console shows all.
//
// When the program is told to end (SIGTERM, SIGHUP) while a field or the block is being
// typed, it ends as Enter (the block: as Enter on its last line) would end it: what was
// typed counts as accepted, and the caller stores it as usual. Only the wait that noticed the
// signal is taken so; every later wait throws on. A prompt for the name of a file or the
// printer is not accepted so: the end of the program starts no output.
#include "toolkit/field_editors.h"

#include <string>

#include "toolkit/colours.h"
#include "toolkit/messages.h"
#include "toolkit/text_utils.h"

namespace discorb {
namespace {

constexpr int BlockWidth = Text60Capacity;
constexpr int TabStep = 8;

// One field being edited: where it stands on the screen and the editing state.
struct Field {
  Toolkit& tk;
  Text60& text;
  int row;
  int first;
  int width;
  bool codes = false;  // takes character codes
  int p = 1;
  bool first_key = true;

  Text60& Current() { return text; }
};

// The characters p..Length of the text, no further than `last` (the field's width).
std::string_view Span(const Text60& text, int from, int last) {
  const int to = text.Length < last ? text.Length : last;
  if (from > to) return {};
  return std::string_view(&text.Chars[static_cast<size_t>(from - 1)],
                          static_cast<size_t>(to - from + 1));
}

bool TypesNothing(uint8_t character) { return character < 0x20; }

bool ShiftHeld(const ShiftState& shift) { return shift.LeftShiftDown || shift.RightShiftDown; }

// Keys that neither editor acts on (lone modifiers, lock keys, paging, Ins).
bool IgnoredByBothEditors(KeyCode key) {
  switch (key) {
    case Key::Ctrl:
    case Key::Alt:
    case Key::NumLock:
    case Key::ScrollLock:
    case Key::PgUp:
    case Key::PgDn:
    case Key::Ins:
      return true;
    default:
      return false;
  }
}

// Takes the character at p out of the text, closing up the cells after it up to `width`;
// false when p is past the text and nothing changed.
bool RemoveAt(Text60& text, int p, int width) {
  if (p > text.Length) return false;
  for (int i = p; i < width; ++i) text.At(i) = text.At(i + 1);
  --text.Length;
  text.At(width) = ' ';
  return true;
}

// Backspace: the character before the cursor goes; never past the start.
template <typename Editor>
void DeleteBefore(Editor& e) {
  if (e.p > 1) {
    --e.p;
    DeleteAt(e);
  }
}

// Ctrl+W: the word from the cursor on goes, and the blank after it.
template <typename Editor>
void DeleteWord(Editor& e) {
  while (e.Current().At(e.p) != ' ' && e.p < e.Current().Length) DeleteAt(e);
  DeleteAt(e);
}

// --- the one-line field ---------------------------------------------------------------

void RedrawFrom(Field& f) {
  const TextColour colour = f.tk.colours.BoxColour;
  std::string cells(Span(f.text, f.p, f.width));
  const int free_from = f.text.Length + 1 > f.p ? f.text.Length + 1 : f.p;
  if (free_from <= f.width) cells.append(static_cast<size_t>(f.width - free_from + 1), '_');
  if (!cells.empty()) WriteText(f.tk.console, f.row, f.first + f.p - 1, cells, colour);
}

void DeleteAt(Field& f) {
  if (RemoveAt(f.text, f.p, f.width)) RedrawFrom(f);
}

void TypeCharacter(Field& f, char c, bool upper_case, bool insert_on) {
  if (upper_case) ToUpper(c);
  Text60& t = f.text;
  if (f.first_key) {
    t = Text60();
    t.Length = 1;
    t.At(1) = c;
  } else {
    if (insert_on && t.Length < f.width) {
      for (int i = f.width; i > f.p; --i) t.At(i) = t.At(i - 1);
    }
    t.At(f.p) = c;
    if ((t.Length < f.p || insert_on) && t.Length < f.width) ++t.Length;
  }
  RedrawFrom(f);
  if (f.p < f.width) ++f.p;
}

// Acts on one key; true when the key leaves the field.
bool ActOnFieldKey(Field& f, KeyCode key, const ShiftState& shift, bool upper_case) {
  Text60& t = f.text;
  switch (key) {
    case Key::Esc:
    case Key::Enter:
    case Key::Tab:
      return true;
    case Key::Backspace:
      DeleteBefore(f);
      return false;
    case Key::Del:
      DeleteAt(f);
      return false;
    case Key::Home:
      f.p = 1;
      return false;
    case Key::End:
      if (t.Length > 0 && t.Length <= f.width) f.p = t.Length;
      return false;
    case Key::Left:
      if (f.p > 1) --f.p;
      return false;
    case Key::Right:
      if (f.p < t.Length + 1 && f.p < f.width) ++f.p;
      return false;
    case Key::Up:
    case Key::Down:
      return false;
    default:
      if (IgnoredByBothEditors(key)) return false;
      break;
  }
  if (f.codes && key == Key::None) {
    // A character code goes in as it was typed, control codes and small letters too.
    TypeCharacter(f, static_cast<char>(f.tk.LastChar), false, shift.InsertOn);
  } else if (key == Key::W && shift.CtrlDown) {
    DeleteWord(f);
  } else if (!TypesNothing(f.tk.LastChar)) {
    TypeCharacter(f, static_cast<char>(f.tk.LastChar), upper_case, shift.InsertOn);
  }
  return false;
}

// --- the five-line block --------------------------------------------------------------

struct Block {
  Toolkit& tk;
  std::array<Text60, CommentLines>& lines;
  int top;
  int left;
  int line = 1;
  int p = 1;
  Text60 cut;

  Text60& Current() { return lines[static_cast<size_t>(line - 1)]; }
};

void RedrawLineFrom(Block& b) {
  const Text60& t = b.Current();
  std::string_view rest(&t.Chars[static_cast<size_t>(b.p - 1)],
                        static_cast<size_t>(BlockWidth - b.p + 1));
  WriteText(b.tk.console, b.top + b.line, b.left + b.p, rest, b.tk.colours.BoxColour);
}

void DeleteAt(Block& b) {
  if (RemoveAt(b.Current(), b.p, BlockWidth)) RedrawLineFrom(b);
}

void TypeCharacter(Block& b, char c, bool insert_on) {
  ToUpper(c);
  Text60& t = b.Current();
  if (insert_on && t.Length < BlockWidth) {
    for (int i = BlockWidth; i > b.p; --i) t.At(i) = t.At(i - 1);
  }
  t.At(b.p) = c;
  RedrawLineFrom(b);
  if (insert_on && t.Length >= b.p && t.Length < BlockWidth) {
    ++t.Length;
  } else if (t.Length < b.p) {
    t.Length = static_cast<int16_t>(b.p);  // the blanks before it become part of the line
  }
  if (b.p < BlockWidth) ++b.p;
}

void ReplaceLine(Block& b, const Text60& text) {
  b.Current() = text;
  b.p = 1;
  RedrawLineFrom(b);
}

// Ctrl+L: the line goes into the cut buffer and is emptied.
void CutLine(Block& b) {
  b.cut = b.Current();
  ClearText(b.Current());
  b.p = 1;
  RedrawLineFrom(b);
}

// Typing past the end takes the cells before it into the line, so they must be blanks even
// where the text came from a file with other filler.
void BlankFiller(Text60& text) {
  for (int i = text.Length + 1; i <= BlockWidth; ++i) text.At(i) = ' ';
}

// Acts on one key; true when the key leaves the block.
bool ActOnBlockKey(Block& b, KeyCode key, const ShiftState& shift) {
  Text60& t = b.Current();
  switch (key) {
    case Key::Esc:
      return true;
    case Key::Enter:
      if (b.line == CommentLines) return true;
      ++b.line;
      b.p = 1;
      return false;
    case Key::Backspace:
      DeleteBefore(b);
      return false;
    case Key::Del:
      DeleteAt(b);
      return false;
    case Key::Tab:
      if (ShiftHeld(shift)) {
        if (b.p > TabStep) b.p -= TabStep;
      } else if (b.p + TabStep < BlockWidth) {
        b.p += TabStep;
      }
      return false;
    case Key::Home:
      b.p = 1;
      return false;
    case Key::End:
      b.p = t.Length > 0 ? t.Length : 1;
      return false;
    case Key::Left:
      if (b.p > 1) {
        --b.p;
      } else if (b.line > 1) {
        --b.line;
        b.p = BlockWidth;
      }
      return false;
    case Key::Right:
      if (b.p < BlockWidth) {
        ++b.p;
      } else if (b.line < CommentLines) {
        ++b.line;
        b.p = 1;
      }
      return false;
    case Key::Up:
      if (b.line > 1) --b.line;
      return false;
    case Key::Down:
      if (b.line < CommentLines) ++b.line;
      return false;
    default:
      if (IgnoredByBothEditors(key)) return false;
      break;
  }
  if (key == Key::W && shift.CtrlDown) {
    DeleteWord(b);
  } else if (key == Key::L && shift.CtrlDown) {
    CutLine(b);
  } else if (key == Key::Y && shift.CtrlDown && b.cut.Length > 0) {
    ReplaceLine(b, b.cut);
  } else if (!TypesNothing(b.tk.LastChar)) {
    TypeCharacter(b, static_cast<char>(b.tk.LastChar), shift.InsertOn);
  }
  return false;
}

// Reads the next key and the shift state of that moment.
KeyCode NextKey(Toolkit& tk) {
  const KeyCode key = WaitForKey(tk);
  ReadShiftState(tk.console, &tk.console.LastShiftState);
  return key;
}

// The next key of an editor into *key. When the program is to end and this wait was the one
// that noticed it (with `take_termination`; otherwise the termination goes on to the
// caller), the end stands for Enter and is returned.
std::optional<TerminationRequested> NextEditorKey(Toolkit& tk, bool take_termination,
                                                  KeyCode* key) {
  try {
    *key = NextKey(tk);
    return std::nullopt;
  } catch (const TerminationRequested& termination) {
    if (!termination.first_notice || !take_termination) throw;
    tk.LastKey = *key = Key::Enter;
    tk.LastChar = '\r';
    return termination;
  }
}

// How a one-line field behaves: typed letters in capitals; whether the end of the program
// counts as Enter in it (see NextEditorKey); whether it takes character codes.
struct FieldRules {
  bool upper_case = true;
  bool take_termination = true;
  bool codes = false;
};

// Character codes are typed into the field for as long as it is edited, however it is left.
class CharacterCodesWhileEditing {
 public:
  CharacterCodesWhileEditing(Console& console, bool on) : console_(console), on_(on) {
    if (on_) AcceptCharacterCodes(console_, true);
  }
  ~CharacterCodesWhileEditing() {
    if (on_) AcceptCharacterCodes(console_, false);
  }
  CharacterCodesWhileEditing(const CharacterCodesWhileEditing&) = delete;
  CharacterCodesWhileEditing& operator=(const CharacterCodesWhileEditing&) = delete;

 private:
  Console& console_;
  bool on_;
};

FieldEdit EditFieldUntilDone(Toolkit& tk, Text60& text, int row, int first_column,
                             int last_column, const FieldRules& rules) {
  int width = last_column - first_column + 1;
  if (width < 1) width = 1;
  if (width > Text60Capacity) width = Text60Capacity;
  Field f{tk, text, row, first_column, width, rules.codes};
  const CharacterCodesWhileEditing codes(tk.console, rules.codes);
  const TextColour colour = tk.colours.BoxColour;
  WriteText(tk.console, row, first_column, Span(text, 1, width), colour);
  RedrawFrom(f);
  ShowCursor(tk.console);
  KeyCode key = Key::None;
  std::optional<TerminationRequested> ending;
  for (;;) {
    SetCursorPosition(tk.console, row, first_column + f.p - 1, 0);
    ending = NextEditorKey(tk, rules.take_termination, &key);  // at the end: Enter
    if (ActOnFieldKey(f, key, tk.console.LastShiftState, rules.upper_case)) break;
    f.first_key = false;
  }
  std::string shown(Span(text, 1, width));
  shown.resize(static_cast<size_t>(width), ' ');
  WriteText(tk.console, row, first_column, shown, colour);
  HideCursor(tk.console);
  return {key != Key::Esc && text.Length != 0, key, ending};
}

}  // namespace

FieldEdit EditField(Toolkit& tk, Text60& text, int row, int first_column, int last_column,
                    bool upper_case) {
  return EditFieldUntilDone(tk, text, row, first_column, last_column, {upper_case, true, false});
}

FieldEdit EditCodesField(Toolkit& tk, Text60& text, int row, int first_column,
                         int last_column) {
  return EditFieldUntilDone(tk, text, row, first_column, last_column, {true, true, true});
}

bool EditTextBlock(Toolkit& tk, std::array<Text60, CommentLines>& lines, int top_row,
                   int left_column) {
  for (Text60& line : lines) BlankFiller(line);
  Block b{tk, lines, top_row, left_column, 1, 1, Text60()};
  ShowCursor(tk.console);
  KeyCode key = Key::None;
  for (;;) {
    SetCursorPosition(tk.console, b.top + b.line, b.left + b.p, 0);
    if (NextEditorKey(tk, true, &key)) break;  // the end of the program: the lines as they stand
    if (ActOnBlockKey(b, key, tk.console.LastShiftState)) break;
  }
  HideCursor(tk.console);
  return key == Key::Enter;  // only Enter on the last line leaves with it
}

bool EditCode(Toolkit& tk, CdCode& code) {
  Text60 work;
  int length = static_cast<int>(code.size());
  while (length > 0 && code[static_cast<size_t>(length - 1)] == ' ') --length;
  for (size_t i = 0; i < code.size(); ++i) work.Chars[i] = code[i];
  work.Length = static_cast<int16_t>(length);
  if (!EditField(tk, work, 1, 73, 78, true).accepted) return false;  // never blanked by editing
  code = BlankCode;
  for (int i = 1; i <= work.Length; ++i) {
    const char c = work.At(i);
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    code[static_cast<size_t>(i - 1)] = keep ? c : '-';
  }
  return true;
}

bool PromptForText(Toolkit& tk, std::string_view prompt, Text60& answer,
                   std::string_view default_text) {
  // The prompt, ":" and 21 blanks are centred together; the field is the last 20 of them.
  const int prompt_length = static_cast<int>(prompt.size());
  const int column = CentredColumn(prompt.size() + 22) + prompt_length + 2;
  std::string line(prompt);
  line += ':';
  line.append(21, ' ');
  for (;;) {
    if (answer.Length == 0) answer = Text60::From(default_text);
    ShowMessage(tk, line);
    const FieldEdit edit =
        EditFieldUntilDone(tk, answer, MessageRow, column, column + 19, {true, false, false});
    if (edit.accepted) return true;
    if (edit.key == Key::Esc) return false;
  }
}

void ClearTextRow(Toolkit& tk, int row) {
  ClearWindow(tk.console, {row, 10, row, 69}, tk.colours.BoxColour);
}

void ClearWorkArea(Toolkit& tk) {
  ClearWindow(tk.console, {1, 0, 23, 79}, tk.colours.NormalColour);
}

void ClearText(Text60& text) { text = Text60(); }

}  // namespace discorb
