// Fuzzing discorb-upgrade: the input is split into an old index file and an old data file
// (the first two bytes give the length of the index part). Whatever they hold, the upgrade
// must not crash, must only read the old files, must leave no temporary file, and must
// either fail without writing a catalogue or write one that discorb opens and whose records
// read back exactly as they stand, one after the other.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/test_backend.h"
#include "dosfiles/file_services.h"
#include "dosfiles/memory_file_system.h"
#include "store/store.h"
#include "upgrade/upgrade.h"

namespace {

using namespace discorb;

void Check(bool condition) {
  if (!condition) std::abort();
}

uint32_t Offset(const std::string& index, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(index[at + static_cast<size_t>(i)]);
  return value;
}

void CheckNewCatalogue(MemoryFileSystem& fs, FileServices& files) {
  Store store(files);
  Check(LoadCatalogue(store) == CatalogueState::CatalogueOpen);
  const std::string data = fs.Contents("orb5.dat");
  const std::string index = fs.Contents("orb5ndx.dat");
  Check(index.size() >= 7 && (index.size() - 7) % 4 == 0 && index.compare(0, 5, "orb5\x02") == 0);
  uint32_t expected = 0;
  for (size_t at = 7; at < index.size(); at += 4) {
    const uint32_t offset = Offset(index, at);
    Check(offset == expected);
    ReadCdRecord(store, store.DataFileHandle, offset);
    const std::string record = EncodeCdRecord(store.Cd);
    Check(data.compare(offset, record.size(), record) == 0);
    expected = static_cast<uint32_t>(offset + record.size());
  }
  Check(expected == data.size());
  static_cast<void>(CloseCatalogue(store));  // only read
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(input), size);
  size_t index_length = 0;
  if (bytes.size() >= 2) {
    index_length = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
    bytes.erase(0, 2);
  }
  if (index_length > bytes.size()) index_length = bytes.size();
  const std::string old_index = bytes.substr(0, index_length);
  const std::string old_data = bytes.substr(index_length);

  MemoryFileSystem fs;
  fs.AddFile("cd-index.dat", old_index);
  fs.AddFile("discorb.dat", old_data);
  FileServices files(fs);
  TestBackend terminal;
  Console console(terminal);
  std::ostringstream refusal;
  const int status = UpgradeCatalogue(files, console, UpgradeOptions{}, refusal);

  Check(fs.Contents("cd-index.dat") == old_index && fs.Contents("discorb.dat") == old_data);
  Check(!fs.Exists("orb5.new") && !fs.Exists("orb5ndx.new") && !fs.Exists("orb5.opt") &&
        fs.OpenHandleCount() == 0 && refusal.str().empty());
  const std::string& output = terminal.StandardOutput();
  if (status == 0) {
    Check(output.ends_with("Upgrade complete\n\r"));
    CheckNewCatalogue(fs, files);
  } else {
    Check(status == 1 && !fs.Exists("orb5.dat") && !fs.Exists("orb5ndx.dat"));
  }
  return 0;
}
