/*
 * Checks the budget that sprites and mapped picture files share, counted in bytes and set to
 * 100000 through the environment before main. Sprites of 8000 pixels a row take 1000 bytes a row,
 * so the row counts in the tests decide what fits. Taking too much must fail with an error and an
 * empty result, and what was taken must return to the budget when its holder goes.
 */
#include "shared/picture_memory.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

// Set before main, so before the budget is first read.
const int budget_set = ::setenv("STEMMA_MEMORY_LIMIT", "100000", 1);

class picture_memory_test : public testing::Test {
 protected:
  test_support::captured_errors captured;
};

TEST_F(picture_memory_test, a_sprite_beyond_the_budget_is_refused_and_left_empty) {
  sprite too_large(200, 8000);  // 200 000 bytes
  EXPECT_EQ(errors.code(), 8);
  EXPECT_EQ(captured.last(), "Out of memory in sprite.create(), malloc() failed");
  EXPECT_EQ(too_large.height(), 0);
  EXPECT_EQ(too_large.width(), 0);
  EXPECT_EQ(picture_memory::in_use(), 0u) << "the rows taken before the failure were given back";
}

TEST_F(picture_memory_test, growing_beyond_the_budget_fails_with_the_resize_message) {
  // These 10 rows take 10 000 bytes and fit; the 200 rows asked for next take 200 000 and could
  // not fit even in an empty budget.
  sprite s(10, 8000);
  ASSERT_EQ(errors.code(), 0);
  EXPECT_EQ(s.set_size(200, 8000), 0);
  EXPECT_EQ(captured.last(), "Out of memory in sprite.set_size(), malloc() failed");
  EXPECT_EQ(s.height(), 0);
  EXPECT_EQ(s.set_size(4, 8), 1) << "an emptied sprite can be sized again";
  EXPECT_EQ(s.height(), 4);
}

TEST_F(picture_memory_test, memory_given_back_can_be_taken_again) {
  {
    sprite first(90, 8000);
    ASSERT_EQ(first.height(), 90);
    // 90 000 bytes are already held, so another 90 000 would make 180 000.
    sprite second(90, 8000);
    EXPECT_EQ(second.height(), 0) << "the two together are over the budget";
  }
  // The refused second sprite left its error code, which would otherwise be taken for a failure of
  // the next one.
  errors.clear_code();
  sprite again(90, 8000);
  EXPECT_EQ(again.height(), 90);
  EXPECT_EQ(errors.code(), 0);
}

TEST_F(picture_memory_test, a_picture_file_is_mapped_only_within_the_budget) {
  test_support::scratch_folder folder;
  // 90 rows need 90 000 bytes and are mapped; 200 rows need 200 000 and give a null mapping.
  for (int rows : {90, 200}) {
    test_support::write_file(folder / "in.msp", test_support::msp_bytes(test_support::blank_pixels(8000, rows)));
    msp_file picture(folder / "in.msp");
    std::unique_ptr<msp_mapping> mapping = picture.map_rows();
    EXPECT_EQ(mapping != nullptr, rows == 90) << rows;
    EXPECT_EQ(picture_memory::in_use(), mapping ? 90000u : 0u) << rows;
    // These 20 000 bytes fit alone, but not beside the mapping: 110 000 in all.
    sprite beside(20, 8000);
    EXPECT_EQ(beside.height(), mapping ? 0 : 20) << "the mapping holds its part of the budget";
    errors.clear_code();
  }
  EXPECT_EQ(picture_memory::in_use(), 0u) << "given back when unmapped";
}

}  // namespace
