// Running out of memory while adding an index entry drops the entry and tells the user.
// Allocation failure is provoked by replacing the global operator new for this test
// program: once armed, the next allocation throws std::bad_alloc.
#include <cstdlib>
#include <new>

#include "tests/store/store_fixture.h"

namespace {
int fail_next_allocation = 0;  // test-only switch of the replaced operator new
}  // namespace

void* operator new(std::size_t size) {
  if (fail_next_allocation > 0) {
    fail_next_allocation = 0;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes the malloc/free pair inside a replaced operator new/delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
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
  EXPECT_EQ(store.Index.Entry(2).Artist, "");
  EXPECT_EQ(ui.messages, std::vector<std::string>{
                             "Out of memory, no more cds may be added. Press any key to continue."});
  AddToIndex(store, 50);  // memory again: the same CD is added
  EXPECT_EQ(store.Index.IndexCount, 2);
  EXPECT_EQ(store.Index.Position(2), 50u);
}

}  // namespace
}  // namespace discorb
