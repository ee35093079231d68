// discorb-upgrade of a 4000-CD version-4 catalogue, each figure against copying the same
// bytes, measured in the same run: the built program against /bin/cp (both as whole
// processes), and UpgradeCatalogue against a copy through the same file services. The
// "ratio" counter is upgrade time / copy time; "ratio_synced" is upgrade time / the time of
// the same copy followed by a flush of both copies to the disk, which the upgrade must do as
// well before it renames its files into place. The catalogue is generated once into a
// temporary directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/test_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/posix_file_system.h"
#include "dosfiles/scoped_file.h"
#include "tools/sample_catalogue.h"
#include "upgrade/upgrade.h"

namespace discorb {
namespace {

// Runs a function with the current directory set to `dir`, and back.
template <typename F>
auto InDirectory(const std::string& dir, F f) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  struct Back {
    std::filesystem::path path;
    ~Back() { std::filesystem::current_path(path); }
  } back{before};
  return f();
}

struct OldCatalogue {
  std::string dir;
  OldCatalogue() {
    char name[] = "/tmp/discorb-bench-upgrade-XXXXXX";
    dir = mkdtemp(name);
    std::filesystem::create_directory(dir + "/copy");
    InDirectory(dir, [] {
      PosixFileSystem fs;
      FileServices files(fs);
      SampleOptions options;
      options.cds = 4000;  // the upgrade of a large old catalogue
      WriteOldCatalogue(files, options);
      return 0;
    });
  }
  ~OldCatalogue() { std::filesystem::remove_all(dir); }
  uint64_t Bytes() const {
    return std::filesystem::file_size(dir + "/discorb.dat") + std::filesystem::file_size(dir + "/cd-index.dat");
  }
};

const OldCatalogue& Catalogue() {
  static const OldCatalogue catalogue;
  return catalogue;
}

// Runs a program with `dir` as its working directory (discorb-upgrade works on the current
// one) and its standard output thrown away; its exit status.
int RunProcess(const std::string& dir, const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return 127;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename F>
double Seconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Flushes both copies in copy/ to the disk, as the upgrade flushes its new files.
void SyncCopies(const std::string& dir) {
  for (const char* name : {"/copy/discorb.dat", "/copy/cd-index.dat"}) {
    const int fd = open((dir + name).c_str(), O_WRONLY);
    if (fd < 0 || fdatasync(fd) != 0) abort();
    close(fd);
  }
}

// Removes what the previous upgrade and copy wrote (not timed): for the runs with fresh=1
// everything, for those with fresh=0 only the catalogue the upgrade kept when it replaced one.
void RemoveOutputs(benchmark::State& state) {
  const std::string& dir = Catalogue().dir;
  for (const char* name : {"/orb5.001", "/orb5ndx.001"}) std::filesystem::remove(dir + name);
  if (state.range(0) == 0) return;
  for (const char* name : {"/orb5.dat", "/orb5ndx.dat", "/copy/discorb.dat", "/copy/cd-index.dat"}) {
    std::filesystem::remove(dir + name);
  }
}

// With fresh=0 the upgrade replaces the catalogue the one before it wrote, as asked to.
bool Replacing(const benchmark::State& state) { return state.range(0) == 0; }

// Each iteration times the upgrade (the reported time), the copy it is measured against,
// and the copy again followed by the flush of both copies. With fresh=0 each replaces the
// files the one before it wrote (--replace, keeping them under numbered names); with fresh=1
// each writes into a directory without them, as a first upgrade does.
template <typename Upgrade, typename Copy>
void Paired(benchmark::State& state, Upgrade upgrade, Copy copy) {
  double upgrade_total = 0, copy_total = 0, synced_total = 0;
  for (auto _ : state) {
    RemoveOutputs(state);
    const double upgrade_seconds = Seconds(upgrade);
    RemoveOutputs(state);
    copy_total += Seconds(copy);
    RemoveOutputs(state);
    synced_total += Seconds([&] {
      copy();
      SyncCopies(Catalogue().dir);
    });
    upgrade_total += upgrade_seconds;
    state.SetIterationTime(upgrade_seconds);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = benchmark::Counter(copy_total * 1000 / iterations);
  state.counters["synced_ms"] = benchmark::Counter(synced_total * 1000 / iterations);
  state.counters["ratio"] = benchmark::Counter(upgrade_total / copy_total);
  state.counters["ratio_synced"] = benchmark::Counter(upgrade_total / synced_total);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Catalogue().Bytes()));
}

void BM_UpgradeProcessVsCp(benchmark::State& state) {
  const std::string dir = Catalogue().dir;
  Paired(
      state,
      [&] {
        const std::vector<std::string> argv =
            Replacing(state) ? std::vector<std::string>{DISCORB_UPGRADE_EXE, "--replace"}
                             : std::vector<std::string>{DISCORB_UPGRADE_EXE};
        if (RunProcess(dir, argv) != 0) state.SkipWithError("discorb-upgrade failed");
      },
      [&] {
        if (RunProcess(dir, {"/bin/cp", "discorb.dat", "cd-index.dat", "copy/"}) != 0) {
          state.SkipWithError("cp failed");
        }
      });
}
BENCHMARK(BM_UpgradeProcessVsCp)->ArgName("fresh")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline of the in-process upgrade: both old files copied through the file services.
// Statuses are not looked at: a copy that failed would only make the baseline look faster,
// and the measured upgrade checks its own result.
void CopyThroughFileServices(FileServices& files, std::string_view from, std::string_view to) {
  ScopedFile in, out;
  static_cast<void>(OpenFile(files, from, ReadOnlyAccess, &in));
  static_cast<void>(CreateFile(files, to, FileAttributes{}, &out));
  std::vector<char> block(64 * 1024);
  size_t done = 0;
  while (ReadFile(files, in, block.data(), block.size(), &done) == Status::Ok && done > 0) {
    static_cast<void>(WriteFile(files, out, block.data(), done, nullptr));
  }
  static_cast<void>(in.Close());
  static_cast<void>(out.Close());
}

void BM_UpgradeInProcessVsCopy(benchmark::State& state) {
  InDirectory(Catalogue().dir, [&] {
    PosixFileSystem fs;
    FileServices files(fs);
    Paired(
        state,
        [&] {
          TestBackend terminal;
          Console console(terminal);
          std::ostringstream refusal;
          if (UpgradeCatalogue(files, console, UpgradeOptions{Replacing(state)}, refusal) != 0) {
            state.SkipWithError("upgrade failed");
          }
        },
        [&] {
          CopyThroughFileServices(files, OldDataFileName, "copy/discorb.dat");
          CopyThroughFileServices(files, OldIndexFileName, "copy/cd-index.dat");
        });
    return 0;
  });
}
BENCHMARK(BM_UpgradeInProcessVsCopy)->ArgName("fresh")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace discorb
