// The real file system with a kill switch, for the end-to-end tests of crash safety: when
// the environment variable DISCORB_TEST_KILL_AT holds "op:n" (op one of create, write,
// truncate, sync, remove, rename, syncdir), the process kills itself with SIGKILL just
// before the n-th call of that operation, exactly as a kill -9 at that moment would. Without
// the variable the switch is not installed and nothing changes.
#pragma once

#include <memory>
#include <string>

#include "dosfiles/posix_file_system.h"

namespace discorb {

class KillSwitchFileSystem : public PosixFileSystem {
 public:
  KillSwitchFileSystem(std::string op, long n) : op_(std::move(op)), left_(n) {}
  // The switch that DISCORB_TEST_KILL_AT asks for, or null.
  static std::unique_ptr<KillSwitchFileSystem> FromEnvironment();

  int Create(const std::string& path, HostHandle* handle) override;
  int Write(HostHandle handle, const void* buffer, size_t count, size_t* done) override;
  int Truncate(HostHandle handle, uint64_t length) override;
  int Sync(HostHandle handle) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int SyncDirectory(const std::string& path) override;

 private:
  void Count(const char* op);
  std::string op_;
  long left_;
};

}  // namespace discorb
