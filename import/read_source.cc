// Reading one source into a SourceCd. Sources are files of the user's, named on the command
// line; they are only read. The audio files that a CUE sheet names are looked for beside
// the sheet, as players look for them, and give the length of the last track of each.
#include "import/read_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "import/audio_file.h"
#include "import/cue_sheet.h"
#include "import/music_library.h"
#include "import/wav_file.h"
#include "import/xmcd_file.h"

namespace discorb {

namespace {

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool ReadText(const std::string& path, uint64_t size, std::string* text, std::string* problem) {
  if (size > MostSourceTextBytes) {
    *problem = "it is too large to be a CUE sheet or an xmcd file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf())) {
    if (size == 0) {
      *problem = "it is empty";
    } else {
      *problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
    }
    return false;
  }
  *text = bytes.str();
  if (text->find('\0') != std::string::npos) {
    *problem = "it is neither a CUE sheet, an xmcd file nor a disc image";
    return false;
  }
  *text = TextAsUtf8(std::move(*text));
  return true;
}

// The length of a sheet's audio file: a WAV file's from its header, to the frame; any other
// from TagLib, to the millisecond.
std::optional<int64_t> AudioFileFrames(const std::string& path) {
  if (std::optional<int64_t> frames = WavFileFrames(path)) return frames;
  if (std::optional<int64_t> ms = AudioFileMilliseconds(path)) {
    return (*ms * FramesPerSecond + 500) / 1000;
  }
  return std::nullopt;
}

// The audio file a sheet names, beside it; when it is not there, an audio file of the same
// name but for its extension (music_library.h).
std::optional<int64_t> SheetAudioFrames(const std::filesystem::path& folder, const std::string& name) {
  if (std::optional<int64_t> frames = AudioFileFrames((folder / name).string())) return frames;
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    if (IsAudioFileName(entry.path().filename().string())) files.push_back(entry.path().string());
  }
  const std::string other = AudioFileNamed(files, name);
  if (other.empty()) return std::nullopt;
  return AudioFileFrames(other);
}

bool LooksLikeCueSheet(const std::string& ext, const std::string& text) {
  return ext == ".cue" || (text.find("TRACK") != std::string::npos &&
                           text.find("FILE") != std::string::npos);
}

}  // namespace

bool ReadSource(const std::string& path, DiscDrive& drive, SourceCd* cd, std::string* problem) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    *problem = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  const std::string ext = Extension(path);
  if (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode) || ext == ".bin" || ext == ".toc" ||
      ext == ".nrg") {
    return SourceFromDisc(drive, path, cd, problem);
  }
  if (S_ISDIR(info.st_mode)) {
    *problem = "it is a directory";
    return false;
  }
  std::string text;
  if (!ReadText(path, static_cast<uint64_t>(info.st_size), &text, problem)) return false;
  if (LooksLikeCueSheet(ext, text)) {
    if (CueNamesDiscImage(text)) return SourceFromDisc(drive, path, cd, problem);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    auto audio = [&](const std::string& name) { return SheetAudioFrames(folder, name); };
    return ParseCueSheet(text, audio, cd, problem);
  }
  if (LooksLikeXmcd(text)) return ParseXmcd(text, cd, problem);
  *problem = "it is neither a CUE sheet, an xmcd file nor a disc image";
  return false;
}

}  // namespace discorb
