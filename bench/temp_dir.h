// A temporary directory for benchmarks on real files, the current one while it lives (the
// programs name their files relative to it).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

namespace discorb {

class TempDir {
 public:
  TempDir() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    char pattern[] = "/tmp/discorb-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::current_path(dir_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

 private:
  std::string old_, dir_;
};

}  // namespace discorb
