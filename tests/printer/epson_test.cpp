// The Epson 9-pin and 24-pin streams: their exact set-up and line framing,
// and the dots they put on paper, rebuilt by a small ESC/P reader that is
// itself checked on netpbm's pbmtoepson.
#include <gtest/gtest.h>

#include "printer_runs.h"
#include "stream_decoders.h"

namespace {

using namespace printer_runs;
using stream_decoders::decode_escp;
using test_support::pixels;

// Appends value by value, so a zero byte is kept; a string built from a plain literal would stop
// at the first one. Values above 0x7F are narrowed to char here and need no casts in the tests.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

// An 8 x rows picture whose rows hold the given bytes, top row first.
pixels byte_column(std::initializer_list<int> rows) {
  pixels p = test_support::blank_pixels(8, int(rows.size()));
  int r = 0;
  for (int value : rows) {
    // The leftmost pixel is bit 0x80, so the value 0x1A inks pixels 3, 4 and 6 of its row.
    for (int x = 0; x < 8; ++x) p.rows[std::size_t(r)][std::size_t(x)] = value & (0x80 >> x);
    ++r;
  }
  return p;
}

// ESC A 8 sets the line spacing and ESC O cancels the skip over the perforation. Tests that look
// into a stream at offset 5 rely on this length; /I puts two more bytes, ESC 2, between the two
// commands.
const std::string set_up = bytes({0x1B, 0x41, 8, 0x1B, 0x4F});
// Stands before each graphics line unless /S0 takes it away.
const std::string margin(6, ' ');

// The picture's rows are F0 0F and 00 FF. Columns 0 to 3 have only the top dot (0x80), 4 to 7
// none, 8 to 11 only the second (0x40) and 12 to 15 both (0xC0). The count 16, 0 is low byte
// first.
TEST(epson, upright_9_pin_stream_is_the_set_up_then_one_line_of_column_bytes_per_8_rows) {
  // Column bytes: the top row in the most significant bit.
  EXPECT_EQ(printed(two_rows(), {"/P"}),
            set_up + margin + bytes({0x1B, 0x4C, 16,   0,    0x80, 0x80, 0x80, 0x80, 0,    0,    0,
                                     0,    0x40, 0x40, 0x40, 0x40, 0xC0, 0xC0, 0xC0, 0xC0, 0x0D, 0x0A}));
}

// Each byte column of the picture becomes one line. The left column holds F0 above 00, so the line
// reads 00 F0, and at normal density each byte is sent twice: 00 00 F0 F0, a count of 4.
TEST(epson, turned_9_pin_stream_prints_each_byte_column_from_the_bottom_row_up) {
  EXPECT_EQ(printed(two_rows(), {}), set_up + margin +
                                         bytes({0x1B, 0x2A, 1, 4, 0, 0x00, 0x00, 0xF0, 0xF0, 0x0D, 0x0A}) + margin +
                                         bytes({0x1B, 0x2A, 1, 4, 0, 0xFF, 0xFF, 0x0F, 0x0F, 0x0D, 0x0A}));
  // Low density sends each byte once and uses mode 0 in place of 1, so the count falls from 4 to
  // 2.
  EXPECT_EQ(printed(two_rows(), {"/D", "/S0"}), set_up + bytes({0x1B, 0x2A, 0, 2, 0, 0x00, 0xF0, 0x0D, 0x0A}) +
                                                    bytes({0x1B, 0x2A, 0, 2, 0, 0xFF, 0x0F, 0x0D, 0x0A}));
}

// The number after /L goes unchanged into ESC A, zero included, and may follow a space. ESC 2 must
// come after ESC A, because on an IBM printer it is what puts the spacing into effect.
TEST(epson, set_up_takes_the_line_spacing_and_the_ibm_variant) {
  EXPECT_EQ(printed(two_rows(), {"/I", "/L12"}).substr(0, 7), bytes({0x1B, 0x41, 12, 0x1B, 0x32, 0x1B, 0x4F}));
  EXPECT_EQ(printed(two_rows(), {"/H", "/i"}).substr(0, 7), bytes({0x1B, 0x41, 8, 0x1B, 0x32, 0x1B, 0x4F}));
  EXPECT_EQ(printed(two_rows(), {"/l 0"}).substr(0, 5), bytes({0x1B, 0x41, 0, 0x1B, 0x4F}));
}

// Byte 0x1A is the DOS end-of-file mark. The replacement clears bit 0x10, so one dot of the column
// is lost while the number of bytes, and with it the count in the command, stays right.
TEST(epson, a_column_byte_1A_is_printed_as_0A) {
  // Turned at low density the line is the picture's bytes from the bottom up.
  EXPECT_EQ(printed(byte_column({0x1A, 0x1B}), {"/D", "/S0"}),
            set_up + bytes({0x1B, 0x2A, 0, 2, 0, 0x1B, 0x0A, 0x0D, 0x0A}));
  // Upright a column 00011010 read from the top.
  EXPECT_EQ(printed(byte_column({0, 0, 0, 0x80, 0x80, 0, 0x80, 0}), {"/P", "/S0"}),
            set_up + bytes({0x1B, 0x4C, 8, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0x0A}));
  // With 24 pins a column takes three bytes, the top one first. The eight rows fill only that top
  // byte, hence 0A 00 00; the replacement works on single bytes, not on whole columns.
  std::string hires = printed(byte_column({0, 0, 0, 0x80, 0x80, 0, 0x80, 0}), {"/P", "/S0", "/H"});
  EXPECT_EQ(hires.substr(5, 8), bytes({0x1B, 0x2A, 40, 8, 0, 0x0A, 0, 0}));
}

// The blank rows on top become zeros at the end of the turned line. The values keep their places 0
// to 255 while the line grows from 256 to 263 bytes, which also takes the count past one byte: 259
// is sent as 3, 1.
TEST(epson, of_every_byte_value_only_1A_changes_wherever_it_stands_in_a_line) {
  for (int shift = 0; shift < 8; ++shift) {
    // Rows 255, 254, ... 0 from the top, after `shift` blank rows: turned at low
    // density the line holds 0, 1, ... 255 and then the blank bytes.
    pixels p = test_support::blank_pixels(8, 256 + shift);
    for (int r = 0; r < 256; ++r)
      for (int x = 0; x < 8; ++x) p.rows[std::size_t(shift + r)][std::size_t(x)] = (255 - r) & (0x80 >> x);
    std::string line;
    for (int value = 0; value < 256; ++value) line += char(value == 0x1A ? 0x0A : value);
    line += std::string(std::size_t(shift), '\0');
    const int n = 256 + shift;
    EXPECT_EQ(printed(p, {"/D", "/S0"}), set_up + bytes({0x1B, 0x2A, 0, n % 256, n / 256}) + line + "\r\n") << shift;
  }
}

// Without the line feed the head returns to the left edge but the program does not advance the
// paper. Note that /Ff belongs to these switches, while /FF asks for a form feed at the end.
TEST(epson, line_feed_0_ends_every_line_with_a_carriage_return_alone) {
  for (const char* off : {"/F0", "/Ff", "/f"}) {
    std::string stream = printed(two_rows(), {off, "/S0", "/D"});
    EXPECT_EQ(stream,
              set_up + bytes({0x1B, 0x2A, 0, 2, 0, 0x00, 0xF0, 0x0D}) + bytes({0x1B, 0x2A, 0, 2, 0, 0xFF, 0x0F, 0x0D}))
        << off;
  }
  std::string hires = printed(two_rows(), {"/F0", "/H", "/P"});
  EXPECT_EQ(hires.back(), '\x0D');
}

// 100 rows need five bands of 24. The first four hold 96 rows, so the last four rows lie in the
// top byte of each column of the fifth band, and its other two bytes must be zero.
TEST(epson, a_24_pin_picture_of_100_rows_ends_with_a_band_of_one_line_and_two_blank_lines) {
  pixels picture = test_support::pattern_pixels(16, 100, 9);
  std::string stream = printed(picture, {"/H", "/P", "/S0", "/FF"});
  const std::string band_start = bytes({0x1B, 0x2A, 40, 16, 0});
  // Five bytes of command, three bytes for each of 16 columns and CR LF make 55. Five such bands,
  // the set-up and one form feed give a stream of 281 bytes.
  const std::size_t band_bytes = band_start.size() + 3 * 16 + 2;
  ASSERT_EQ(stream.size(), set_up.size() + 5 * band_bytes + 1);
  for (int band = 0; band < 5; ++band) {
    std::string b = stream.substr(set_up.size() + std::size_t(band) * band_bytes, band_bytes);
    EXPECT_EQ(b.substr(0, band_start.size()), band_start) << band;
    EXPECT_EQ(b.substr(b.size() - 2), "\r\n") << band;
  }
  std::string fifth = stream.substr(set_up.size() + 4 * band_bytes + band_start.size(), 48);
  for (int j = 0; j < 16; ++j) {
    EXPECT_EQ(fifth[std::size_t(3 * j + 1)], 0) << j;
    EXPECT_EQ(fifth[std::size_t(3 * j + 2)], 0) << j;
  }
  EXPECT_EQ(stream.back(), '\x0C');
  // /D changes the 24-pin mode from 40 to 39 for an upright picture too.
  EXPECT_EQ(printed(picture, {"/H", "/D", "/P", "/S0"}).substr(5, 3), bytes({0x1B, 0x2A, 39}));
}

struct dots_case {
  const char* what;
  std::vector<std::string> switches;
  // Tells the reader how tall a column is: one byte for 9-pin streams, three for 24-pin ones.
  int pins;
  bool ibm;
  bool turned;
  int widen;  // dots per pixel across
  // Either the letter 'L' for ESC L or the number that follows ESC *.
  int mode;   // of the bit-image commands
};

void PrintTo(const dots_case& c, std::ostream* out) { *out << c.what; }

class epson_dots : public testing::TestWithParam<dots_case> {};

// A height of 53 is no multiple of 8 or 24, so upright pictures end in a partly filled band;
// ink_outside shows that its spare rows stay blank. The 6-space margin is checked by itself and
// does not shift the window, which starts at 0, 0.
TEST_P(epson_dots, the_paper_holds_the_picture_band_under_band) {
  const dots_case& c = GetParam();
  pixels picture = test_support::pattern_pixels(40, 53, 17);
  auto page = decode_escp(printed(picture, c.switches), c.pins, c.ibm);
  EXPECT_EQ(page.problems, std::vector<std::string>{});
  // The order matters: the picture is turned first, since widening goes across the paper, and
  // bytes are replaced last, on the columns as they are sent.
  pixels expected = with_1a_as_0a(widened(c.turned ? turned_clockwise(picture) : picture, c.widen));
  EXPECT_EQ(test_support::difference(expected, page.window(0, 0, expected.width, expected.height)), "");
  EXPECT_EQ(page.ink_outside(0, 0, expected.width, expected.height), 0u);
  // Without this check an empty list would let the loop below pass with nothing compared.
  ASSERT_FALSE(page.graphics_modes.empty());
  for (int mode : page.graphics_modes) EXPECT_EQ(mode, c.mode);
  for (int spaces : page.margins) EXPECT_EQ(spaces, 6);
}

// The turned cases at normal density send each dot twice across, so widen is 2 there. With /D it
// is 1 and the mode is the lower one.
INSTANTIATE_TEST_SUITE_P(cases, epson_dots,
                         testing::Values(dots_case{"upright_9_pin", {"/P"}, 9, false, false, 1, 'L'},
                                         dots_case{"turned_9_pin", {}, 9, false, true, 2, 1},
                                         dots_case{"turned_9_pin_low_density", {"/D"}, 9, false, true, 1, 0},
                                         dots_case{"upright_9_pin_ibm", {"/P", "/I"}, 9, true, false, 1, 'L'},
                                         dots_case{"upright_24_pin", {"/P", "/H"}, 24, false, false, 1, 40},
                                         dots_case{"turned_24_pin", {"/H"}, 24, false, true, 2, 40},
                                         dots_case{"turned_24_pin_low_density", {"/H", "/D"}, 24, false, true, 1, 39},
                                         dots_case{"turned_24_pin_ibm", {"/H", "/I"}, 24, true, true, 2, 40}),
                         [](const testing::TestParamInfo<dots_case>& info) { return std::string(info.param.what); });

TEST(epson, an_ibm_stream_read_by_an_epson_printer_spaces_its_lines_otherwise) {
  // ESC 2 means 1/6 inch to an Epson printer: the check that the reader tells the two apart.
  pixels picture = test_support::pattern_pixels(16, 20, 5);
  // Twenty rows make three lines. A picture of a single line would look the same under either
  // spacing, so the test needs more than 8 rows.
  auto page = decode_escp(printed(picture, {"/P", "/I"}), 9, false);
  EXPECT_NE(test_support::difference(padded_rows(picture, 8), page.window(0, 0, 16, 24)), "");
}

// Here the picture is expected unchanged, without with_1a_as_0a: that replacement belongs to the
// printing program, and the reader must not make it itself.
TEST(epson, the_reader_rebuilds_pbmtoepson_pictures) {
  test_support::scratch_folder folder;
  pixels picture = test_support::pattern_pixels(37, 21, 6);
  test_support::write_file(folder / "in.pbm", pbm_bytes(picture));
  for (const char* dpi : {"60", "72", "120"}) {
    auto result = test_support::run("/usr/bin/pbmtoepson", {"-dpi", dpi, folder / "in.pbm"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    auto page = decode_escp(result.out, 9, false);
    EXPECT_EQ(page.problems, std::vector<std::string>{});
    EXPECT_EQ(page.form_feeds, 1);
    EXPECT_EQ(test_support::difference(picture, page.window(0, 0, 37, 21)), "") << dpi;
    EXPECT_EQ(page.ink_outside(0, 0, 37, 21), 0u);
  }
}

// Column 0 is 80 00 01, dots 0 and 23; column 1 is 00 FF 00, dots 8 to 15. The line feed moves
// down 24 dots, so the 80 in the third byte of the next band is dot 24 + 16 = 40.
TEST(epson, the_reader_stacks_24_dot_columns_top_byte_first) {
  // Made by hand: a 24-pin band of two columns, then a band of one column.
  std::string stream = bytes({0x1B, 0x41, 8,    0x1B, 0x2A, 40,   2,  0, 0x80, 0x00, 0x01, 0x00,
                              0xFF, 0x00, 0x0D, 0x0A, 0x1B, 0x2A, 40, 1, 0,    0x00, 0x00, 0x80});
  auto page = decode_escp(stream, 24, false);
  std::set<std::pair<int, int>> expected{{0, 0}, {0, 23}, {0, 40}};
  for (int y = 8; y < 16; ++y) expected.insert({1, y});
  EXPECT_EQ(page.ink, expected);
}

// Turned, the 32768 rows become dots across and are doubled to 65536, one more than a two-byte
// count can hold. With /D they are not doubled and fit. The refusal must come without leaving an
// output or a temporary file behind.
TEST(epson, a_line_too_long_for_a_graphics_command_is_refused) {
  test_support::scratch_folder folder;
  put_picture(folder, "tall.msp", test_support::blank_pixels(8, 32768));
  auto result = run_hardpic({"tall.msp", "out.prn"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("a line of 65536 dots is more than the 65535"), std::string::npos) << result.err;
  EXPECT_FALSE(test_support::file_exists(folder / "out.prn"));
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"tall.msp"});
  EXPECT_EQ(run_hardpic({"tall.msp", "out.prn", "/D"}, folder.path()).exit_status, 0);
}

}  // namespace
