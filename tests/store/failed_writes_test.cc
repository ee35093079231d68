// Writes that fail where nothing can be reported at once: the index write of a rebuild, an
// append whose cut-back fails as well, and an index write after records were appended whose
// cut-back fails too. None loses a stored CD, nothing ever points at a record that did not
// reach the disk whole, and no unsaved record comes back.
#include <cerrno>

#include "store/deleted_file.h"
#include "tests/store/store_fixture.h"
#include "tests/support/file_layouts.h"

namespace discorb {
namespace {

using Strings = std::vector<std::string>;

CdBytes Cd(const std::string& artist) {
  CdBytes cd;
  cd.artist = artist;
  cd.title = "TITLE OF " + artist;
  cd.tracks = {{61, "SONG", "", false}};
  return cd;
}

TEST(FailedWrites, RebuiltIndexThatCannotBeWrittenIsReportedAndKeptInMemory) {
  Catalogue c;
  c.fs.AddFile("orb5.dat", DataFile({Cd("BETA"), Cd("ALPHA")}).bytes);
  c.fs.AddFile("orb5ndx.dat", "damaged");
  ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::IndexMissing);
  c.fs.FailNext("sync", EIO, "orb5ndx.tmp");
  const FileStatus status = RebuildIndex(c.store);
  EXPECT_NE(status, Status::Ok);
  EXPECT_EQ(c.files.FileResult, status);
  EXPECT_EQ(c.Artists(), (Strings{"ALPHA", "BETA"}));
  EXPECT_EQ(c.fs.Contents("orb5ndx.dat"), "damaged");  // the old file, as it was
  EXPECT_FALSE(c.fs.Exists("orb5ndx.tmp"));
}

// The catalogue that `reader` finds in the files `c` holds, read-only beside the writer.
Strings ArtistsLoaded(Catalogue& c, bool rebuild) {
  FileServices files{c.fs};
  Store reader{files};
  reader.ReadOnlyMode = true;
  const std::string index = c.fs.Contents("orb5ndx.dat");
  if (rebuild) c.fs.Remove("orb5ndx.dat");
  const CatalogueState state = LoadCatalogue(reader);
  if (state == CatalogueState::IndexMissing) {
    EXPECT_EQ(RebuildIndex(reader), Status::Ok);
  }
  if (rebuild) c.fs.AddFile("orb5ndx.dat", index);
  Strings artists;
  for (int k = 1; k <= reader.Index.IndexCount; ++k) artists.emplace_back(reader.Index.Entry(k).Artist);
  EXPECT_EQ(CloseCatalogue(reader), Status::Ok);
  return artists;
}

TEST(FailedWrites, TornTailThatCannotBeCutOffIsNeverReadAndNeverFollowed) {
  Catalogue c;
  ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::CatalogueOpen);
  for (const char* artist : {"ONE", "TWO"}) {
    c.store.Cd = MakeCd(artist, "T");
    uint32_t offset = 0;
    ASSERT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
    AddToIndex(c.store, offset);
  }
  ASSERT_EQ(WriteIndexFile(c.store), Status::Ok);
  const std::string stored = c.fs.Contents("orb5.dat");

  // The record is written whole but does not reach the disk, and cannot be cut off again.
  c.store.Cd = MakeCd("TORN", "T");
  c.fs.FailNext("sync", EIO, "orb5.dat");
  c.fs.FailAlways("truncate", EIO, "orb5.dat");
  uint32_t offset = 0;
  EXPECT_NE(AppendCdRecord(c.store, &offset), Status::Ok);
  const std::string torn = c.fs.Contents("orb5.dat");
  ASSERT_GT(torn.size(), stored.size());
  EXPECT_EQ(torn.substr(0, stored.size()), stored);
  EXPECT_EQ(torn[stored.size()], '\0');  // "no CD here" where the torn record starts
  EXPECT_EQ(ArtistsLoaded(c, false), (Strings{"ONE", "TWO"}));
  EXPECT_EQ(ArtistsLoaded(c, true), (Strings{"ONE", "TWO"}));

  // While the tail cannot be cut off, nothing is appended after it.
  c.store.Cd = MakeCd("THREE", "T");
  EXPECT_NE(AppendCdRecord(c.store, &offset), Status::Ok);
  EXPECT_EQ(c.fs.Contents("orb5.dat"), torn);

  // Once it can, the next record takes its place.
  c.fs.ClearFaults();
  ASSERT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
  EXPECT_EQ(offset, stored.size());
  CdBytes three;
  three.artist = "THREE";
  three.title = "T";
  EXPECT_EQ(c.fs.Contents("orb5.dat"), stored + RecordBytes(three));
  AddToIndex(c.store, offset);
  ASSERT_EQ(WriteIndexFile(c.store), Status::Ok);
  EXPECT_EQ(ArtistsLoaded(c, false), (Strings{"ONE", "TWO", "THREE"}));
  EXPECT_EQ(ArtistsLoaded(c, true), (Strings{"ONE", "THREE", "TWO"}));
}

// Records appended and an offset stored for a deletion, then the index write that was to take
// them in fails and the data file cannot be cut back either: the records are marked torn, so
// that a rebuild of the index never brings the unsaved CD back, and the next append cuts
// them off first.
TEST(FailedWrites, UnsavedRecordsThatCannotBeCutOffAreNeverReadBack) {
  Catalogue c;
  c.fs.AddFile("orb5.dat", DataFile({Cd("ONE"), Cd("TWO")}).bytes);
  c.fs.AddFile("orb5ndx.dat", IndexBytes(2, DataFile({Cd("ONE"), Cd("TWO")}).offsets));
  ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::CatalogueOpen);
  const std::string stored = c.fs.Contents("orb5.dat");
  const std::string index = c.fs.Contents("orb5ndx.dat");
  c.store.Cd = MakeCd("UNSAVED", "T");
  uint32_t offset = 0;
  ASSERT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
  AddToIndex(c.store, offset);
  ASSERT_EQ(AppendDeletedPosition(c.store, c.store.Index.Position(1)), Status::Ok);
  RemoveFromIndex(c.store, 1);

  c.fs.FailNext("rename", EIO, "orb5ndx.tmp");
  c.fs.FailNext("truncate", EIO, "orb5.dat");
  EXPECT_NE(WriteIndexFile(c.store), Status::Ok);
  EXPECT_EQ(c.fs.Contents("orb5ndx.dat"), index);
  EXPECT_FALSE(c.fs.Exists("deleted.dat"));  // the deletion created it: it goes again
  EXPECT_EQ(c.Artists(), (Strings{"ONE", "TWO"}));
  const std::string marked = c.fs.Contents("orb5.dat");
  ASSERT_GT(marked.size(), stored.size());
  EXPECT_EQ(marked[stored.size()], '\0');
  EXPECT_EQ(ArtistsLoaded(c, true), (Strings{"ONE", "TWO"}));

  c.store.Cd = MakeCd("NEXT", "T");
  ASSERT_EQ(AppendCdRecord(c.store, &offset), Status::Ok);
  EXPECT_EQ(offset, stored.size());
  EXPECT_EQ(c.fs.Contents("orb5.dat").size(), stored.size() + EncodeCdRecord(c.store.Cd).size());
}

}  // namespace
}  // namespace discorb
