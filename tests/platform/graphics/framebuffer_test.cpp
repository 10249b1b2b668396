/*
 * Draws on tiny framebuffers and compares the result pixel by pixel or as text, so that an
 * expected picture can be read in the source. Coordinates start at the lower left while the text
 * lists the top row first, so the first line of an expected string has the highest y. Boxes name
 * both corners inclusively. White shows as '#', black as '.' and other colours as '?', which tells
 * an untouched background of colour 7 from painted pixels. The tests build their own screens and
 * share no state.
 */
#include "platform/graphics/framebuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/graphics/font.h"
#include "screen_text.h"

using namespace platform::graphics;

namespace {

framebuffer small(int width, int height) { return framebuffer(width, height, 8, 16); }

TEST(Framebuffer, StartsBlackWithTheOriginAtTheLowerLeft) {
  framebuffer screen = small(4, 3);
  screen.set_pixel(white, {0, 0});
  screen.set_pixel(white, {3, 2});
  EXPECT_EQ(screen_text::of(screen), "...#\n....\n#...\n");
  EXPECT_EQ(screen.read_pixel({0, 0}), white);
  // Reading off the screen gives black instead of failing.
  EXPECT_EQ(screen.read_pixel({-1, 0}), black);
  screen.set_pixel(white, {4, 0});  // off the screen: left out
  EXPECT_EQ(screen.display_box(), (box{0, 0, 3, 2}));
}

struct line_case {
  point from, to;
  const char* expected;
};

TEST(Framebuffer, LinesIncludeBothEndPoints) {
  // The pictures are 8 wide and 4 high. The line from {7, 0} to {0, 3} runs right to left and
  // spreads 8 columns over 4 rows, two pixels a row. The last case has equal ends and must still
  // light one pixel.
  const line_case cases[] = {
      {{1, 1}, {5, 1}, "........\n........\n.#####..\n........\n"},
      {{2, 0}, {2, 3}, "..#.....\n..#.....\n..#.....\n..#.....\n"},
      {{0, 0}, {3, 3}, "...#....\n..#.....\n.#......\n#.......\n"},
      {{7, 0}, {0, 3}, "##......\n..##....\n....##..\n......##\n"},
      {{4, 2}, {4, 2}, "........\n....#...\n........\n........\n"},
  };
  for (const line_case& c : cases) {
    framebuffer screen = small(8, 4);
    screen.draw_line(white, c.from, c.to);
    EXPECT_EQ(screen_text::of(screen), c.expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
}

TEST(Framebuffer, LinesAreClippedToTheClipBoxAndTheScreen) {
  framebuffer screen = small(8, 3);
  // Both ends lie off the screen. The clip box keeps x = 2 to 5 of row 1; the next line has no
  // clip box and is cut at the screen's edges, filling row 0.
  screen.draw_line(white, {-20, 1}, {30, 1}, box{2, 0, 5, 2});
  screen.draw_line(white, {-5, 0}, {50, 0});
  EXPECT_EQ(screen_text::of(screen), "........\n..####..\n########\n");
}

TEST(Framebuffer, BoxOutlinesAndFilledBoxes) {
  framebuffer screen = small(7, 5);
  screen.draw_box(white, {1, 0, 5, 3});
  screen.fill_box(white, {3, 4, 20, 4});
  EXPECT_EQ(screen_text::of(screen), "...####\n.#####.\n.#...#.\n.#...#.\n.#####.\n");
  screen.fill_box(black, {0, 0, 6, 4});
  EXPECT_EQ(screen_text::of(screen), ".......\n.......\n.......\n.......\n.......\n");
}

// Where the pixels of an arc lie relative to its centre.
struct quadrants {
  int upper_right = 0, upper_left = 0, lower_left = 0, lower_right = 0;
};

// Counts white pixels strictly inside the quadrants. Those in the centre's own row or column are
// left out, so an arc that ends on an axis does not register in the quadrant beyond it.
quadrants lit_quadrants(const framebuffer& screen, point centre) {
  quadrants q;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      if (screen.read_pixel({x, y}) != white) continue;
      const int dx = x - centre.x, dy = y - centre.y;
      if (dx > 0 && dy > 0) ++q.upper_right;
      if (dx < 0 && dy > 0) ++q.upper_left;
      if (dx < 0 && dy < 0) ++q.lower_left;
      if (dx > 0 && dy < 0) ++q.lower_right;
    }
  return q;
}

// An end below the start runs on through 0: 2700 to 900 goes from straight down through +x to
// straight up and lights both right quadrants.
TEST(Framebuffer, ArcAnglesAreTenthsOfADegreeAnticlockwiseFromPlusX) {
  const point centre{10, 10};
  struct arc_case {
    int start, end;
    bool upper_right, upper_left, lower_left, lower_right;
  } cases[] = {
      {0, 3600, true, true, true, true},       {0, 1800, true, true, false, false},
      {0, 900, true, false, false, false},     {900, 1800, false, true, false, false},
      {1800, 2700, false, false, true, false}, {2700, 3600, false, false, false, true},
      {2700, 900, true, false, false, true},
  };
  for (const arc_case& c : cases) {
    framebuffer screen = small(21, 21);
    screen.draw_arc(white, centre, 8, 5, c.start, c.end);
    const quadrants q = lit_quadrants(screen, centre);
    EXPECT_EQ(q.upper_right > 0, c.upper_right) << c.start << " to " << c.end;
    EXPECT_EQ(q.upper_left > 0, c.upper_left) << c.start << " to " << c.end;
    EXPECT_EQ(q.lower_left > 0, c.lower_left) << c.start << " to " << c.end;
    EXPECT_EQ(q.lower_right > 0, c.lower_right) << c.start << " to " << c.end;
  }
}

TEST(Framebuffer, AFullEllipseReachesItsRadiiAndNoFurther) {
  framebuffer screen = small(21, 21);
  screen.draw_arc(white, {10, 10}, 8, 5, 0, 3600);
  for (point p : {point{18, 10}, point{2, 10}, point{10, 15}, point{10, 5}})
    EXPECT_EQ(screen.read_pixel(p), white) << p.x << "," << p.y;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (screen.read_pixel({x, y}) == white) {
        // Dividing by the radii turns the ellipse into a unit circle: {18, 10} gives 8 / 8 = 1.
        // The tolerance of 0.2 is one pixel in the y direction (1 / 5), enough for rounding but
        // not for a stray pixel near the centre.
        const double dx = (x - 10) / 8.0, dy = (y - 10) / 5.0;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.2) << x << "," << y;
      }
}

TEST(Framebuffer, TheUpperHalfArcEndsOnTheCentreLine) {
  framebuffer screen = small(11, 6);
  // The centre is in row 1, which leaves row 0 free to show a pixel that strays below the end
  // points.
  screen.draw_arc(white, {5, 1}, 4, 3, 0, 1800);
  EXPECT_EQ(screen.read_pixel({1, 1}), white);
  EXPECT_EQ(screen.read_pixel({9, 1}), white);
  EXPECT_EQ(screen.read_pixel({5, 4}), white);
  EXPECT_EQ(screen_text::of(screen, {0, 0, 10, 0}), "...........\n");
}

TEST(Framebuffer, ArcsAreClipped) {
  framebuffer screen = small(21, 21);
  // The clip box includes the centre's row, y = 10. The upper quadrants begin at y = 11, so they
  // must stay empty while the lower half is drawn.
  screen.draw_arc(white, {10, 10}, 8, 8, 0, 3600, box{0, 0, 20, 10});
  EXPECT_EQ(lit_quadrants(screen, {10, 10}).upper_left + lit_quadrants(screen, {10, 10}).upper_right, 0);
  EXPECT_GT(lit_quadrants(screen, {10, 10}).lower_left, 0);
}

TEST(Framebuffer, FloodFillStopsAtTheBoundaryColour) {
  framebuffer screen = small(9, 7);
  screen.draw_box(white, {1, 1, 7, 5});
  // The arguments are the seed, the fill colour and the boundary colour. With both colours white,
  // a filled pixel also counts as boundary.
  screen.flood_fill({4, 3}, white, white);
  EXPECT_EQ(screen_text::of(screen), ".........\n.#######.\n.#######.\n.#######.\n.#######.\n.#######.\n.........\n");
}

TEST(Framebuffer, FloodFillDoesNotLeakThroughADiagonalOutline) {
  framebuffer screen = small(11, 11);
  screen.draw_line(white, {0, 5}, {5, 10});
  screen.draw_line(white, {10, 5}, {5, 10});
  screen.draw_line(white, {0, 5}, {5, 0});
  screen.draw_line(white, {10, 5}, {5, 0});
  // Neighbouring pixels of these outlines touch at their corners only. A fill that stepped
  // diagonally would slip between them, so it must spread to the four side neighbours alone.
  screen.flood_fill({5, 5}, white, white);
  EXPECT_EQ(screen_text::of(screen),
            ".....#.....\n....###....\n...#####...\n..#######..\n.#########.\n###########\n"
            ".#########.\n..#######..\n...#####...\n....###....\n.....#.....\n");
}

TEST(Framebuffer, FloodFillWithAnotherBoundaryColourFillsOverTheFillColour) {
  framebuffer screen = small(6, 3);
  screen.draw_box(7, {0, 0, 5, 2});
  // This pixel already has the fill colour and divides the inside, x = 1 to 4. Colour 7 alone
  // stops the fill, so it must get past x = 2 to reach 3 and 4.
  screen.set_pixel(white, {2, 1});
  screen.flood_fill({1, 1}, white, 7);
  EXPECT_EQ(screen_text::of(screen), "??????\n?####?\n??????\n");
  screen.flood_fill({0, 0}, white, 7);  // a seed on the boundary fills nothing
  EXPECT_EQ(screen.read_pixel({0, 0}), 7);
}

TEST(Framebuffer, TextIsDrawnFromTheCharacterCellsLowerLeftCorner) {
  framebuffer screen(24, 20, 8, 16);
  screen.draw_text(white, {8, 2}, "A");
  std::string expected;
  // The expected cell comes from the font itself: row 0 is the top one and bit 0x80 the leftmost
  // pixel, the order in which screen_text lists pixels. The newlines are dropped below to match.
  for (int r = 0; r < 16; ++r)
    for (int bit = 0; bit < 8; ++bit) expected += (glyphs_8x16['A'][r] & (0x80 >> bit)) ? '#' : '.';
  std::string drawn;
  for (char c : screen_text::of(screen, {8, 2, 15, 17}))
    if (c != '\n') drawn += c;
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(screen_text::of(screen, {0, 0, 7, 19}), screen_text::of(small(8, 20)));  // the cell before is untouched
}

TEST(Framebuffer, TextOnlyDrawsTheGlyphsPixelsAndIsClipped) {
  framebuffer screen(16, 8, 8, 8);
  screen.fill_box(white, screen.display_box());
  screen.draw_text(black, {0, 0}, "\xDB\xDB", box{0, 0, 11, 7});  // two full blocks, cut at x = 11
  EXPECT_EQ(screen_text::of(screen, {0, 3, 15, 3}), "............####\n");
  screen.fill_box(white, screen.display_box());
  // Text paints its set bits without filling the cell behind them, so a space leaves the white
  // ground as it is.
  screen.draw_text(black, {0, 0}, " ");
  EXPECT_EQ(screen_text::of(screen, {0, 0, 7, 0}), "########\n");
}

TEST(Framebuffer, TheGlyphsFollowTheCharacterCell) {
  for (int height : {16, 14, 8}) {
    framebuffer screen(8, height, 8, height);
    screen.draw_text(white, {0, 0}, "\xDC");  // lower half block
    EXPECT_EQ(screen.read_pixel({3, 0}), white) << height;
    EXPECT_EQ(screen.read_pixel({3, height - 1}), black) << height;
  }
}

TEST(Framebuffer, BitMatricesDrawTheirFirstRowAtTheTop) {
  framebuffer screen = small(24, 4);
  screen.fill_box(7, {0, 0, 23, 3});
  const std::uint8_t rows[] = {0x81, 0x00, 0x3C, 0xFF};
  // The two 2s mean two bytes a row and two rows. 0x81 0x00 lands on y = 2 and lights x = 8 and
  // 15; 0x3C 0xFF lands on y = 1 and lights x = 10 to 13 and 16 to 23. Clear bits leave colour 7
  // in place.
  screen.draw_bit_matrix(white, {8, 1}, rows, 2, 2);
  EXPECT_EQ(screen_text::of(screen),
            "????????????????????????\n????????#??????#????????\n??????????####??########\n"
            "????????????????????????\n");
}

TEST(Framebuffer, ReadRectangleGivesOneBytePerPixelTopRowFirst) {
  framebuffer screen = small(4, 3);
  screen.set_pixel(white, {1, 2});
  screen.set_pixel(5, {2, 1});
  EXPECT_EQ(screen.read_rectangle({1, 1, 2, 2}), (std::vector<std::uint8_t>{white, black, black, 5}));
}

// A screen whose every pixel differs from its neighbours.
framebuffer patterned(int width, int height) {
  framebuffer screen = small(width, height);
  // Values lie between 1 and 251. Before wrapping, they grow by 7 for a step right and 13 for a
  // step up, so a pixel taken from one place off shows.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) screen.set_pixel(colour((x * 7 + y * 13) % 251 + 1), {x, y});
  return screen;
}

TEST(Framebuffer, RectangleMovesMayOverlapInEveryDirection) {
  // The targets lie at most 3 pixels away from this 8 by 6 source, so the two overlap and a copy
  // in the wrong order would read pixels it had already overwritten. The last target is the
  // source's own place.
  const box source{4, 4, 11, 9};
  for (point to : {point{6, 4}, point{2, 4}, point{4, 7}, point{4, 1}, point{7, 6}, point{1, 2}, point{4, 4}}) {
    framebuffer screen = patterned(16, 14);
    const framebuffer before = screen;
    screen.move_rectangle(source, to);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool moved_here = x >= to.x && x < to.x + source.width() && y >= to.y && y < to.y + source.height();
        // Maps a target pixel back to its source: with to = {6, 4}, {7, 5} came from {7 - 6 + 4, 5
        // - 4 + 4} = {5, 5}. Outside the target the old pixel must remain, even in the part of the
        // source left behind, as a move does not clear it.
        const point from = moved_here ? point{x - to.x + source.x1, y - to.y + source.y1} : point{x, y};
        ASSERT_EQ(screen.read_pixel({x, y}), before.read_pixel(from))
            << "to " << to.x << "," << to.y << " at " << x << "," << y;
      }
  }
}

TEST(Framebuffer, MovesLeaveOutWhatFallsOffTheScreen) {
  framebuffer screen = patterned(8, 4);
  const framebuffer before = screen;
  // The target spans x = 5 to 12 and y = -2 to 1, of which x = 5 to 7 and y = 0 to 1 are visible.
  // Cutting must not shift the rest: {5, 0} still comes from {0, 2}.
  screen.move_rectangle({0, 0, 7, 3}, {5, -2});
  for (int y = 0; y < 2; ++y)
    for (int x = 5; x < 8; ++x) EXPECT_EQ(screen.read_pixel({x, y}), before.read_pixel({x - 5, y + 2}));
  EXPECT_EQ(screen.read_pixel({0, 3}), before.read_pixel({0, 3}));
}

}  // namespace
