// The PostScript stream: its exact text, and Ghostscript's rendering of it
// compared pixel for pixel with the picture, upright and turned.
#include <gtest/gtest.h>

#include "printer_runs.h"

namespace {

using namespace printer_runs;
using test_support::pixels;

// The upright defaults: one inch from the left and the foot, no scaling and no rotation. Turned
// pictures start from 720 instead of 72 vertically.
const std::string prologue_72_72 =
    "%!\r\ngsave\r\n72.000000 72.000000 translate\r\n1.000000 1.000000 scale\r\n0.000000 rotate\r\n";

// In a one-bit PostScript image 1 is white, so the row F0 0F is sent as 0ff0. The negative height
// in the matrix puts the first row sent at the top. One grestore closes the image's own gsave, the
// other the one in the prologue.
TEST(postscript, upright_stream_is_the_prologue_one_image_of_inverted_hexadecimal_rows_and_two_grestores) {
  EXPECT_EQ(printed(two_rows(), {"/PS", "/P"}),
            prologue_72_72 +
                "gsave\r\n0 0 translate\r\n16 2 scale\r\n16 2 1 [16 0 0 -2 0 2] {<\r\n0ff0\r\nff00\r\n>} image\r\n"
                "grestore\r\ngrestore\r\n");
}

// The two rows give lines of two pixels, padded to a byte with white. A column inked only in the
// top row is 0x40, inverted bf; an empty one is ff. The origin is the top of the picture, so the
// image is moved down by its 16 lines.
TEST(postscript, turned_stream_has_one_line_per_column_read_from_the_bottom_row_up) {
  EXPECT_EQ(printed(two_rows(), {"/PS"}),
            "%!\r\ngsave\r\n72.000000 720.000000 translate\r\n1.000000 1.000000 scale\r\n0.000000 rotate\r\n"
            "gsave\r\n0 -16 translate\r\n8 16 scale\r\n8 16 1 [8 0 0 -16 0 16] {<\r\n"
            "bf\r\nbf\r\nbf\r\nbf\r\nff\r\nff\r\nff\r\nff\r\n7f\r\n7f\r\n7f\r\n7f\r\n3f\r\n3f\r\n3f\r\n3f\r\n"
            ">} image\r\ngrestore\r\ngrestore\r\n");
}

// Switches work in either case and take fractions. Translation comes before scaling and rotation,
// so the offsets stay in points of the page whatever the other settings are.
TEST(postscript, a_form_feed_shows_the_page_and_switches_set_the_page) {
  std::string stream = printed(two_rows(), {"/ps", "/p", "/ff", "/OX10", "/oy20.5", "/SX2", "/sy0.25", "/RO90"});
  const std::string set_up =
      "%!\r\ngsave\r\n10.000000 20.500000 translate\r\n2.000000 0.250000 scale\r\n90.000000 rotate\r\ngsave\r\n";
  const std::string end = ">} image\r\ngrestore\r\ngrestore\r\n\r\nshowpage\r\n";
  EXPECT_EQ(stream.substr(0, set_up.size()), set_up);
  EXPECT_EQ(stream.substr(stream.size() - end.size()), end);
  // /Ff turns off the line feed, which has no part in PostScript, and must not be taken for the
  // form feed /FF.
  EXPECT_EQ(count(printed(two_rows(), {"/PS", "/Ff"}), "showpage"), 0u);
  // A negative offset leaves the default of 72 in force.
  EXPECT_EQ(printed(two_rows(), {"/PS", "/P", "/OY-99"}).substr(0, prologue_72_72.size()), prologue_72_72);
}

// 640 pixels are 80 bytes, or 160 digits. The picture is large enough to be cut into several
// images, yet its rows must still add up to 400, with one grestore for each image and one for the
// prologue.
TEST(postscript, a_640_by_400_picture_has_400_lines_of_160_digits) {
  std::string stream = printed(test_support::pattern_pixels(640, 400, 3), {"/PS", "/P"});
  EXPECT_EQ(stream.substr(0, prologue_72_72.size()), prologue_72_72);
  std::size_t lines = 0, at = 0;
  while ((at = stream.find("\r\n", at)) != std::string::npos) {
    // Finds the line end before this one; the two bytes of that CR LF are then taken off the
    // distance to get the line's length. The first line has none before it and is not counted.
    std::size_t start = stream.rfind("\r\n", at - 1);
    if (start != std::string::npos && at - start - 2 == 160) ++lines;
    at += 2;
  }
  EXPECT_EQ(lines, 400u);
  EXPECT_EQ(count(stream, "grestore"), count(stream, "} image") + 1);
  EXPECT_EQ(count(stream, "showpage"), 0u);
}

// Images are cut between rows: 60000 / 320 is 187.5, so the first takes 187 rows, 59840 pixels,
// and 13 remain. The first holds the top of the picture and is therefore moved up by those 13
// rows. With 180 rows, 57600 pixels, no cut is needed.
TEST(postscript, pictures_of_60000_pixels_and_more_are_cut_into_images_of_60000_pixels_at_most) {
  std::string small = printed(test_support::pattern_pixels(320, 180, 1), {"/PS", "/P"});
  EXPECT_EQ(count(small, "} image"), 1u);
  EXPECT_NE(small.find("gsave\r\n0 0 translate\r\n320 180 scale\r\n320 180 1 [320 0 0 -180 0 180] {<\r\n"),
            std::string::npos);
  std::string split = printed(test_support::pattern_pixels(320, 200, 2), {"/PS", "/P"});
  EXPECT_EQ(count(split, "} image"), 2u);
  std::size_t first = split.find("gsave\r\n0 13 translate\r\n320 187 scale\r\n320 187 1 [320 0 0 -187 0 187] {<\r\n");
  std::size_t second = split.find("gsave\r\n0 0 translate\r\n320 13 scale\r\n320 13 1 [320 0 0 -13 0 13] {<\r\n");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

struct rendering_case {
  const char* what;
  int width, height;
  std::vector<std::string> switches;
  bool turned;
  int left, bottom;  // where the picture's lower-left corner lands, in points
  // Cases that do not scale leave these out and get 1.
  int x_scale = 1, y_scale = 1;
};

// Each pixel becomes a block of sx by sy equal pixels, because the integer division maps sx
// neighbouring columns to one: with sx 2, columns 4 and 5 both read column 2.
pixels scaled(const pixels& p, int sx, int sy) {
  pixels s = test_support::blank_pixels(p.width * sx, p.height * sy);
  for (int r = 0; r < s.height; ++r)
    for (int x = 0; x < s.width; ++x) s.rows[std::size_t(r)][std::size_t(x)] = p.at(x / sx, r / sy);
  return s;
}

void PrintTo(const rendering_case& c, std::ostream* out) { *out << c.what; }

class postscript_rendering : public testing::TestWithParam<rendering_case> {};

TEST_P(postscript_rendering, ghostscript_draws_the_picture_where_the_settings_put_it) {
  const rendering_case& c = GetParam();
  test_support::scratch_folder folder;
  pixels picture = test_support::pattern_pixels(c.width, c.height, 11);
  put_picture(folder, "in.msp", picture);
  // /FF is needed here, because Ghostscript puts out a page only at showpage.
  std::vector<std::string> arguments{"in.msp", "out.ps", "/PS", "/FF"};
  arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
  auto result = run_hardpic(arguments, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const int page_width = 800, page_height = 900;
  pixels page = render_postscript(folder / "out.ps", page_width, page_height);
  // Turned, each line is a whole number of bytes long: the padding is white.
  pixels expected = scaled(c.turned ? padded_to_bytes(turned_clockwise(picture)) : picture, c.x_scale, c.y_scale);
  // The settings count from the foot of the page and the rows of pixels from its top. Upright at
  // 72 with 37 rows the top is 900 - 72 - 37 = 791. The page is rendered at one pixel to the
  // point, so no other conversion is needed.
  const int top = page_height - c.bottom - expected.height;
  EXPECT_EQ(test_support::difference(expected, cut(page, c.left, top, expected.width, expected.height)), "");
  EXPECT_EQ(ink_outside(page, c.left, top, expected.width, expected.height), 0);
}

// Turned pictures hang from their vertical offset, so bottom is that offset less the drawn height:
// 720 - 48 * 2 = 624 for turned_scaled. The 320 by 200 cases are cut into two images and would
// show a gap or an overlap at the seam.
INSTANTIATE_TEST_SUITE_P(
    cases, postscript_rendering,
    testing::Values(rendering_case{"upright", 48, 37, {"/P"}, false, 72, 72},
                    rendering_case{"turned", 48, 37, {}, true, 72, 720 - 48},
                    rendering_case{"upright_offsets", 48, 37, {"/P", "/OX10", "/OY20"}, false, 10, 20},
                    rendering_case{"turned_offsets", 48, 37, {"/ox300", "/oy400"}, true, 300, 400 - 48},
                    rendering_case{"upright_scaled", 48, 37, {"/P", "/SX2", "/SY3"}, false, 72, 72, 2, 3},
                    rendering_case{"turned_scaled", 48, 37, {"/sx3", "/sy2"}, true, 72, 720 - 96, 3, 2},
                    rendering_case{"upright_in_two_images", 320, 200, {"/P"}, false, 72, 72},
                    rendering_case{"turned_in_two_images", 320, 200, {}, true, 72, 720 - 320}),
    [](const testing::TestParamInfo<rendering_case>& info) { return std::string(info.param.what); });

}  // namespace
