// Audio files for the library tests, made at test time by the encoders' own command-line
// tools (flac, lame, oggenc, opusenc), with the tags set by those tools (id3v2 for an MP3's
// lyrics, which lame cannot set; AtomicParsley for an M4A's, over a container this fixture
// writes), never by TagLib: a fault in how the import uses TagLib cannot hide behind TagLib
// writing and reading back its own tags. The audio is short silence (a fraction of a second
// to a few seconds), so that a test stays fast. WAV files are written here, their tags as a
// RIFF INFO list. A missing tool fails the test with a message that says how to install it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import_fixture.h"

extern char** environ;

namespace discorb {

enum class AudioFormat { Flac, Mp3, Ogg, Opus, M4a, Wav };

inline std::string FormatName(AudioFormat format) {
  switch (format) {
    case AudioFormat::Flac: return "Flac";
    case AudioFormat::Mp3: return "Mp3";
    case AudioFormat::Ogg: return "Ogg";
    case AudioFormat::Opus: return "Opus";
    case AudioFormat::M4a: return "M4a";
    case AudioFormat::Wav: return "Wav";
  }
  return "?";
}

// Names the format in gtest's messages (not its bytes).
inline void PrintTo(AudioFormat format, std::ostream* out) { *out << FormatName(format); }

inline std::string Extension(AudioFormat format) {
  switch (format) {
    case AudioFormat::Flac: return ".flac";
    case AudioFormat::Mp3: return ".mp3";
    case AudioFormat::Ogg: return ".ogg";
    case AudioFormat::Opus: return ".opus";
    case AudioFormat::M4a: return ".m4a";
    case AudioFormat::Wav: return ".wav";
  }
  return "";
}

// The tags of one file; empty ones are not set.
struct Tags {
  std::string title, artist, album, album_artist, track, disc, year, genre, lyrics;
  std::string label, catalogue_number;
  bool compilation = false;
};

struct AudioFiles : SourceFiles {
  // Runs a tool (no shell) with its output thrown away; false when it fails or is missing
  // (then named in missing_tool). The tags are UTF-8 and the tools read their arguments in
  // the locale's character set, so they run in C.UTF-8 whatever the test's own locale is
  // (in the C locale lame drops an accented letter and everything after it).
  bool RunTool(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> settings = {"LC_ALL=C.UTF-8"};
    for (char** setting = environ; *setting != nullptr; ++setting) {
      if (std::string_view(*setting).rfind("LC_ALL=", 0) != 0) settings.emplace_back(*setting);
    }
    std::vector<char*> env;
    for (std::string& setting : settings) env.push_back(setting.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      missing_tool = command[0];
      return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::string missing_tool;

  // 44.1 kHz mono 16-bit silence, with the tags as a RIFF INFO list when any is given.
  std::string WritePcm(const std::string& name, int milliseconds, const Tags& tags = {}) {
    std::filesystem::create_directories((dir / name).parent_path());
    const uint32_t samples = static_cast<uint32_t>(milliseconds) * 441 / 10;
    auto chunk = [](const std::string& id, std::string body) {
      if (body.size() % 2) body += '\0';
      return id + Le(static_cast<uint32_t>(body.size()), 4) + body;
    };
    std::string info;
    const std::pair<const char*, const std::string*> fields[] = {
        {"INAM", &tags.title}, {"IART", &tags.artist}, {"IPRD", &tags.album},
        {"IPRT", &tags.track}, {"ICRD", &tags.year},   {"IGNR", &tags.genre}};
    for (const auto& [id, value] : fields) {
      if (!value->empty()) info += chunk(id, *value + '\0');
    }
    const std::string fmt = Le(1, 2) + Le(1, 2) + Le(44100, 4) + Le(88200, 4) + Le(2, 2) + Le(16, 2);
    std::string body = "WAVE" + chunk("fmt ", fmt);
    if (!info.empty()) body += chunk("LIST", "INFO" + info);
    body += chunk("data", std::string(samples * 2, '\0'));
    return Write(name, "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body);
  }

  // An M4A file without tags: an MP4 container of one AAC track at 8 kHz, its media header
  // giving the length, its samples zero bytes (nothing here decodes them).
  std::string WriteM4a(const std::string& name, int milliseconds) {
    auto be = [](uint32_t v, int bytes) {  // wider than 4 bytes: zeros before the value
      std::string out;
      for (int i = bytes - 1; i >= 0; --i) out += i >= 4 ? '\0' : static_cast<char>((v >> (8 * i)) & 0xFF);
      return out;
    };
    auto box = [&](const std::string& type, const std::string& body) {
      return be(static_cast<uint32_t>(8 + body.size()), 4) + type + body;
    };
    auto full = [&](const std::string& type, uint32_t flags, const std::string& body) {
      return box(type, be(flags, 4) + body);
    };
    const uint32_t ms = static_cast<uint32_t>(milliseconds), rate = 8000;
    const uint32_t samples = ms * rate / 1000, frames = (samples + 1023) / 1024, frame_size = 6;
    const std::string matrix = be(0x10000, 4) + be(0, 12) + be(0x10000, 4) + be(0, 12) + be(0x40000000, 4);
    const std::string mvhd = full("mvhd", 0, be(0, 8) + be(1000, 4) + be(ms, 4) + be(0x10000, 4) +
                                                 be(0x100, 2) + std::string(10, '\0') + matrix +
                                                 std::string(24, '\0') + be(2, 4));
    const std::string tkhd = full("tkhd", 7, be(0, 8) + be(1, 4) + be(0, 4) + be(ms, 4) + be(0, 8) +
                                                 be(0, 4) + be(0x100, 2) + be(0, 2) + matrix + be(0, 8));
    const std::string mdhd = full("mdhd", 0, be(0, 8) + be(rate, 4) + be(samples, 4) + be(0x55C4, 2) + be(0, 2));
    const std::string hdlr = full("hdlr", 0, be(0, 4) + "soun" + std::string(13, '\0'));
    const std::string dinf = box("dinf", full("dref", 0, be(1, 4) + full("url ", 1, "")));
    const std::string dsi = std::string("\x05\x02\x15\x88", 4);  // AAC LC, 8 kHz, mono
    const std::string dcd = std::string("\x04", 1) + static_cast<char>(13 + dsi.size()) +
                            std::string("\x40\x15\x00\x00\x00", 5) + be(16000, 4) + be(16000, 4) + dsi;
    const std::string esd = std::string("\x03", 1) + static_cast<char>(3 + dcd.size() + 3) +
                            be(1, 2) + std::string(1, '\0') + dcd + std::string("\x06\x01\x02", 3);
    const std::string mp4a = box("mp4a", std::string(6, '\0') + be(1, 2) + be(0, 8) + be(1, 2) +
                                             be(16, 2) + be(0, 4) + be(rate << 16, 4) +
                                             full("esds", 0, esd));
    auto moov = [&](uint32_t data_offset) {
      const std::string stbl =
          box("stbl", full("stsd", 0, be(1, 4) + mp4a) + full("stts", 0, be(1, 4) + be(frames, 4) + be(1024, 4)) +
                          full("stsc", 0, be(1, 4) + be(1, 4) + be(frames, 4) + be(1, 4)) +
                          full("stsz", 0, be(frame_size, 4) + be(frames, 4)) +
                          full("stco", 0, be(1, 4) + be(data_offset, 4)));
      const std::string minf = box("minf", full("smhd", 0, be(0, 4)) + dinf + stbl);
      return box("moov", mvhd + box("trak", tkhd + box("mdia", mdhd + hdlr + minf)));
    };
    const std::string ftyp = box("ftyp", "M4A " + be(0, 4) + "M4A mp42isom");
    const uint32_t offset = static_cast<uint32_t>(ftyp.size() + moov(0).size() + 8);
    return Write(name, ftyp + moov(offset) + box("mdat", std::string(frames * frame_size, '\0')));
  }

  // Makes `name` (its extension added) in the given format, tagged by that format's tool.
  // Fails the test when a tool fails or is missing.
  std::string MakeAudio(AudioFormat format, const std::string& name, int milliseconds,
                        const Tags& tags) {
    const std::string path = (dir / (name + Extension(format))).string();
    if (format == AudioFormat::Wav) {
      WritePcm(name + ".wav", milliseconds, tags);
      return path;
    }
    const std::string pcm = WritePcm(name + ".pcm.wav", milliseconds);
    bool made = false;
    if (format == AudioFormat::M4a) {
      WriteM4a(name + ".m4a", milliseconds);
      std::vector<std::string> command = {"AtomicParsley", path, "--overWrite"};
      Add(command, "--title", tags.title);
      Add(command, "--artist", tags.artist);
      Add(command, "--album", tags.album);
      Add(command, "--albumArtist", tags.album_artist);
      Add(command, "--tracknum", tags.track);
      Add(command, "--disk", tags.disc);
      Add(command, "--year", tags.year);
      Add(command, "--genre", tags.genre);
      Add(command, "--lyrics", tags.lyrics);
      if (tags.compilation) Add(command, "--compilation", "true");
      made = RunTool(command);
    } else if (format == AudioFormat::Flac || format == AudioFormat::Ogg ||
               format == AudioFormat::Opus) {
      made = RunTool(VorbisCommentCommand(format, tags, pcm, path));
    } else {
      std::vector<std::string> command = {"lame", "--quiet", "-b", "64"};
      Add(command, "--tt", tags.title);
      Add(command, "--ta", tags.artist);
      Add(command, "--tl", tags.album);
      Add(command, "--ty", tags.year);
      Add(command, "--tn", tags.track);
      Add(command, "--tg", tags.genre);
      const std::pair<const char*, const std::string*> frames[] = {
          {"TPE2", &tags.album_artist}, {"TPOS", &tags.disc}, {"TPUB", &tags.label}};
      for (const auto& [id, value] : frames) {
        if (!value->empty()) Add(command, "--tv", std::string(id) + "=" + *value);
      }
      if (!tags.catalogue_number.empty()) {
        Add(command, "--tv", "TXXX=CATALOGNUMBER=" + tags.catalogue_number);
      }
      if (tags.compilation) Add(command, "--tv", "TCMP=1");
      command.push_back(pcm);
      command.push_back(path);
      made = RunTool(command);
      if (made && !tags.lyrics.empty()) made = RunTool({"id3v2", "--USLT", tags.lyrics, path});
    }
    std::filesystem::remove(pcm);
    if (!missing_tool.empty()) {
      ADD_FAILURE() << missing_tool << " is not installed (tools/install-deps.sh test)";
    }
    EXPECT_TRUE(made) << "making " << path;
    return path;
  }

 private:
  static void Add(std::vector<std::string>& command, const std::string& option,
                  const std::string& value) {
    if (value.empty()) return;
    command.push_back(option);
    command.push_back(value);
  }

  // FLAC, Ogg Vorbis and Opus carry Vorbis comments, each set by its encoder.
  static std::vector<std::string> VorbisCommentCommand(AudioFormat format, const Tags& tags,
                                                       const std::string& pcm,
                                                       const std::string& path) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"TITLE", &tags.title},        {"ARTIST", &tags.artist},
        {"ALBUM", &tags.album},        {"ALBUMARTIST", &tags.album_artist},
        {"TRACKNUMBER", &tags.track},  {"DISCNUMBER", &tags.disc},
        {"DATE", &tags.year},          {"GENRE", &tags.genre},
        {"LYRICS", &tags.lyrics},      {"LABEL", &tags.label},
        {"CATALOGNUMBER", &tags.catalogue_number}};
    std::vector<std::string> command;
    const char* option = "-T";
    if (format == AudioFormat::Flac) command = {"flac", "--silent", "--force", "-o", path};
    if (format == AudioFormat::Ogg) command = {"oggenc", "--quiet", "-o", path}, option = "-c";
    if (format == AudioFormat::Opus) command = {"opusenc", "--quiet"}, option = "--comment";
    for (const auto& [key, value] : fields) {
      if (!value->empty()) Add(command, option, std::string(key) + "=" + *value);
    }
    if (tags.compilation) Add(command, option, "COMPILATION=1");
    command.push_back(pcm);
    if (format == AudioFormat::Opus) command.push_back(path);
    return command;
  }
};

}  // namespace discorb
