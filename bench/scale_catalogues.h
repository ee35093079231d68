// The large catalogues the scale benchmarks measure on, made by the sample generator into
// in-memory file systems that live for the whole run: 5000 CDs of 12 tracks, 32767 CDs of 12
// tracks (the most an index counts) and 5000 CDs of 99 tracks, and 75 CDs of 12 tracks for
// the figures taken against a catalogue of the default size. Each has the sample's dead
// records (older copies and deleted CDs) and "deleted.dat".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dosfiles/memory_file_system.h"
#include "tools/sample_catalogue.h"

namespace discorb {

struct ScaleShape {
  int cds, tracks;
};
// Benchmark arguments 0, 1, 2 name the three large catalogues; 3 the small one.
inline constexpr ScaleShape ScaleShapes[] = {{5000, 12}, {32767, 12}, {5000, 99}, {75, 12}};

inline std::string ScaleLabel(int shape) {
  return std::to_string(ScaleShapes[shape].cds) + "x" + std::to_string(ScaleShapes[shape].tracks);
}

// The catalogue of `shape`, written once.
inline MemoryFileSystem& ScaleCatalogue(int shape) {
  static std::map<int, std::unique_ptr<MemoryFileSystem>> made;
  std::unique_ptr<MemoryFileSystem>& fs = made[shape];
  if (!fs) {
    fs = std::make_unique<MemoryFileSystem>();
    fs->AddDirectory("lyrics");
    FileServices files(*fs);
    SampleOptions options;
    options.cds = ScaleShapes[shape].cds;
    options.tracks = ScaleShapes[shape].tracks;
    WriteSampleCatalogue(files, options);
  }
  return *fs;
}

}  // namespace discorb
