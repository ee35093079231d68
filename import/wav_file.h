// The length of a WAV file's audio, from its RIFF header: the "fmt " chunk gives the bytes
// per second, the "data" chunk the number of bytes.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace discorb {

// The audio's length in CD frames (75 to the second, rounded down); nothing when the
// stream is not a PCM WAV file whose header can be read.
std::optional<int64_t> WavFrames(std::istream& in);
std::optional<int64_t> WavFileFrames(const std::string& path);

}  // namespace discorb
