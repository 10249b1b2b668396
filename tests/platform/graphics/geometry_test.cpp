/*
 * Looks up display adapters by name with geometry_for and checks the screen size and character
 * cell it returns, the default for a missing name and the empty result for an unknown one.
 */
#include "platform/graphics/geometry.h"

#include <gtest/gtest.h>

using platform::graphics::geometry_for;

namespace {

TEST(Geometry, EachAdapterHasItsScreenAndCharacterCell) {
  // The last row repeats HERC in lower case, so the lookup must ignore case.
  struct adapter_case {
    const char* name;
    int width, height, char_height;
  } cases[] = {
      {"VGA12", 640, 480, 16},   {"VGA11", 640, 480, 16}, {"TOSHIBA", 640, 400, 16}, {"EGAECD", 640, 350, 14},
      {"EGAMONO", 640, 350, 14}, {"HERC", 720, 348, 14},  {"CGAHIRES", 640, 200, 8}, {"EGACOLOR", 640, 200, 8},
      {"8514A", 1024, 768, 16},  {"herc", 720, 348, 14},
  };
  for (const adapter_case& c : cases) {
    auto g = geometry_for(c.name);
    ASSERT_TRUE(g) << c.name;
    EXPECT_EQ(g->width, c.width) << c.name;
    EXPECT_EQ(g->height, c.height) << c.name;
    EXPECT_EQ(g->char_width, 8) << c.name;
    EXPECT_EQ(g->char_height, c.char_height) << c.name;
  }
}

TEST(Geometry, UnsetOrEmptyIsVga12) {
  for (auto value : {std::optional<std::string_view>(), std::optional<std::string_view>("")}) {
    auto g = geometry_for(value);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name, "VGA12");
    EXPECT_EQ(g->width, 640);
    EXPECT_EQ(g->height, 480);
  }
}

TEST(Geometry, AnUnknownNameHasNoGeometry) {
  EXPECT_FALSE(geometry_for("SVGA"));
  // The trailing space counts: a name is matched whole, without trimming.
  EXPECT_FALSE(geometry_for("VGA12 "));
}

}  // namespace
