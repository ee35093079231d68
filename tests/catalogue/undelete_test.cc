// Undelete: the deleted CDs offered in the order of deletion, skipped once back in the index,
// the full index, and what is written afterwards.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/catalogue/maint_fixture.h"

namespace discorb {
namespace {

class UndeleteTest : public MaintTest {
 protected:
  // A and C are in the index; B (stored second) was deleted after D (stored last).
  void SetUpDeleted() {
    a = data.Add(SimpleCd("ALPHA", "FIRST"));
    b = data.Add(SimpleCd("BRAVO", "SECOND", {Tr(61, "B ONE"), Tr(62, "B TWO")}));
    c = data.Add(SimpleCd("CHARLIE", "THIRD"));
    d = data.Add(SimpleCd("DELTA", "FOURTH"));
    std::vector<uint32_t> deleted{d, b};
    WriteFiles(data, {a, c}, &deleted);
    Start();
  }
  DataBuilder data;
  uint32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(UndeleteTest, OffersTheDeletedCdsInTheOrderOfDeletion) {
  SetUpDeleted();
  RunUntilWaiting([&] { UndeleteCds(catalogue()); });
  EXPECT_TRUE(f.Row(3).find("DELTA") != std::string::npos);
  EXPECT_TRUE(f.Row(4).find("FOURTH") != std::string::npos);
  EXPECT_TRUE(MessageIs("Undelete? (y/n):"));

  No();
  RunUntilWaiting([&] { UndeleteCds(catalogue()); });
  EXPECT_TRUE(f.Row(3).find("BRAVO") != std::string::npos);
  // Its first tracks are shown on the track page.
  EXPECT_EQ(Text(6, 5, 20), "01 01:01 B ONE  ");
  EXPECT_EQ(Text(7, 5, 20), "02 01:02 B TWO  ");
}

TEST_F(UndeleteTest, NoToBothLeavesEverythingAsItWas) {
  SetUpDeleted();
  const std::string index_before = f.fs.Contents("orb5ndx.dat");
  No();
  No();
  AnyKey();
  const int bells = f.terminal.BellCount();
  UndeleteCds(catalogue());
  EXPECT_TRUE(MessageIs("No cds to undelete, press any key to continue."));
  EXPECT_EQ(f.terminal.BellCount(), bells + 1);
  EXPECT_EQ(IndexArtists(), (std::vector<std::string>{"ALPHA", "CHARLIE"}));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), index_before);
  EXPECT_EQ(f.terminal.Remaining(), 0u);
}

TEST_F(UndeleteTest, YesPutsTheCdBackSortedAndWritesTheIndex) {
  SetUpDeleted();
  No();   // DELTA
  Yes();  // BRAVO
  UndeleteCds(catalogue());
  EXPECT_TRUE(MessageIs("Please wait, sorting index ..."));
  EXPECT_EQ(IndexArtists(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {a, b, c}));
  // The file is only read.
  EXPECT_EQ(f.fs.Contents("deleted.dat"), DeletedBytes({d, b}));
}

// SIGTERM or SIGHUP at the second question: the CD taken back at the first is written, as at
// the walk's end; the one asked about stays deleted.
TEST_F(UndeleteTest, TheEndOfTheProgramKeepsWhatWasTakenBack) {
  SetUpDeleted();
  Yes();  // DELTA
  f.terminal.Signal(SIGTERM);  // at BRAVO
  EXPECT_THROW(UndeleteCds(catalogue()), TerminationRequested);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, {a, c, d}));
  EXPECT_EQ(f.fs.OpenHandleCount(), 2);  // the data file and its lock; "deleted.dat" was closed
}

// B stands twice in "deleted.dat": taken back, its second entry is skipped (a second offer
// would find the script dry); declined, it is offered again for its second entry.
TEST_F(UndeleteTest, ACdDeletedTwiceIsOfferedOnceWhenTakenBack) {
  a = data.Add(SimpleCd("ALPHA", "FIRST"));
  b = data.Add(SimpleCd("BRAVO", "SECOND"));
  std::vector<uint32_t> deleted{b, b};
  for (const std::string answers : {"y", "ny"}) {
    SCOPED_TRACE(answers);
    WriteFiles(data, {a}, &deleted);
    Start();
    f.terminal.Type(answers);
    UndeleteCds(catalogue());
    EXPECT_EQ(IndexArtists(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
    EXPECT_EQ(f.terminal.Remaining(), 0u);
    (void)CloseCatalogue(store());
  }
}

// With the index full at the start nothing is offered; in read-only mode the refusal follows.
class FullIndexUndeleteTest : public UndeleteTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullIndexUndeleteTest, OffersNothing) {
  const bool read_only = GetParam();
  std::vector<uint32_t> offsets = WriteManyCds(DefaultIndexCapacity, data);
  std::vector<uint32_t> deleted{data.Add(SimpleCd("ZULU", "DELETED"))};
  WriteFiles(data, offsets, &deleted);
  Start(read_only ? std::vector<std::string>{"-l"} : std::vector<std::string>{});
  AnyKey();
  if (read_only) AnyKey();
  UndeleteCds(catalogue());
  EXPECT_EQ(f.terminal.Remaining(), 0u);  // one key per message, no question
  EXPECT_EQ(f.terminal.BellCount(), read_only ? 2 : 1);
  EXPECT_TRUE(MessageIs(read_only ? "Access denied. Press any key to continue."
                                  : "Index is full, press any key to continue."));
}

INSTANTIATE_TEST_SUITE_P(Modes, FullIndexUndeleteTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "ReadOnly" : "ReadWrite");
                         });

TEST_F(UndeleteTest, TheIndexFillingUpEndsTheWalk) {
  std::vector<uint32_t> offsets = WriteManyCds(DefaultIndexCapacity - 1, data);
  const uint32_t x = data.Add(SimpleCd("XRAY", "BACK"));
  const uint32_t y = data.Add(SimpleCd("YANKEE", "NOT OFFERED"));
  std::vector<uint32_t> deleted{x, y};
  WriteFiles(data, offsets, &deleted);
  Start();
  Yes();     // XRAY fills the index ...
  AnyKey();  // ... so YANKEE meets "Index is full"
  UndeleteCds(catalogue());
  EXPECT_EQ(store().Index.IndexCount, DefaultIndexCapacity);
  EXPECT_EQ(IndexArtists().back(), "XRAY");
  offsets.push_back(x);
  EXPECT_EQ(f.fs.Contents("orb5ndx.dat"), IndexBytes(2, offsets));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
}

TEST_F(UndeleteTest, AnOffsetAtWhichNoCdStandsIsNotOffered) {
  a = data.Add(SimpleCd("ALPHA", "FIRST"));
  b = data.Add(SimpleCd("BRAVO", "SECOND"));
  std::vector<uint32_t> deleted{static_cast<uint32_t>(data.bytes.size() + 3), b};
  WriteFiles(data, {a}, &deleted);
  Start();
  Yes();  // the only question is for BRAVO
  UndeleteCds(catalogue());
  EXPECT_EQ(IndexArtists(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
  EXPECT_EQ(f.terminal.Remaining(), 0u);
}

TEST_F(UndeleteTest, NoDeletedFileMeansNothingToUndelete) {
  a = data.Add(SimpleCd("ALPHA", "FIRST"));
  WriteFiles(data, {a});
  Start();
  AnyKey();
  UndeleteCds(catalogue());
  EXPECT_TRUE(MessageIs("No cds to undelete, press any key to continue."));
}

}  // namespace
}  // namespace discorb
