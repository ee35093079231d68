// Ordering and lookup in the in-memory index and the match list.
#include <algorithm>

#include "tests/store/store_fixture.h"
#include "tests/support/numbered.h"

namespace discorb {
namespace {

using Strings = std::vector<std::string>;

struct RecordingUi : StoreUi {
  Strings told;
  void Tell(std::string_view message) override { told.emplace_back(message); }
};

CdCode Code(const std::string& text) {
  CdCode code = BlankCode;
  for (size_t i = 0; i < text.size() && i < 6; ++i) code[i] = text[i];
  return code;
}

struct IndexOrder : StoreFixture {
  RecordingUi ui;
  IndexOrder() { store.ui = &ui; }
  // Entries as (artist, title); entry k gets code "Ck" and position k * 100.
  void Fill(const std::vector<std::pair<std::string, std::string>>& entries) {
    store.Index.Resize(static_cast<int>(entries.size()));
    for (int k = 1; k <= store.Index.IndexCount; ++k) {
      store.Index.SetEntry(k, entries[k - 1].first, entries[k - 1].second);
      store.Index.Code(k) = Code(Numbered("C", k));
      store.Index.Position(k) = static_cast<uint32_t>(k * 100);
    }
  }
  Strings Pairs() const {
    Strings out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) {
      out.push_back(std::string(store.Index.Entry(k).Artist) + "/" + std::string(store.Index.Entry(k).Title));
    }
    return out;
  }
  // For each entry, the code and position it had when filled, e.g. "C3@300".
  Strings Origins() const {
    Strings out;
    for (int k = 1; k <= store.Index.IndexCount; ++k) {
      out.push_back(std::string(store.Index.Code(k).data(), 2) + "@" +
                    std::to_string(store.Index.Position(k)));
    }
    return out;
  }
  void Matches(const std::vector<int16_t>& items) {
    store.Matches.Clear();
    for (int16_t k : items) store.Matches.Add(k);
  }
  std::vector<int16_t> Matches() const {
    return {store.Matches.Items.begin(), store.Matches.Items.begin() + store.Matches.MatchCount};
  }
};

TEST_F(IndexOrder, ByArtistAndByTitleWithCapitalsBeforeSmallLetters) {
  Fill({{"ax", "Gy"}, {"VARIOUS ARTISTS", "Hz"}, {"Bx", "Hy"}, {"Bx", "Ay"}});
  SortIndex(store, true);
  EXPECT_EQ(Pairs(), (Strings{"Bx/Ay", "Bx/Hy", "VARIOUS ARTISTS/Hz", "ax/Gy"}));
  EXPECT_EQ(Origins(), (Strings{"C4@400", "C3@300", "C2@200", "C1@100"}));  // moved together
  SortIndex(store, false);
  EXPECT_EQ(Pairs(), (Strings{"Bx/Ay", "ax/Gy", "Bx/Hy", "VARIOUS ARTISTS/Hz"}));
  EXPECT_EQ(Origins(), (Strings{"C4@400", "C1@100", "C3@300", "C2@200"}));
}

TEST_F(IndexOrder, KeysAreUnsignedBytesAndAPrefixComesFirst) {
  Fill({{"\x82T", "X"}, {"ABC", "X"}, {"AB", "X"}, {"z", "X"}, {"AB", ""}});
  SortIndex(store, true);
  EXPECT_EQ(Pairs(), (Strings{"AB/", "AB/X", "ABC/X", "z/X", "\x82T/X"}));
}

TEST_F(IndexOrder, EqualEntriesKeepTheirOrderBothWaysAndBack) {
  // Equal in both keys: C1, C2, C4 (by artist and title) and C1, C2 (by title and artist).
  Fill({{"B", "T"}, {"B", "T"}, {"A", "T"}, {"B", "T"}, {"A", "S"}});
  SortIndex(store, true);
  EXPECT_EQ(Pairs(), (Strings{"A/S", "A/T", "B/T", "B/T", "B/T"}));
  EXPECT_EQ(Origins(), (Strings{"C5@500", "C3@300", "C1@100", "C2@200", "C4@400"}));
  SortIndex(store, false);
  EXPECT_EQ(Origins(), (Strings{"C5@500", "C3@300", "C1@100", "C2@200", "C4@400"}));
  // Entries 4 and 5 are both B/T: the list keeps them as it had them.
  Matches({5, 2, 1, 4});
  SortMatchList(store, false);
  EXPECT_EQ(Matches(), (std::vector<int16_t>{1, 2, 5, 4}));
}

// Texts that agree in their first eight bytes, or differ only in their length there, still
// order as their bytes say.
TEST_F(IndexOrder, LongKeysWithTheSameStartOrderByTheirWholeText) {
  Fill({{"ABCDEFGHJ", "X"}, {"ABCDEFGH", "X"}, {"ABCDEFGHI", "Y"}, {"ABCDEFGHI", "X"},
        {"ABCDEFG", "X"}, {"ABCDEFGH\xFF", "X"}, {"ABCDEFG\x01", "X"}});
  SortIndex(store, true);
  EXPECT_EQ(Pairs(), (Strings{"ABCDEFG/X", "ABCDEFG\x01/X", "ABCDEFGH/X", "ABCDEFGHI/X",
                              "ABCDEFGHI/Y", "ABCDEFGHJ/X", "ABCDEFGH\xFF/X"}));
}

TEST_F(IndexOrder, OneOrNoEntryIsLeftAlone) {
  Fill({{"Z", "Z"}});
  SortIndex(store, false);
  EXPECT_EQ(Origins(), Strings{"C1@100"});
  Fill({});
  SortIndex(store, true);
  EXPECT_EQ(store.Index.IndexCount, 0);
}

TEST_F(IndexOrder, SortMatchListReordersTheListOnly) {
  Fill({{"D", "1"}, {"A", "3"}, {"C", "2"}, {"B", "4"}});
  Matches({1, 3, 4});
  SortMatchList(store, true);
  EXPECT_EQ(Matches(), (std::vector<int16_t>{4, 3, 1}));
  SortMatchList(store, false);
  EXPECT_EQ(Matches(), (std::vector<int16_t>{1, 3, 4}));
  EXPECT_EQ(Pairs(), (Strings{"D/1", "A/3", "C/2", "B/4"}));
}

TEST_F(IndexOrder, RemovingThroughTheMatchListKeepsNamingTheSameCds) {
  struct Case {
    int position;
    Strings index;
    std::vector<int16_t> list;
  } cases[] = {
      {1, {"A/", "B/", "C/"}, {1, 3}},  // removes D
      {2, {"B/", "C/", "D/"}, {3, 2}},  // removes A: D and C are now 3 and 2
      {3, {"A/", "B/", "D/"}, {3, 1}},  // removes C
  };
  for (const Case& c : cases) {
    Fill({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}});
    Matches({4, 1, 3});
    store.Index.IndexChanged = false;
    RemoveFromMatchList(store, c.position);
    EXPECT_EQ(Pairs(), c.index) << c.position;
    EXPECT_EQ(Matches(), c.list) << c.position;
    EXPECT_TRUE(store.Index.IndexChanged);
  }
}

TEST_F(IndexOrder, RemoveFromIndexMovesLaterEntriesDown) {
  Fill({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  RemoveFromIndex(store, 1);
  EXPECT_EQ(Pairs(), (Strings{"B/2", "C/3"}));
  EXPECT_EQ(Origins(), (Strings{"C2@200", "C3@300"}));
  RemoveFromIndex(store, 2);  // the last one: only the count drops
  EXPECT_EQ(Pairs(), Strings{"B/2"});
  RemoveFromIndex(store, 5);  // no such entry
  EXPECT_EQ(store.Index.IndexCount, 1);
  EXPECT_EQ(store.Index.Positions(), std::vector<uint32_t>{200});
}

TEST_F(IndexOrder, FindCodeIgnoresBlankCodesAndMatchesAllSixBytes) {
  Fill({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}});
  store.Index.Code(2) = BlankCode;
  store.Index.Code(3) = Code("AB12");
  store.Index.Code(4) = Code("AB12");
  EXPECT_EQ(FindCode(store, BlankCode), 0);
  EXPECT_EQ(FindCode(store, Code("AB12")), 3);  // the first
  EXPECT_EQ(FindCode(store, Code("ab12")), 0);
  EXPECT_EQ(FindCode(store, Code("AB1")), 0);
  EXPECT_EQ(FindCode(store, Code("C1")), 1);
  Matches({4, 2, 1});
  EXPECT_EQ(FindCodeInMatches(store, Code("AB12")), 1);
  EXPECT_EQ(FindCodeInMatches(store, Code("C1")), 3);
  EXPECT_EQ(FindCodeInMatches(store, BlankCode), 0);
  EXPECT_EQ(FindCodeInMatches(store, Code("C5")), 0);
}

TEST_F(IndexOrder, EmptyAndFullTellTheUserWhenTheyHold) {
  const struct {
    int count;
    bool empty, full;
  } cases[] = {{0, true, false}, {1, false, false}, {74, false, false}, {75, false, true}};
  for (const auto& c : cases) {
    ui.told.clear();
    store.Index.Resize(c.count);
    EXPECT_EQ(IndexIsEmpty(store), c.empty) << c.count;
    EXPECT_EQ(IndexIsFull(store), c.full) << c.count;
    Strings expected;
    if (c.empty) expected.push_back("Index is empty, press any key to continue.");
    if (c.full) expected.push_back("Index is full, press any key to continue.");
    EXPECT_EQ(ui.told, expected) << c.count;
  }
  store.ui = nullptr;  // without a user interface they only decide
  EXPECT_TRUE(IndexIsFull(store));
}

TEST_F(IndexOrder, AddToIndexAppendsExactCopies) {
  Fill({{"Z", "Z"}});
  store.Cd = MakeCd("#ANYTHING", "HITS", "V1");
  store.Cd.Artist.Chars[20] = 'X';  // beyond Length: not part of the text
  AddToIndex(store, 1234);
  store.Cd = MakeCd("SOLO", "ALBUM", "S1");
  AddToIndex(store, 99);
  EXPECT_EQ(Pairs(), (Strings{"Z/Z", "VARIOUS ARTISTS/HITS", "SOLO/ALBUM"}));
  EXPECT_EQ(store.Index.Position(2), 1234u);
  EXPECT_EQ(store.Index.Code(3), Code("S1"));
  EXPECT_TRUE(ui.told.empty());
}

// Index numbers by offset, equal offsets in index order: offsets of one byte up to four,
// and ones whose low bytes are all the same.
TEST(InOffsetOrderTest, OrdersIndexNumbersByOffsetKeepingTiesInIndexOrder) {
  const std::vector<std::vector<uint32_t>> cases = {
      {},
      {7},
      {5, 3, 5, 0, 3},
      {0x10000, 0x300, 0xFF, 0x10000, 0x2FF, 0},
      {0xFFFFFFFF, 0x01000000, 0xFFFFFF, 0x01000000, 0x80000000},
      {0x300, 0x100, 0x200},
  };
  for (const auto& positions : cases) {
    std::vector<int> expected(positions.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i + 1);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return positions[static_cast<size_t>(a - 1)] < positions[static_cast<size_t>(b - 1)];
    });
    EXPECT_EQ(InOffsetOrder(positions), expected) << ::testing::PrintToString(positions);
  }
}

}  // namespace
}  // namespace discorb
