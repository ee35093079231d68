// A sample catalogue in the old layout, upgraded and opened by discorb, holds exactly the CDs
// of the old index, in its order.
#include <gtest/gtest.h>

#include <memory>

#include "tests/upgrade/upgrade_fixture.h"
#include "tests/store/cd_bytes.h"
#include "tools/sample_catalogue.h"

namespace discorb::upgrade_test {
namespace {

// The CD the generator made, as the upgrade must write it: the old layout kept no lyrics
// flags.
std::string ExpectedRecord(const SampleOptions& options, int number) {
  auto cd = std::make_unique<CdRecord>();
  MakeSampleCd(options, number, *cd);
  for (TrackRecord& track : cd->Tracks) track.HasLyrics = false;
  return RecordOf(*cd);
}

TEST_F(UpgradeTest, SampleCatalogueRoundTrip) {
  SampleOptions options;
  options.cds = 60;
  options.seed = 7;
  const SampleSummary old = WriteOldCatalogue(files, options);
  ASSERT_FALSE(old.dead_offsets.empty());

  ASSERT_EQ(Upgrade(), 0);
  ExpectNewCatalogueReadsBack(fs);

  Store store(files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  ASSERT_EQ(store.Index.IndexCount, 60);
  EXPECT_TRUE(store.Index.SortedByArtist);
  size_t expected_size = 0;
  for (int k = 1; k <= store.Index.IndexCount; ++k) {
    SCOPED_TRACE("CD " + std::to_string(k));
    ReadCdRecord(store, store.DataFileHandle, store.Index.Position(k));
    const std::string expected = ExpectedRecord(options, old.index_numbers[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(RecordOf(store.Cd), expected);
    expected_size += expected.size();
  }
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
  // Older copies and deleted CDs stayed behind.
  EXPECT_EQ(fs.Contents("orb5.dat").size(), expected_size);
}

TEST_F(UpgradeTest, AnOldCatalogueOf4500CdsOpensWithAll4500) {
  SampleOptions options;
  options.cds = 4500;
  const SampleSummary old = WriteOldCatalogue(files, options);

  ASSERT_EQ(Upgrade(), 0);
  const std::string index = fs.Contents("orb5ndx.dat");
  EXPECT_EQ(index.substr(0, 7), std::string("orb5\x02\x94\x11", 7));
  ASSERT_EQ(IndexOffsets(index).size(), 4500u);
  ExpectNewCatalogueReadsBack(fs);  // loads all of them

  Store store(files);
  ASSERT_EQ(LoadCatalogue(store), CatalogueState::CatalogueOpen);
  EXPECT_EQ(store.Index.IndexCount, 4500);
  EXPECT_EQ(store.IndexCapacity, 4500);
  ReadCdRecord(store, store.DataFileHandle, store.Index.Position(4500));
  EXPECT_EQ(RecordOf(store.Cd), ExpectedRecord(options, old.index_numbers[4499]));
  EXPECT_EQ(CloseCatalogue(store), Status::Ok);
}

}  // namespace
}  // namespace discorb::upgrade_test
