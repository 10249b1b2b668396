#include "platform/graphics/pbm.h"

#include <gtest/gtest.h>

using namespace platform::graphics;

namespace {

TEST(Pbm, TheBlackBackgroundIsBlackAndInkIsWhite) {
  framebuffer screen(12, 2, 8, 8);
  screen.set_pixel(white, {0, 1});   // top row, leftmost
  screen.set_pixel(white, {11, 0});  // bottom row, rightmost
  screen.set_pixel(3, {9, 0});       // any colour but black shows white
  const std::string expected = std::string("P4\n12 2\n") + "\x7F\xF0" + "\xFF\xA0";
  EXPECT_EQ(pbm_image(screen), expected);
}

}  // namespace
