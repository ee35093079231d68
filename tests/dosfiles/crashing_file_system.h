// The in-memory file system with a power cut at a chosen step: it counts the operations that
// change the disk and throws Crash instead of the n-th (crash_at, from 0). The test then
// calls DropUnsyncedData and looks at what a fresh start would find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dosfiles/memory_file_system.h"

namespace discorb {

struct Crash {};

class CrashingFileSystem : public MemoryFileSystem {
 public:
  int crash_at = -1;
  int steps = 0;

  int Create(const std::string& p, HostHandle* h) override { Step(); return MemoryFileSystem::Create(p, h); }
  int Write(HostHandle h, const void* b, size_t n, size_t* d) override {
    Step();
    return MemoryFileSystem::Write(h, b, n, d);
  }
  int Truncate(HostHandle h, uint64_t n) override { Step(); return MemoryFileSystem::Truncate(h, n); }
  int Sync(HostHandle h) override { Step(); return MemoryFileSystem::Sync(h); }
  int StartSync(HostHandle h) override { Step(); return MemoryFileSystem::StartSync(h); }
  int Remove(const std::string& p) override { Step(); return MemoryFileSystem::Remove(p); }
  int Rename(const std::string& a, const std::string& b) override {
    Step();
    return MemoryFileSystem::Rename(a, b);
  }
  int SyncDirectory(const std::string& p) override { Step(); return MemoryFileSystem::SyncDirectory(p); }

 private:
  void Step() {
    if (steps++ == crash_at) throw Crash{};
  }
};

}  // namespace discorb
