// Writing sample catalogues into a file system, for trying discorb out, for tests and for
// benchmarks. The current layout is written through the store's own operations (append,
// add to the index, sort, write the index file); the version-4 layout for discorb-upgrade is
// written byte for byte, as the previous program left it.
//
// Besides the CDs of the index both layouts hold dead records: older copies of changed CDs
// (each before the copy the index points at) and deleted CDs, whose offsets the current
// layout lists in "deleted.dat" in the order of deletion.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "dosfiles/file_services.h"
#include "tools/sample_cds.h"

namespace discorb {

// A file operation of the generator failed; the text names the file.
struct SampleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a generator wrote, for a test to compare the files with.
struct SampleSummary {
  std::vector<int> index_numbers;       // CD numbers (MakeSampleCd) in index order
  std::vector<uint32_t> index_offsets;  // their offsets, in index order
  std::vector<uint32_t> dead_offsets;   // older copies and deleted CDs
  std::vector<uint32_t> deleted_offsets;  // as in "deleted.dat" (current layout only)
  std::vector<std::string> lyric_files;   // DOS names, in the order written
};

// Writes "orb5.dat", "orb5ndx.dat" (ordered by artist), "deleted.dat" and the lyric files
// into the current directory of `files`, replacing any catalogue there. cds is at most 32767;
// the "lyrics" directory must exist. Throws SampleError when a file cannot be written.
SampleSummary WriteSampleCatalogue(FileServices& files, const SampleOptions& options);

// Writes "discorb.dat" and "cd-index.dat" in the version-4 layout (no lyrics flags), the
// index ordered by artist; cds is at most 32767. Throws SampleError.
SampleSummary WriteOldCatalogue(FileServices& files, const SampleOptions& options);

}  // namespace discorb
