// The catalogue the benchmarks measure on: 75 CDs of 99 tracks, written once by the sample
// generator into an in-memory file system that lives for the whole run.
#pragma once

#include "dosfiles/memory_file_system.h"
#include "tools/sample_catalogue.h"

namespace discorb {

inline MemoryFileSystem& FullCatalogue() {
  static MemoryFileSystem* fs = [] {
    auto* m = new MemoryFileSystem;
    m->AddDirectory("lyrics");
    FileServices files(*m);
    SampleOptions options;
    options.cds = DefaultIndexCapacity;
    options.full = true;
    WriteSampleCatalogue(files, options);
    return m;
  }();
  return *fs;
}

}  // namespace discorb
