// Walking a RIFF file chunk by chunk: every chunk is a 4-byte id, a 32-bit little-endian
// size and the data, padded to an even size. Only the header is read, not the audio; a data
// chunk whose size runs past the end of the file (a file cut short, or written by a
// streaming encoder that never filled in the size) counts up to the end of the file.
#include "import/wav_file.h"

#include <cstring>
#include <fstream>

#include "import/source_cd.h"

namespace discorb {

namespace {

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<int64_t> WavFrames(std::istream& in) {
  in.seekg(0, std::ios::end);
  const int64_t file_size = in.tellg();
  in.seekg(0);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  uint32_t bytes_per_second = 0;
  int64_t position = 12;
  for (int chunks = 0; chunks < 1000 && position + 8 <= file_size; ++chunks) {
    unsigned char head[8];
    in.seekg(position);
    if (!in.read(reinterpret_cast<char*>(head), 8)) return std::nullopt;
    const int64_t size = Le32(head + 4);
    if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      bytes_per_second = Le32(fmt + 8);
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (bytes_per_second == 0) return std::nullopt;
      const int64_t available = file_size - (position + 8);
      const int64_t bytes = size < available ? size : available;
      return bytes * FramesPerSecond / bytes_per_second;
    }
    position += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<int64_t> WavFileFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return WavFrames(in);
}

}  // namespace discorb
