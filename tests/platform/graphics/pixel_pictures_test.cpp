// The graphics screen as a terminal is sent it in pixels: the screen shrunk
// to fit, the DEC sixel images and kitty's images of it, decoded by peers,
// and what the terminal's answers say of its graphics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_pictures.h"
#include "platform/graphics/kitty.h"
#include "platform/graphics/pixel_image.h"
#include "platform/graphics/sixel.h"
#include "platform/graphics/terminal_graphics.h"
#include "test_support.h"

using namespace platform::graphics;

namespace {

pixel_image image_of(const test_support::pixels& pattern) {
  pixel_image image{pattern.width, pattern.height, {}};
  for (int r = 0; r < pattern.height; ++r)
    for (int x = 0; x < pattern.width; ++x) image.lit.push_back(pattern.at(x, r) ? 1 : 0);
  return image;
}

std::vector<std::string> rows_of(const pixel_image& image, const pixel_area& area) {
  std::vector<std::string> rows;
  for (int r = area.top; r < area.top + area.height; ++r) {
    std::string row;
    for (int x = area.left; x < area.left + area.width; ++x) row += image.row(r)[x] ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

pixel_area whole(const pixel_image& image) { return {0, 0, image.width, image.height}; }

TEST(pixel_image, a_shrunk_screen_lights_a_pixel_where_any_pixel_it_covers_is_lit) {
  framebuffer screen(5, 3, 8, 8);
  screen.set_pixel(white, {4, 0});  // bottom row, rightmost
  screen.set_pixel(white, {1, 2});  // top row
  const pixel_image same = scaled_screen(screen, 1);
  EXPECT_EQ(rows_of(same, whole(same)), (std::vector<std::string>{"01000", "00000", "00001"}));
  const pixel_image halved = scaled_screen(screen, 2);
  EXPECT_EQ(rows_of(halved, whole(halved)), (std::vector<std::string>{"100", "001"}));
}

TEST(pixel_image, the_least_whole_factor_that_fits_is_taken) {
  struct fit {
    int width, height, room_width, room_height, factor;
  } fits[] = {{640, 480, 640, 480, 1},  {640, 480, 1100, 507, 1}, {640, 480, 639, 480, 2}, {640, 480, 660, 312, 2},
              {640, 480, 1000, 100, 5}, {1024, 768, 480, 299, 3}, {640, 480, 0, 0, 640}};
  for (const fit& f : fits)
    EXPECT_EQ(shrink_factor(f.width, f.height, f.room_width, f.room_height), f.factor)
        << f.width << "x" << f.height << " in " << f.room_width << "x" << f.room_height;
}

TEST(pixel_image, the_cells_that_changed_are_found_on_the_terminals_grid) {
  const pixel_image before = image_of(test_support::pattern_pixels(40, 30, 3));
  EXPECT_TRUE(changed_cells(before, before, 6, 13).empty());
  pixel_image now = before;
  now.lit[std::size_t(7 * 40 + 13)] ^= 1;  // row 7, column 13: cell row 0, cell column 2
  pixel_area area = changed_cells(before, now, 6, 13);
  EXPECT_EQ(area.left, 12);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.width, 6);
  EXPECT_EQ(area.height, 13);
  now.lit[std::size_t(29 * 40 + 39)] ^= 1;  // the last pixel: the area ends at the image's edges
  area = changed_cells(before, now, 6, 13);
  EXPECT_EQ(area.left, 12);
  EXPECT_EQ(area.width, 40 - 12);
  EXPECT_EQ(area.height, 30);
}

// Worked out from the rules: bands of six rows, a character of 63 plus the
// bits of a column (the top row the least), black and then white, runs of
// four and more repeated, the blank sixels at the end of a colour left out.
TEST(sixel, a_small_image_is_sent_band_by_band_in_both_colours) {
  pixel_image image{5, 7, std::vector<std::uint8_t>(35, 0)};
  image.lit[0] = 1;                                                   // the top-left pixel
  for (int r = 0; r < 7; ++r) image.lit[std::size_t(r * 5 + 4)] = 1;  // the right column
  EXPECT_EQ(sixel_image(image, whole(image)),
            "\x1bP0;1q\"1;1;5;7#0;2;0;0;0#1;2;100;100;100"
            "#0}~~~$#1@???~-"
            "#0!4@$#1!4?@"
            "\x1b\\");
}

TEST(sixel, libsixel_decodes_the_pixels_of_the_image_and_of_a_part_of_it) {
  struct part {
    int width, height;
    pixel_area area;  // empty: the whole image
  } parts[] = {
      {1, 1, {}}, {7, 13, {}}, {64, 6, {}}, {200, 97, {}}, {40, 50, {8, 13, 16, 26}}, {40, 50, {0, 48, 40, 2}}};
  for (const part& p : parts) {
    const pixel_image image = image_of(test_support::pattern_pixels(p.width, p.height, unsigned(p.width)));
    const pixel_area area = p.area.empty() ? whole(image) : p.area;
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + ", area from " + std::to_string(area.left) +
                 "," + std::to_string(area.top));
    EXPECT_EQ(test_support::sixel_in_libsixel(sixel_image(image, area)), rows_of(image, area));
  }
}

// The commands of kitty's graphics protocol in the bytes: their keys and payloads.
std::vector<std::pair<std::string, std::string>> kitty_commands(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> commands;
  for (std::size_t start = bytes.find("\x1b_G"); start != std::string::npos; start = bytes.find("\x1b_G", start)) {
    const std::size_t end = bytes.find("\x1b\\", start);
    const std::string body = bytes.substr(start + 3, end - start - 3);
    const std::size_t semicolon = body.find(';');
    commands.emplace_back(body.substr(0, semicolon), semicolon == std::string::npos ? "" : body.substr(semicolon + 1));
    start = end;
  }
  return commands;
}

TEST(kitty, the_image_goes_as_a_png_picture_in_chunks_of_at_most_4096_bytes) {
  const pixel_image image = image_of(test_support::pattern_pixels(300, 200, 5));  // no run: compresses poorly
  const std::string bytes = kitty_image(image, 7);
  const auto commands = kitty_commands(bytes);
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.front().first, "a=T,f=100,i=7,p=1,q=2,C=1,m=1");
  for (std::size_t i = 1; i + 1 < commands.size(); ++i) EXPECT_EQ(commands[i].first, "m=1");
  EXPECT_EQ(commands.back().first, "m=0");
  for (const auto& command : commands) EXPECT_LE(command.second.size(), 4096u);
  const test_support::terminal_rendering shown = test_support::render_on_terminal(bytes, 10, 20, 300, 200);
  EXPECT_EQ(shown.rows, rows_of(image, whole(image)));

  const pixel_image small = image_of(test_support::pattern_pixels(9, 3, 1));
  const auto one = kitty_commands(kitty_image(small, 1));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one.front().first, "a=T,f=100,i=1,p=1,q=2,C=1,m=0");
  EXPECT_EQ(test_support::render_on_terminal(kitty_image(small, 1), 10, 20, 9, 3).rows, rows_of(small, whole(small)));
  EXPECT_EQ(kitty_removal(1), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
}

TEST(kitty, base64_is_that_of_the_standard) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe", "//4="}};
  for (const auto& [bytes, encoded] : vectors) EXPECT_EQ(base64(bytes), encoded) << bytes;
}

TEST(terminal_graphics, the_answers_say_which_pictures_the_terminal_draws_and_its_cell_size) {
  struct told_case {
    std::vector<std::string> answers;
    terminal_graphics told;
  } cases[] = {
      {{}, {}},
      {{"\x1b[?62;22c"}, {}},                                                              // a VT220 with colour
      {{"\x1b[?63;1;2;4;6;9;15;16;22;28c"}, {false, true, 0, 0}},                          // xterm -ti vt340
      {{"\x1b[?4;6c"}, {}},                                                                // 4 as the class is no sixel
      {{"\x1b_Gi=31;OK\x1b\\", "\x1b[6;20;10t", "\x1b[?62;4;22c"}, {true, true, 10, 20}},  // WezTerm
      {{"\x1b_Gi=31;EINVAL:bad\x1b\\", "\x1b[?62;c"}, {}},
      {{"\x1b[6;0;0t", "\x1b[?6c"}, {}},  // no cell size after all; the Linux console's attributes
  };
  for (const told_case& c : cases) {
    std::string answers;
    for (const std::string& a : c.answers) answers += a.substr(1) + " ";
    EXPECT_EQ(read_graphics_answers(c.answers), c.told) << answers;
  }
  EXPECT_TRUE(is_device_attributes("\x1b[?62;4c"));
  EXPECT_FALSE(is_device_attributes("\x1b[6;20;10t"));
  EXPECT_FALSE(is_device_attributes("\x1b_Gi=31;OK\x1b\\"));
}

}  // namespace
