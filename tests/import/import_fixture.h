// Helpers for the import tests: a scratch directory on the real disk for source files (CUE
// sheets, WAV files, disc images made by the test), a WAV writer, and reading a source
// straight into the record discorb-import would store.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "import/cdio_drive.h"
#include "import/imported_cd.h"
#include "import/read_source.h"

namespace discorb {

struct SourceFiles : ::testing::Test {
  std::filesystem::path dir;

  SourceFiles() {
    char pattern[] = "/tmp/discorb-import-test-XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~SourceFiles() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }

  static std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  }

  // A CD-quality WAV file of `frames` CD frames of silence (1/75 s each; 2352 bytes), with
  // a LIST chunk before the data as many encoders write. The audio is a hole in the file.
  std::string WriteWav(const std::string& name, uint32_t frames) {
    const uint32_t data = frames * 2352;
    std::string list = "LIST" + Le(4, 4) + "INFO";
    std::string fmt = "fmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(44100, 4) +
                      Le(176400, 4) + Le(4, 2) + Le(16, 2);
    std::string header = "RIFF" + Le(4 + static_cast<uint32_t>(fmt.size() + list.size()) + 8 + data, 4) +
                         "WAVE" + fmt + list + "data" + Le(data, 4);
    std::string path = Write(name, header);
    std::filesystem::resize_file(path, header.size() + data);
    return path;
  }

  // The record stored for a source, as discorb-import makes it (code left blank).
  struct Imported {
    bool ok = false;
    std::string problem;
    SourceCd source;
    CdRecord cd;
    std::vector<std::string> warnings;
  };
  Imported Import(const std::string& path, DiscDrive& drive) {
    Imported r;
    r.ok = ReadSource(path, drive, &r.source, &r.problem) &&
           MakeImportedCd(r.source, &r.cd, &r.warnings, &r.problem);
    r.warnings.insert(r.warnings.end(), r.source.warnings.begin(), r.source.warnings.end());
    return r;
  }
  Imported Import(const std::string& path) {
    CdioDiscDrive drive;
    return Import(path, drive);
  }
};

}  // namespace discorb
