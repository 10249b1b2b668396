// The PCL stream: its exact framing, and the dots it puts on the page,
// rebuilt by a small PCL reader that is itself checked on netpbm's pbmtolj.
#include <gtest/gtest.h>

#include "printer_runs.h"
#include "stream_decoders.h"

namespace {

using namespace printer_runs;
using stream_decoders::decode_pcl;
using test_support::pixels;

std::string esc(const std::string& text) { return "\x1b" + text; }

// Only the resolution varies. It is the last command of the header, so comparing this prefix also
// checks the dpi.
std::string page_header(int dpi) {
  return esc("&l0l6D") + esc("*r0F") + esc("&l0o0E") + esc("*v0n10") + esc("*c100G") + esc("*v2T") +
         esc("*t" + std::to_string(dpi) + "R");
}

// A decipoint is 1/720 inch, so a dot at 150 dpi is 720 / 150 = 4.8. The digits after 7195.2 come
// from single precision. The second row begins with a zero byte, which is why its string is given
// a length.
TEST(pcl, upright_stream_is_the_header_the_position_and_one_framed_row_per_picture_row) {
  // At 150 dpi a dot is 4.8 decipoints: the top row of two lies 4.8 above 7200.
  EXPECT_EQ(printed(two_rows(), {"/HP", "/P"}), page_header(150) + esc("&a720.000000H") + esc("&a7195.200195V") +
                                                    esc("*b0M") + esc("*r1A") + esc("*b2W") + "\xf0\x0f" + esc("*b2W") +
                                                    std::string("\x00\xff", 2) + esc("*rB"));
}

// The bottom row comes first in each turned row, as bit 0x80. Columns 0 to 3 are inked only in the
// top row and give 0x40, columns 8 to 11 only in the bottom row and give 0x80.
TEST(pcl, turned_stream_has_one_row_per_column_and_a_form_feed_ejects) {
  std::string rows;
  // Taking exactly one byte from each literal keeps the zero columns, which would be empty strings
  // if read up to their terminator.
  for (const char* column : {"\x40", "\x40", "\x40", "\x40", "\0", "\0", "\0", "\0", "\x80", "\x80", "\x80", "\x80",
                             "\xc0", "\xc0", "\xc0", "\xc0"})
    rows += esc("*b1W") + std::string(column, 1);
  EXPECT_EQ(printed(two_rows(), {"/hp", "/FF"}), page_header(150) + esc("&a720.000000H") + esc("&a720.000000V") +
                                                     esc("*b0M") + esc("*r1A") + rows + esc("*rB") + "\x0c");
}

// /D outranks /H: given both, the stream is at 75 dpi and not 300.
TEST(pcl, resolution_follows_the_switches) {
  struct {
    std::vector<std::string> switches;
    int dpi;
  } cases[] = {{{"/HP"}, 150}, {{"/HP", "/H"}, 300}, {{"/HP", "/D"}, 75}, {{"/HP", "/H", "/D"}, 75}};
  for (const auto& c : cases) {
    std::string stream = printed(two_rows(), c.switches);
    EXPECT_EQ(stream.substr(0, page_header(c.dpi).size()), page_header(c.dpi)) << c.dpi;
  }
}

struct placement_case {
  const char* what;
  std::vector<std::string> switches;
  bool turned;
  int dpi;
};

void PrintTo(const placement_case& c, std::ostream* out) { *out << c.what; }

class pcl_placement : public testing::TestWithParam<placement_case> {};

// Turned, the 37 rows become 37 dots across and are padded to 40, five whole bytes; the padding
// must be white. Checking the ink outside the window catches stray rows that the comparison of the
// window alone would miss.
TEST_P(pcl_placement, the_page_holds_the_picture_at_the_offsets_and_nothing_else) {
  const placement_case& c = GetParam();
  pixels picture = test_support::pattern_pixels(48, 37, 21);
  std::vector<std::string> switches{"/HP"};
  switches.insert(switches.end(), c.switches.begin(), c.switches.end());
  auto page = decode_pcl(printed(picture, switches));
  // The header's ESC *v0n10 ends in a number with no closing letter, and the reader reports just
  // that. Comparing the whole list makes a further problem fail the test.
  EXPECT_EQ(page.problems, std::vector<std::string>{"an unfinished command ESC *v10"});
  EXPECT_EQ(page.dpi, c.dpi);
  pixels expected = c.turned ? padded_to_bytes(turned_clockwise(picture)) : picture;
  // One inch from the left edge; upright the bottom row is one inch above the
  // foot of an 11-inch page, turned the first line is one inch below its top.
  const int left = c.dpi, top = c.turned ? c.dpi : 10 * c.dpi - (expected.height - 1);
  EXPECT_EQ(test_support::difference(expected, page.window(left, top, expected.width, expected.height)), "");
  EXPECT_EQ(page.ink_outside(left, top, expected.width, expected.height), 0u);
}

// Each way up is tried at all three resolutions, because the offsets are sent in decipoints and
// land on a different dot at each.
INSTANTIATE_TEST_SUITE_P(cases, pcl_placement,
                         testing::Values(placement_case{"upright_150", {"/P"}, false, 150},
                                         placement_case{"turned_150", {}, true, 150},
                                         placement_case{"upright_300", {"/P", "/H"}, false, 300},
                                         placement_case{"turned_300", {"/H"}, true, 300},
                                         placement_case{"upright_75", {"/P", "/D"}, false, 75},
                                         placement_case{"turned_75", {"/D"}, true, 75}),
                         [](const testing::TestParamInfo<placement_case>& info) {
                           return std::string(info.param.what);
                         });

// The switches count in points: 36 are 360 decipoints, or 150 dots at 300 dpi. The 144 are
// measured up from the foot, so the bottom row is at 9 * 300 = 2700 and the top of the nine rows
// at 2692.
TEST(pcl, offsets_move_the_picture_in_decipoints) {
  pixels picture = test_support::pattern_pixels(24, 9, 4);
  auto page = decode_pcl(printed(picture, {"/HP", "/P", "/H", "/OX36", "/OY144"}));
  // Half an inch from the left, the bottom row two inches above the foot.
  const int top = 9 * 300 - (picture.height - 1);
  EXPECT_EQ(test_support::difference(picture, page.window(150, top, 24, 9)), "");
  EXPECT_EQ(page.ink_outside(150, top, 24, 9), 0u);
}

// These streams are expected to start at the page origin and to give no problems at all, so the
// unfinished command allowed above comes from the printed stream and not from the reader. A width
// of 45 also tests a row whose last byte is partly used.
TEST(pcl, the_reader_rebuilds_pbmtolj_pictures) {
  test_support::scratch_folder folder;
  pixels picture = test_support::pattern_pixels(45, 19, 8);
  test_support::write_file(folder / "in.pbm", pbm_bytes(picture));
  for (const char* dpi : {"75", "150", "300"}) {
    auto result = test_support::run("/usr/bin/pbmtolj", {"-resolution", dpi, folder / "in.pbm"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    auto page = decode_pcl(result.out);
    EXPECT_EQ(page.problems, std::vector<std::string>{});
    EXPECT_EQ(page.dpi, std::stoi(dpi));
    EXPECT_EQ(test_support::difference(picture, page.window(0, 0, 45, 19)), "") << dpi;
    EXPECT_EQ(page.ink_outside(0, 0, 45, 19), 0u);
  }
}

}  // namespace
