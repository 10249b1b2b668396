#include "shared/block_store.h"

#include <gtest/gtest.h>

namespace {

// Room reserved comes from one block, taken at once: what is then taken,
// up to the bytes reserved, follows on in it.
TEST(block_store, reserved_room_is_one_block) {
  for (std::size_t reserved : {std::size_t(100) << 10, std::size_t(5) << 20}) {
    SCOPED_TRACE(reserved);
    block_store store;
    store.room(24, 8);
    store.reserve(reserved);
    const char* first = static_cast<const char*>(store.room(40, 8));
    const char* next = first + 40;
    for (std::size_t taken = 40; taken + 40 + 16 <= reserved; taken += 40) {
      const char* at = static_cast<const char*>(store.room(40, 8));
      ASSERT_EQ(at, next) << "after " << taken << " bytes";
      next = at + 40;
    }
    store.reserve(16);
    EXPECT_EQ(store.room(16, 8), next) << "room left in the block is taken first";
  }
}

}  // namespace
