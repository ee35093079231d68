// Counting the operations of one kind and killing the process before the chosen one.
#include "dosfiles/kill_switch_file_system.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace discorb {

// Reads the operation and its count from the environment, returning null unless a colon is
// followed by a number above zero; text that is no number makes strtol give 0, which is refused
// too. Each override below calls Count first and PosixFileSystem second, so the fatal call leaves
// nothing half done: with "rename:2" the first rename is carried out and the second is not begun.
// Operations without an override here are not counted.
std::unique_ptr<KillSwitchFileSystem> KillSwitchFileSystem::FromEnvironment() {
  const char* value = std::getenv("DISCORB_TEST_KILL_AT");
  if (!value) return nullptr;
  const std::string spec(value);
  const size_t colon = spec.find(':');
  if (colon == std::string::npos) return nullptr;
  const long n = std::strtol(spec.c_str() + colon + 1, nullptr, 10);
  if (n <= 0) return nullptr;
  return std::make_unique<KillSwitchFileSystem>(spec.substr(0, colon), n);
}

// A call of another operation leaves left_ alone, since && stops at the name. SIGKILL cannot be
// caught, so no destructor or exit handler runs.
void KillSwitchFileSystem::Count(const char* op) {
  if (op_ == op && --left_ == 0) kill(getpid(), SIGKILL);
}

int KillSwitchFileSystem::Create(const std::string& path, HostHandle* handle) {
  Count("create");
  return PosixFileSystem::Create(path, handle);
}

int KillSwitchFileSystem::Write(HostHandle handle, const void* buffer, size_t count,
                                size_t* done) {
  Count("write");
  return PosixFileSystem::Write(handle, buffer, count, done);
}

int KillSwitchFileSystem::Truncate(HostHandle handle, uint64_t length) {
  Count("truncate");
  return PosixFileSystem::Truncate(handle, length);
}

int KillSwitchFileSystem::Sync(HostHandle handle) {
  Count("sync");
  return PosixFileSystem::Sync(handle);
}

int KillSwitchFileSystem::Remove(const std::string& path) {
  Count("remove");
  return PosixFileSystem::Remove(path);
}

int KillSwitchFileSystem::Rename(const std::string& from, const std::string& to) {
  Count("rename");
  return PosixFileSystem::Rename(from, to);
}

int KillSwitchFileSystem::SyncDirectory(const std::string& path) {
  Count("syncdir");
  return PosixFileSystem::SyncDirectory(path);
}

}  // namespace discorb
