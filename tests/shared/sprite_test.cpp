/*
 * Checks how sprites hold, copy and resize 1-bit pictures. Rows in memory count from the top,
 * while the y of peek() and poke() counts from the bottom, so row r of a picture of height h is y
 * = h - 1 - r. The tests fill sprites with numbered bytes, so a byte taken from the wrong row or
 * column shows up as a wrong value. Refused calls return 0 and leave a code in the shared error
 * reporter.
 */
#include "shared/sprite.h"

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "test_support.h"

namespace {

class sprite_test : public testing::Test {
 protected:
  test_support::captured_errors captured;
  // A sprite whose byte i of row r holds r * 16 + i.
  static sprite numbered(int rows, int width) {
    // The bytes differ from one another only up to 16 rows of 16 bytes. Row 15 then ends at 255,
    // and further rows would wrap round to 0.
    sprite s(rows, width);
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < s.row_bytes(); ++i) s.row(r)[i] = std::uint8_t(r * 16 + i);
    return s;
  }
};

TEST_F(sprite_test, a_new_sprite_is_all_background) {
  sprite s(3, 24);
  ASSERT_EQ(s.height(), 3);
  ASSERT_EQ(s.width(), 24);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.row(r)[i], 0);
}

TEST_F(sprite_test, peek_of_the_top_right_byte) {
  sprite source = numbered(16, 16);
  sprite one;
  // In 16 rows y = 15 is the top, row 0 in memory, and x from 8 to 15 is byte 1 of it.
  ASSERT_EQ(source.peek(one, 8, 15, 15, 15), 1);
  ASSERT_EQ(one.height(), 1);
  ASSERT_EQ(one.width(), 8);
  EXPECT_EQ(one.row(0)[0], source.row(0)[1]);
}

TEST_F(sprite_test, peek_gives_the_top_of_the_rectangle_first) {
  sprite source = numbered(4, 16);
  sprite part;
  ASSERT_EQ(source.peek(part, 0, 1, 15, 2), 1);  // picture rows 2 and 1 are sprite rows 1 and 2
  EXPECT_EQ(part.row(0)[0], source.row(1)[0]);
  EXPECT_EQ(part.row(1)[1], source.row(2)[1]);
}

TEST_F(sprite_test, peek_refusals_in_their_order) {
  struct refusal {
    int x1, y1, x2, y2, code;
  } cases[] = {
      {-8, 0, 7, 0, 1},  {0, 0, 16, 0, 1}, {0, 0, 7, 16, 1},  // out of bounds
      {0, 0, 11, 0, 2},                                       // 12 pixels wide
      {8, 0, 7, 0, 3},   {0, 3, 7, 2, 3},                     // inverted; width 0 passes the test of 8
      {-8, 0, 11, 0, 1},                                      // bounds come before the width
  };
  sprite source = numbered(16, 16);
  for (const auto& c : cases) {
    // The code of the case before would otherwise still stand and could hide a missing refusal.
    errors.clear_code();
    sprite destination;
    EXPECT_EQ(source.peek(destination, c.x1, c.y1, c.x2, c.y2), 0);
    EXPECT_EQ(errors.code(), c.code) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(sprite_test, poke_copies_a_whole_sprite_and_refuses_one_that_sticks_out) {
  sprite source = numbered(4, 16);
  sprite target(4, 16);
  ASSERT_EQ(target.poke(source, 0, 0), 1);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(target.row(r)[i], source.row(r)[i]);
  // 8 pixels to the right plus 16 of width reach 24, beyond the 16 of the target.
  EXPECT_EQ(target.poke(source, 8, 0), 0);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(target.poke(source, 16, 0), 0) << "x beyond the picture";
  EXPECT_EQ(target.poke(source, 0, -1), 0);
}

TEST_F(sprite_test, poke_puts_the_lower_left_pixel_at_its_position) {
  sprite small = numbered(2, 8);
  sprite target(4, 24);
  // The two rows cover y = 1 and 2. In a target of 4 rows the upper one is row 4 - 1 - 2 = 1, and
  // x = 8 is byte 1.
  ASSERT_EQ(target.poke(small, 8, 1), 1);
  // picture rows 2 and 1 are rows 1 and 2 from the top
  EXPECT_EQ(target.row(1)[1], small.row(0)[0]);
  EXPECT_EQ(target.row(2)[1], small.row(1)[0]);
  EXPECT_EQ(target.row(0)[1], 0);
  EXPECT_EQ(target.row(3)[1], 0);
}

TEST_F(sprite_test, large_pictures_are_held_as_rows) {
  sprite large(100, 8000);
  EXPECT_FALSE(large.is_one_block());
  EXPECT_EQ(large.row_bytes(), 1000);
  // Row 99 is the bottom row, y = 0, and its byte 999 holds the pixels 7992 to 7999 that are
  // peeked below.
  large.row(99)[999] = 0xAB;
  sprite corner;
  ASSERT_EQ(large.peek(corner, 7992, 0, 7999, 0), 1);
  EXPECT_EQ(corner.row(0)[0], 0xAB);
  sprite small(8, 8);
  EXPECT_TRUE(small.is_one_block());
}

TEST_F(sprite_test, set_size_keeps_a_store_that_is_large_enough) {
  sprite s(8, 8);
  EXPECT_EQ(s.allocated_bits(), 64);
  // 1 x 64 and 8 x 8 are both 64 bits, so the shape changes without new memory. 64 x 8 needs 512
  // bits and makes the store grow.
  ASSERT_EQ(s.set_size(1, 64), 1);
  EXPECT_EQ(s.allocated_bits(), 64) << "the same number of bits fits";
  ASSERT_EQ(s.set_size(64, 8), 1);
  EXPECT_EQ(s.allocated_bits(), 512) << "grown";
  EXPECT_EQ(s.height(), 64);
  sprite rows(100, 8000);
  ASSERT_EQ(rows.set_size(50, 4000), 1);
  EXPECT_FALSE(rows.is_one_block());
  // Rows of 8008 pixels need 1001 bytes, one more than they were first made with.
  ASSERT_EQ(rows.set_size(100, 8008), 1);
  EXPECT_EQ(rows.width(), 8008);
}

TEST_F(sprite_test, a_copy_of_a_bitmap_holds_all_of_it) {
  sprite source = numbered(5, 32);
  // The cast chooses construction from a bitmap instead of the sprite's own copy constructor.
  sprite copy(static_cast<bitmap&>(source));
  ASSERT_EQ(copy.height(), 5);
  ASSERT_EQ(copy.width(), 32);
  for (int r = 0; r < 5; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.row(r)[i], source.row(r)[i]);
}

TEST_F(sprite_test, a_peek_into_itself_works_like_into_another) {
  sprite s = numbered(4, 16);
  // Saved first because the peek overwrites its own source. In 4 rows y = 2 is row 1, and x = 8 is
  // byte 1, so the value is 17.
  std::uint8_t expected = s.row(1)[1];
  ASSERT_EQ(s.peek(s, 8, 2, 15, 2), 1);
  EXPECT_EQ(s.height(), 1);
  EXPECT_EQ(s.row(0)[0], expected);
}

}  // namespace
