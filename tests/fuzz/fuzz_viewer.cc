// Fuzz target for the text viewer's reading of a file: the first bytes choose the way the
// bytes are checked as UTF-8 (each this processor has) and a key script (paging, cursor keys,
// searches), the rest is the file. The viewer must never crash, read
// outside its block or write outside the screen, whatever the file holds; and it must show
// the file decoded exactly when the file is valid UTF-8 with a byte from 80h up, as the
// import programs' decoder (dosfiles/cp437.h) judges it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/test_backend.h"
#include "dosfiles/cp437.h"
#include "dosfiles/memory_file_system.h"
#include "shell/program.h"
#include "toolkit/colours.h"
#include "toolkit/text_viewer.h"
#include "toolkit/viewer_blocks.h"

namespace {

constexpr discorb::KeyCode Keys[] = {
    discorb::Key::PgDn, discorb::Key::PgUp, discorb::Key::Home, discorb::Key::End,
    discorb::Key::Up,   discorb::Key::Down, discorb::Key::Left, discorb::Key::Right,
    discorb::Key::Space, discorb::Key::F2,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace discorb;
  size_t script_length = size > 0 ? data[0] % 16 : 0;
  if (size < 1 + script_length) return 0;
  MemoryFileSystem fs;
  const std::string file(reinterpret_cast<const char*>(data) + 1 + script_length,
                         size - 1 - script_length);
  fs.AddFile("text.txt", file);
  TestBackend terminal;
  Program program(fs, terminal);
  InitDialogueToolkit(program.tk, {});
  for (size_t i = 0; i < script_length; ++i) {
    uint8_t choice = data[1 + i];
    KeyCode key = Keys[choice % (sizeof Keys / sizeof Keys[0])];
    terminal.Press(key, key == Key::Space ? ' ' : 0);
    if (key == Key::F2) {  // a search for a few characters of the file's own alphabet
      terminal.Type(choice & 0x80 ? "e" : choice & 0x40 ? "\x82" : "in");  // "\x82" is é
      terminal.Press(Key::Enter, '\r');
    }
  }
  terminal.Press(Key::Esc, 0x1B);
  ViewerState viewer(program.tk);
  const auto kernel = static_cast<Utf8Kernel>(size > 0 ? (data[0] >> 4) % 3 : 0);
  if (CanRunUtf8Kernel(kernel)) viewer.utf8_kernel = kernel;
  try {
    ViewTextFile(viewer, "text.txt");
  } catch (const TestScriptRanDry&) {
    // a "not found" message waits for one more key: the script ends there
  }
  bool high = false;
  for (const char c : file) high = high || static_cast<uint8_t>(c) >= 0x80;
  if (!viewer.file_cut && viewer.utf8 != (high && IsUtf8(file))) __builtin_trap();
  return 0;
}
