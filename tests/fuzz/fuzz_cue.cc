// Fuzz target: any bytes as a CUE sheet, through libcue and our reading of it (positions,
// the audio files' lengths, more than 99 tracks) and the making of the record that would be
// stored. Nothing may crash; a sheet that is taken gives a record with valid fields.
//
// libcue loses the sheet it was building on every syntax error, and libFuzzer scans the
// whole heap for leaks after each input that leaks: that would slow this target down a
// hundredfold for a leak that is not ours. Leak checks are therefore off here; the unit
// tests of the CUE reader run under the leak checker (libcue's leaks suppressed there).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/cue_sheet.h"
#include "imported_cd_check.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static char no_leak_checks[] = "-detect_leaks=0";
  arguments.insert(arguments.begin() + 1, no_leak_checks);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = discorb::TextAsUtf8(std::string(reinterpret_cast<const char*>(data), size));
  // Every audio file is known and 10 minutes long, except those whose name begins with "x".
  auto audio = [](const std::string& name) -> std::optional<int64_t> {
    if (!name.empty() && name[0] == 'x') return std::nullopt;
    return 600 * discorb::FramesPerSecond;
  };
  discorb::SourceCd source;
  std::string problem;
  if (!discorb::ParseCueSheet(text, audio, &source, &problem)) return 0;
  CheckImportedCd(source);
  return 0;
}
