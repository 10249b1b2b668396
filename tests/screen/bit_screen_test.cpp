/*
 * Checks bit_screen, a rectangle of a framebuffer that sprites are drawn into with poke and read
 * from with peek. The rectangle is given as left, right, bottom and top, edges included; y counts
 * upwards, while row 0 of a sprite is its top row. Positions in poke and peek start at the
 * rectangle's lower left corner. A refused call returns 0 and leaves a code in errors.
 */
#include "screen/bit_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../platform/graphics/screen_text.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

using namespace platform::graphics;

namespace {

// Reports are only recorded: nothing is shown and nothing ends the test.
class BitScreen : public ::testing::Test {
 protected:
  test_support::captured_errors captured_;
};

sprite sprite_of(int rows, int width, std::initializer_list<std::uint8_t> bytes) {
  sprite s(rows, width);
  std::size_t i = 0;
  for (std::uint8_t b : bytes) {
    // The bytes run row by row: at width 16 a row has 2 of them, so byte 2 goes to row 1, place 0.
    s.row(int(i) / s.row_bytes())[i % std::size_t(s.row_bytes())] = b;
    ++i;
  }
  return s;
}

TEST_F(BitScreen, MinusOneStandsForTheDisplaysEdges) {
  framebuffer display(64, 20, 8, 8);
  bit_screen whole(display, -1, -1, -1, -1);
  EXPECT_EQ(whole.width(), 64);
  EXPECT_EQ(whole.height(), 20);
  bit_screen upper(display, -1, -1, 16, -1);
  EXPECT_EQ(upper.screen_box(), (box{0, 16, 63, 19}));
  EXPECT_EQ(errors.code(), 0);
}

TEST_F(BitScreen, ARectangleOutsideTheDisplayIsReportedAndMadeAnyway) {
  framebuffer display(64, 20, 8, 8);
  // The right edge 64 lies one beyond the last column, 63, and both edges count: 64 - 0 + 1 = 65.
  bit_screen too_wide(display, 0, 64, -1, -1);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(too_wide.width(), 65);
}

TEST_F(BitScreen, PokeClearsTheRectangleAndDrawsTheSetBitsWithRowZeroAtTheTop) {
  framebuffer display(32, 8, 8, 8);
  display.fill_box(7, display.display_box());
  bit_screen screen(display, 8, 31, 2, 7);
  // The sprite covers columns 8 to 23 at y 3 and 4. Its 0 bits clear the pixels there, while
  // columns 24 to 31, also part of the screen, keep their colour.
  ASSERT_EQ(screen.poke(sprite_of(2, 16, {0x80, 0x01, 0xF0, 0x0F}), 0, 1), 1);
  EXPECT_EQ(screen_text::of(display),
            "????????????????????????????????\n????????????????????????????????\n"
            "????????????????????????????????\n????????#..............#????????\n"
            "????????####........####????????\n????????????????????????????????\n"
            "????????????????????????????????\n????????????????????????????????\n");
}

TEST_F(BitScreen, PokeRefusesASpriteThatDoesNotFit) {
  framebuffer display(32, 8, 8, 8);
  bit_screen screen(display, 16, 31, -1, -1);
  // 8 + 16 = 24 columns do not fit into the 16 of the screen.
  EXPECT_EQ(screen.poke(sprite(2, 16), 8, 0), 0);
  EXPECT_EQ(errors.code(), 1);
}

TEST_F(BitScreen, PeekSetsABitExactlyWhereTheColourIsTheForeground) {
  framebuffer display(16, 4, 8, 8);
  display.set_pixel(white, {8, 3});
  display.set_pixel(7, {9, 3});
  display.set_pixel(white, {15, 2});
  bit_screen screen(display, 8, 15, 2, 3);
  sprite read;
  ASSERT_EQ(screen.peek(read, 0, 0, 7, 1), 1);
  ASSERT_EQ(read.height(), 2);
  // Pixel (8, 3) is the leftmost of the top row, bit 0x80. Its neighbour of colour 7 must not
  // count, or the byte would be 0xC0.
  EXPECT_EQ(read.row(0)[0], 0x80);
  EXPECT_EQ(read.row(1)[0], 0x01);
}

// A sprite whose bytes differ from row to row and column to column.
sprite patterned(int rows, int width) {
  sprite s(rows, width);
  // In a byte k * 31 starts again after 256 rows; k >> 8 adds 1 from there on, so row 256 differs
  // from row 0.
  for (int k = 0; k < rows; ++k)
    for (int b = 0; b < s.row_bytes(); ++b) s.row(k)[b] = std::uint8_t(k * 31 + b * 7 + (k >> 8));
  return s;
}

bool same_bits(const sprite& a, const sprite& b) {
  if (a.height() != b.height() || a.width() != b.width()) return false;
  // Compared row by row, because the rows of a large sprite need not lie in one block.
  for (int k = 0; k < a.height(); ++k)
    if (std::memcmp(a.row(k), b.row(k), std::size_t(a.row_bytes())) != 0) return false;
  return true;
}

TEST_F(BitScreen, PokeThenPeekGivesThePictureBackWhetherReadWholeOrRowByRow) {
  struct size_case {
    int rows, width;
  } cases[] = {{20, 64}, {448, 640}, {100, 8000}};  // read at once; row by row; a row-pointer sprite
  for (const size_case& c : cases) {
    framebuffer display(c.width + 16, c.rows + 3, 8, 16);
    bit_screen screen(display, 8, c.width + 7, 1, c.rows);
    const sprite picture = patterned(c.rows, c.width);
    ASSERT_EQ(screen.poke(picture, 0, 0), 1);
    sprite back;
    ASSERT_EQ(screen.peek(back, 0, 0, c.width - 1, c.rows - 1), 1);
    EXPECT_TRUE(same_bits(picture, back)) << c.width << " x " << c.rows;
    // 20 x 64 = 1280 pixels have to be within the limit and 448 x 640 = 286720 beyond it, or one
    // of the two ways of reading would go untested.
    EXPECT_EQ(long(c.rows) * c.width <= bit_screen::whole_read_limit, c.rows == 20);
  }
  EXPECT_FALSE(patterned(100, 8000).is_one_block());
}

TEST_F(BitScreen, PeekRefusesAWidthThatIsNotAMultipleOfEight) {
  framebuffer display(32, 8, 8, 8);
  bit_screen screen(display, -1, -1, -1, -1);
  sprite read;
  // Columns 0 to 11 make 12 pixels, one byte and a half.
  EXPECT_EQ(screen.peek(read, 0, 0, 11, 3), 0);
  EXPECT_EQ(errors.code(), 2);
}

TEST_F(BitScreen, ClearFillsTheRectangleOnly) {
  framebuffer display(8, 3, 8, 8);
  bit_screen screen(display, 2, 5, 1, 1);
  screen.clear(white);
  EXPECT_EQ(screen_text::of(display), "........\n..####..\n........\n");
  screen.clear();
  EXPECT_EQ(screen_text::of(display), "........\n........\n........\n");
}

}  // namespace
