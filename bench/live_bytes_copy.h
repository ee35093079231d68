// The baseline of the Optimize benchmarks: the least any rewrite of a data file has to do.
// Each live record is read once from the old data file, all of them are written to a new
// file in one write, and that file is flushed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dosfiles/file_system.h"

namespace discorb {

inline void CopyLiveBytes(FileSystem& fs, const std::vector<uint32_t>& offsets,
                          const std::vector<size_t>& sizes) {
  std::string out;
  HostHandle in, to;
  fs.Open("orb5.dat", false, &in);
  for (size_t i = 0; i < offsets.size(); ++i) {
    const size_t at = out.size();
    out.resize(at + sizes[i]);
    int64_t position = 0;
    size_t done = 0;
    fs.Seek(in, offsets[i], 0, &position);
    fs.Read(in, out.data() + at, sizes[i], &done);
  }
  fs.Close(in);
  size_t done = 0;
  fs.Create("copy.dat", &to);
  fs.Write(to, out.data(), out.size(), &done);
  fs.Sync(to);
  fs.Close(to);
}

}  // namespace discorb
