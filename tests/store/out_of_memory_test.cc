// Running out of memory while adding an index entry drops the entry and tells the user.
// Allocation failure is provoked by replacing the global operator new for this test
// program: once armed, the next allocation throws std::bad_alloc.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "tests/store/store_fixture.h"

namespace {
// Test-only switch of the replaced operator new: n > 0 fails the n-th allocation from now.
int fail_next_allocation = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (fail_next_allocation > 0 && --fail_next_allocation == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes the malloc/free pair inside a replaced operator new/delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Arrays too (the index keeps its texts in one): the sanitizers' own array forms would not
// come here.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow form (std::stable_sort's buffer) must come from the same heap as the delete
// above; the sanitizers' own would be freed here and reported as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace discorb {
namespace {

struct Told : StoreUi {
  std::vector<std::string> messages;
  void Tell(std::string_view message) override { messages.emplace_back(message); }
};

using OutOfMemory = StoreFixture;

TEST_F(OutOfMemory, DropsTheNewEntryAndSaysSo) {
  Told ui;
  store.ui = &ui;
  store.Cd = MakeCd("FIRST", "T", "F1");
  AddToIndex(store, 0);
  // Long enough that its copy needs the heap.
  store.Cd = MakeCd(std::string(40, 'A'), std::string(40, 'T'), "A1");
  fail_next_allocation = 1;
  AddToIndex(store, 50);
  EXPECT_EQ(store.Index.IndexCount, 1);
  EXPECT_EQ(store.Index.Positions(), std::vector<uint32_t>{0});
  EXPECT_EQ(ui.messages, std::vector<std::string>{
                             "Out of memory, no more cds may be added. Press any key to continue."});
  AddToIndex(store, 50);  // memory again: the same CD is added
  EXPECT_EQ(store.Index.IndexCount, 2);
  EXPECT_EQ(store.Index.Position(2), 50u);
}

// The index grows by pieces: whichever of its allocations fails, the index is as it was and
// takes the CD once memory is there again.
TEST_F(OutOfMemory, AGrowingIndexThatCannotGrowStaysAsItWas) {
  Told ui;
  store.ui = &ui;
  store.Cd = MakeCd("A", "T");  // short texts: no allocation of their own
  for (int k = 1; k <= 256; ++k) AddToIndex(store, static_cast<uint32_t>(k));
  for (int n : {1, 2}) {  // the list of places, then a new piece of the pool
    fail_next_allocation = n;
    AddToIndex(store, 999);
    fail_next_allocation = 0;
    EXPECT_EQ(store.Index.IndexCount, 256) << n;
    EXPECT_EQ(store.Index.Position(256), 256u) << n;
  }
  EXPECT_EQ(ui.messages.size(), 2u);
  AddToIndex(store, 999);
  ASSERT_EQ(store.Index.IndexCount, 257);
  EXPECT_EQ(store.Index.Position(257), 999u);
  EXPECT_EQ(store.Index.Entry(257).Artist, "A");
}

// A rebuild makes room for many entries at a time. Whichever of the allocations after the
// first (the buffer the records are read into) fails, every record ends up indexed, or left
// out with the message, and those indexed are in order.
TEST_F(OutOfMemory, ARebuildThatRunsOutOfMemoryKeepsEveryCdItCouldAndSaysSo) {
  std::vector<CdRecord> cds;
  for (int i = 0; i < 600; ++i) {
    cds.push_back(MakeCd((i % 7 == 0 ? "#VA " : "ARTIST ") + std::to_string(1000 + i), "T"));
  }
  for (int n = 2; n <= 14; ++n) {
    Catalogue c;
    c.AddDataFile(cds);
    Told ui;
    c.store.ui = &ui;
    c.store.ReadOnlyMode = true;
    ASSERT_EQ(LoadCatalogue(c.store), CatalogueState::IndexMissing);
    fail_next_allocation = n;
    EXPECT_EQ(RebuildIndex(c.store), Status::Ok) << n;
    fail_next_allocation = 0;
    EXPECT_EQ(c.store.Index.IndexCount + static_cast<int>(ui.messages.size()), 600) << n;
    const std::vector<std::string> artists = c.Artists();
    EXPECT_TRUE(std::is_sorted(artists.begin(), artists.end())) << n;
  }
}

}  // namespace
}  // namespace discorb
