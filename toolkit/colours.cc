// Colour schemes: four built-in schemes of eight bytes each, which map onto the six colour
// roles every screen draws with. Applying a scheme sets only foreground and background, so
// nothing on the screen ever blinks. Also the toolkit's start-up: the read-only switch, the
// viewer's block buffer and where the installed user manual lives.
#include "toolkit/colours.h"

#include <filesystem>
#include <system_error>

#include "dosfiles/file_system.h"

#ifndef DISCORB_DATADIR
#define DISCORB_DATADIR "/usr/local/share/discorb"
#endif

namespace discorb {
namespace {

constexpr std::array<std::array<uint8_t, 8>, 4> BuiltInSchemes = {{
    {0, 7, 7, 8, 7, 0, 8, 7},
    {1, 7, 7, 8, 4, 0, 14, 2},
    {7, 1, 1, 7, 4, 0, 7, 1},
    {7, 4, 4, 1, 0, 4, 14, 4},
}};

void SetColour(TextColour& role, uint8_t foreground, uint8_t background) {
  role.Foreground = foreground;
  role.Background = background;
}

// The folder of the running program, so that a build that is not installed finds the
// manual sitting beside it.
std::string ExecutableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path().string();
}

bool IsFile(FileSystem& fs, const std::string& path) {
  HostFileInfo info;
  return fs.Stat(path, &info) == 0 && !info.is_directory;
}

std::string FindInstalledManual(FileSystem& fs) {
  const std::string installed = std::string(DISCORB_DATADIR) + "/" + std::string(ManualFileName);
  const std::string folder = ExecutableFolder();
  if (!folder.empty()) {
    std::string beside = folder + "/" + std::string(ManualFileName);
    if (IsFile(fs, beside)) return beside;
  }
  return installed;
}

}  // namespace

bool InitDialogueToolkit(Toolkit& tk, const std::vector<std::string>& arguments) {
  tk.scheme_table = BuiltInSchemes;
  if (tk.viewer_buffer.size() != ViewerBlockSize) tk.viewer_buffer.assign(ViewerBlockSize, 0);
  tk.installed_manual = FindInstalledManual(tk.files.fs);
  return !arguments.empty() && arguments.front() == "-l";
}

void SelectColourScheme(Toolkit& tk, int16_t& scheme_number) {
  if (scheme_number < 1 || scheme_number > 4) scheme_number = 1;
  const auto& b = tk.scheme_table[static_cast<size_t>(scheme_number - 1)];
  ColourScheme& c = tk.colours;
  SetColour(c.NormalColour, b[1], b[0]);
  SetColour(c.HeadingColour, b[3], b[2]);
  SetColour(c.HighlightColour, b[5], b[4]);
  SetColour(c.MessageColour, b[6], b[7]);
  SetColour(c.BannerColour, b[6], b[7]);
  SetColour(c.BoxColour, b[3], b[2]);
}

int CentredColumn(size_t length) {
  return length >= 80 ? 0 : static_cast<int>((80 - length) / 2);
}

void WriteCentred(Toolkit& tk, int row, std::string_view text) {
  WriteText(tk.console, row, CentredColumn(text.size()), text, tk.colours.HeadingColour);
}

}  // namespace discorb
