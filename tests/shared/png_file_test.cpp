/*
 * Drives the PNG reader and writer through real files in a scratch folder and compares what comes
 * back with pixel tables, raw bytes or error texts. Most inputs are built in memory as a
 * description of a PNG, turned into bytes, written out and then opened, so a test can spoil one
 * detail at a time. Failures are told by a return value of 0 and by the last message caught, which
 * is why loops over bad input empty the caught list before each case. Rows are numbered from the
 * bottom in calls on pictures, while pixel tables and PNG data start at the top, so the tests
 * convert between the two.
 */
#include "shared/png_file.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/picture_file.h"
#include "shared/picture_writer.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

using test_support::pixels;
using test_support::png_parts;
using test_support::read_file;
using test_support::write_file;

class png_file_test : public testing::Test {
 protected:
  test_support::captured_errors captured;
  test_support::scratch_folder folder;

  // The picture in a file of that name, read whole through png_file.
  pixels read_whole(const std::string& name) {
    // Gives an empty table when the picture cannot be opened or peeked, so a caller must check the
    // height before it looks at a row.
    png_file picture;
    if (!picture.open(folder / name)) return {};
    sprite whole;
    // Both corners are inside the rectangle, hence the minus ones. peek() refuses widths that are
    // not a multiple of 8, so this helper suits only pictures of such widths.
    if (!picture.peek(whole, 0, 0, picture.width() - 1, picture.height() - 1)) return {};
    return ink_of(whole);
  }

  // In a sprite a set bit is ink, the opposite of the 1-bit grey PNG, and the leftmost pixel is
  // the high bit: pixel 10 is bit 0x20 of byte 1.
  static pixels ink_of(const sprite& s) {
    pixels p = test_support::blank_pixels(s.width(), s.height());
    for (int r = 0; r < s.height(); ++r)
      for (int x = 0; x < s.width(); ++x) p.rows[std::size_t(r)][std::size_t(x)] = s.row(r)[x / 8] & (0x80 >> (x % 8));
    return p;
  }

  // The inverse of ink_of. It only sets bits and so relies on a new sprite being blank; the sprite
  // takes its height before its width.
  static sprite sprite_of(const pixels& p) {
    sprite s(p.height, p.width);
    for (int r = 0; r < p.height; ++r)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, r)) s.row(r)[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    return s;
  }
};

// The rows of a 1-bit grey PNG are the bytes of the MSP file's rows: a set bit is white paper.
TEST_F(png_file_test, a_written_picture_holds_the_rows_of_the_msp_file) {
  const pixels p = test_support::pattern_pixels(40, 7, 3);
  ASSERT_EQ(write_png(folder / "p.png", sprite_of(p)), 1) << captured.last();
  const std::string bytes = read_file(folder / "p.png");
  // The signature takes 8 bytes and the IHDR chunk 25: 4 of length, 4 of type, 13 of data and 4 of
  // CRC.
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The explicit 21 (4 + 4 + 13) is needed because the literal has zero bytes in it, which would
  // otherwise end the string. 0x28 is the width of 40.
  EXPECT_EQ(bytes.substr(8, 8 + 13), std::string("\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x07\x01\0\0\0\0", 21))
      << "40 x 7, 1 bit, grey, not interlaced";
  EXPECT_EQ(read_whole("p.png"), p);
  png_file picture;
  ASSERT_EQ(picture.open(folder / "p.png"), 1);
  const std::string msp = test_support::msp_bytes(p);
  std::string rows(7 * 5, '\0');
  // Asks for 7 rows from row 6, the top one, downwards, and for 5 bytes of each from byte 0. The
  // callback says where the row k places below the first is to go, so the rows land in file order.
  ASSERT_EQ(picture.read_rows(6, 7, 0, 5, [&](int k) { return reinterpret_cast<std::uint8_t*>(&rows[5 * k]); }), 1);
  // An MSP file has a 32-byte header, and its rows follow from the top down, which makes the two
  // directly comparable.
  EXPECT_EQ(rows, msp.substr(32));
}

// What stemma's bitmap writer keeps in its work file goes to PNG a band at a time, as it is.
TEST_F(png_file_test, an_msp_file_is_written_as_png_row_for_row) {
  const pixels p = test_support::pattern_pixels(64, 300, 4);
  write_file(folder / "work.msp", test_support::msp_bytes(p));
  msp_file work;
  ASSERT_EQ(work.open(folder / "work.msp"), 1);
  // The source here is an open file and not a sprite in memory; reading the result back would show
  // a row lost, repeated or inverted on the way.
  ASSERT_EQ(write_png(folder / "p.png", work), 1) << captured.last();
  EXPECT_EQ(read_whole("p.png"), p);
}

// Rows above those read last are read again from the top; parts of rows
// and bands in any order give what the whole gives.
TEST_F(png_file_test, rectangles_in_any_order_are_the_pictures_own) {
  const pixels p = test_support::pattern_pixels(48, 30, 5);
  write_file(folder / "p.png", test_support::png_bytes(p));
  png_file picture;
  ASSERT_EQ(picture.open(folder / "p.png"), 1);
  // The order matters. After the whole picture has been read to its bottom row, the second
  // rectangle needs the top ten rows again, the third jumps down to the last four, and the fourth
  // goes back up to row 25. The x bounds lie on byte edges, as peek() requires.
  const struct {
    int x1, y1, x2, y2;
  } rectangles[] = {{0, 0, 47, 29}, {8, 20, 23, 29}, {16, 0, 47, 3}, {0, 25, 7, 25}, {40, 10, 47, 12}, {0, 0, 47, 29}};
  for (const auto& r : rectangles) {
    sprite part;
    ASSERT_EQ(picture.peek(part, r.x1, r.y1, r.x2, r.y2), 1) << captured.last();
    pixels expected = test_support::blank_pixels(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    // Turns rows counted from the bottom into rows of the table. For y1 = 0 and y2 = 3 in a
    // picture 30 high, the first row is 30 - 1 - 3 = 26 and the last is 29.
    for (int row = 0; row < expected.height; ++row)
      for (int x = 0; x < expected.width; ++x)
        expected.rows[std::size_t(row)][std::size_t(x)] = p.at(r.x1 + x, p.height - 1 - r.y2 + row);
    EXPECT_EQ(test_support::difference(expected, ink_of(part)), "")
        << r.x1 << " " << r.y1 << " " << r.x2 << " " << r.y2;
  }
  sprite one(1, 8);
  EXPECT_EQ(picture.poke(one, 0, 0), 0);
  EXPECT_EQ(captured.last(), "Can't poke a PNG picture");
}

// Grey at or above half of white is paper, below it ink, at every depth;
// a palette of greys is taken by its greys.
TEST_F(png_file_test, greys_and_palettes_of_greys_are_cut_at_half) {
  // A row holds as many bytes as the bit depth, since it has 8 pixels. The 2-bit row 0x1B 0x66 is
  // the greys 0 1 2 3 1 2 1 2, of which 0 and 1 are below half and so ink. Lengths are given
  // because of the zero bytes.
  const struct {
    const char* what;
    int colour_type, bit_depth;
    std::string row;  // 8 pixels
    std::string palette;
  } cases[] = {
      {"8-bit grey", 0, 8, std::string("\x00\x7F\x80\xFF\x40\xC0\x7F\x80", 8), ""},
      {"4-bit grey", 0, 4, std::string("\x07\x8F\x08\x78", 4), ""},
      {"2-bit grey", 0, 2, std::string("\x1B\x66", 2), ""},
      {"16-bit grey", 0, 16, std::string("\x00\x00\x7F\xFF\x80\x00\xFF\xFF\x40\x00\xC0\x00\x7F\xFF\x80\x00", 16), ""},
      {"8-bit palette", 3, 8, std::string("\x00\x01\x02\x03\x00\x03\x01\x02", 8),
       std::string("\x00\x00\x00\x7F\x7F\x7F\x80\x80\x80\xFF\xFF\xFF", 12)},
      {"1-bit palette", 3, 1, std::string("\x35", 1), std::string("\xFF\xFF\xFF\x00\x00\x00", 6)},
  };
  // Ink for each 8-pixel row above: 0x00 and 0x7F are ink, 0x80 and 0xFF paper.
  const std::vector<bool> ink = {true, true, false, false, true, false, true, false};
  for (const auto& c : cases) {
    png_parts parts;
    parts.width = 8, parts.height = 1, parts.colour_type = c.colour_type, parts.bit_depth = c.bit_depth;
    parts.rows = {c.row};
    parts.palette = c.palette;
    write_file(folder / "g.png", test_support::png_bytes(parts));
    const pixels read = read_whole("g.png");
    // Has to stop the test, as a failed read gives a table without rows and the next check looks
    // at row 0.
    ASSERT_EQ(read.height, 1) << c.what << ": " << captured.last();
    std::vector<bool> expected = ink;
    // Its palette puts white at index 0 and black at index 1, so set bits are ink: 0x35 is
    // 00110101. An answer taken from the indexes instead of their greys would come out inverted.
    if (std::string(c.what) == "1-bit palette") expected = {false, false, true, true, false, true, false, true};
    EXPECT_EQ(read.rows[0], expected) << c.what;
  }
}

// 1-bit picture files of the same pixels, as stemma would write them.
TEST_F(png_file_test, pixels_past_the_last_whole_byte_are_white_and_widths_of_bytes_are_read) {
  // Twelve pixels are one whole byte and four pixels more, stored in two bytes a row.
  png_parts parts;
  parts.width = 12, parts.height = 2;
  parts.rows = {std::string("\x0F\x00", 2), std::string("\xF0\xF0", 2)};
  write_file(folder / "odd.png", test_support::png_bytes(parts));
  png_file picture;
  ASSERT_EQ(picture.open(folder / "odd.png"), 1);
  EXPECT_EQ(picture.width(), 12);
  std::uint8_t rows[2] = {};
  // One byte of each row is asked for, which is within the width; row 1 is the top row, so rows[0]
  // gets the first row of the file.
  ASSERT_EQ(picture.read_rows(1, 2, 0, 1, [&](int k) { return &rows[k]; }), 1);
  EXPECT_EQ(rows[0], 0x0F);
  EXPECT_EQ(rows[1], 0xF0);
  sprite whole;
  // The same picture cannot be peeked whole, because 12 is not a multiple of 8, though read_rows()
  // serves its whole bytes.
  EXPECT_EQ(picture.peek(whole, 0, 0, 11, 1), 0);
  EXPECT_EQ(captured.last(), "Width not divisible by 8 in peek()");
}

// One way to spoil a picture, with the text expected after the file's path; the path differs from
// run to run and is put in front when compared.
struct bad_png {
  const char* what;
  png_parts parts;
  std::string message;  // after the file's name
};

// Rows are width / 8 bytes, so a width that is not a multiple of 8 would get rows too short for
// it.
png_parts grey_rows(std::uint32_t width, std::uint32_t height) {
  png_parts parts;
  parts.width = width, parts.height = height;
  parts.rows.assign(height, std::string(width / 8, '\x5A'));
  return parts;
}

// Works on a copy and hands it back, so a case can be written as one expression. The change is a
// plain function pointer: lambdas passed here cannot capture anything.
png_parts changed(png_parts parts, void (*change)(png_parts&)) {
  change(parts);
  return parts;
}

// Bad pictures are refused with a message each, when they are opened or
// when their rows are read.
TEST_F(png_file_test, bad_pictures_are_refused_each_with_its_message) {
  const std::string colour = " is a colour PNG picture: only black and white and greyscale pictures can be read\n";
  const std::string transparent =
      " is a PNG picture with transparency: only pictures without it (no alpha channel, no transparent colour) can "
      "be read\n";
  const std::string short_8x4 =
      " is cut short: the file ends before the end of its PNG picture (8 pixels wide by 4 pixels high)\n";
  // Cuts are counted in bytes from the start of the file. 8 + 25 + 12 passes the signature and
  // IHDR and ends 4 bytes into IDAT's data, after its length and type. Taking 12 from the full
  // size drops exactly the IEND chunk, which has no data. A cut at 20 falls 4 bytes into IHDR's
  // data.
  const bad_png cases[] = {
      {"interlaced", changed(grey_rows(8, 4), [](png_parts& p) { p.interlace = 1; }),
       " is an interlaced PNG picture: only pictures stored row by row, not interlaced, can be read\n"},
      {"colour", changed(grey_rows(8, 4), [](png_parts& p) { p.colour_type = 2, p.bit_depth = 8; }), colour},
      {"16-bit colour", changed(grey_rows(8, 4), [](png_parts& p) { p.colour_type = 2, p.bit_depth = 16; }), colour},
      {"colour and alpha", changed(grey_rows(8, 4), [](png_parts& p) { p.colour_type = 6, p.bit_depth = 8; }), colour},
      {"palette of colours",
       changed(grey_rows(8, 4), [](png_parts& p) { p.colour_type = 3, p.palette = std::string("\0\0\0\xFF\0\0", 6); }),
       colour},
      {"grey and alpha", changed(grey_rows(8, 4), [](png_parts& p) { p.colour_type = 4, p.bit_depth = 8; }),
       transparent},
      {"a transparent grey", changed(grey_rows(8, 4), [](png_parts& p) { p.transparency = std::string("\0\1", 2); }),
       transparent},
      {"palette with transparency",
       changed(grey_rows(8, 4),
               [](png_parts& p) {
                 // A palette of black and white alone would be accepted, so the transparency is
                 // what must cause the refusal.
                 p.colour_type = 3, p.palette = std::string("\0\0\0\xFF\xFF\xFF", 6),
                 p.transparency = std::string("\0", 1);
               }),
       transparent},
      {"0 x 0", grey_rows(0, 0),
       " is a damaged PNG picture: Invalid IHDR data (Image width is zero in IHDR; Image height is zero in IHDR)\n"},
      {"100 000 x 100 000 over a few bytes",
       changed(grey_rows(8, 1), [](png_parts& p) { p.width = p.height = 100000; }),
       " is a PNG picture of 100000 x 100000 pixels: pictures of at most 65535 x 65535 pixels can be read\n"},
      {"wider than libpng's own limit", changed(grey_rows(8, 1), [](png_parts& p) { p.width = 2000000; }),
       " is a PNG picture of 2000000 x 1 pixels: pictures of at most 65535 x 65535 pixels can be read\n"},
      {"65 535 x 65 535 over a few bytes", changed(grey_rows(8, 1), [](png_parts& p) { p.width = p.height = 65535; }),
       " is a damaged PNG picture: Not enough image data\n"},
      {"cut in the rows", changed(grey_rows(8, 4), [](png_parts& p) { p.cut_at = 8 + 25 + 12; }), short_8x4},
      {"cut before its end",
       changed(grey_rows(8, 4), [](png_parts& p) { p.cut_at = test_support::png_bytes(grey_rows(8, 4)).size() - 12; }),
       short_8x4},
      {"cut in its header", changed(grey_rows(8, 4), [](png_parts& p) { p.cut_at = 20; }),
       " is cut short: the file ends within the PNG picture's header\n"},
      {"the signature alone", changed(grey_rows(8, 4), [](png_parts& p) { p.cut_at = 8; }),
       " is cut short: the file ends within the PNG picture's header\n"},
  };
  for (const bad_png& c : cases) {
    write_file(folder / "bad.png", test_support::png_bytes(c.parts));
    captured.list.clear();
    png_file picture;
    const int opened = picture.open(folder / "bad.png");
    // A picture may be refused at either step, and check_whole() is not called on one that did not
    // open.
    const int whole = opened && picture.check_whole();
    EXPECT_EQ(whole, 0) << c.what;
    EXPECT_EQ(errors.code(), 1) << c.what;
    EXPECT_EQ(captured.last(), folder / "bad.png" + c.message) << c.what;
  }
}

TEST_F(png_file_test, damaged_data_is_refused_with_what_libpng_found) {
  const std::string good = test_support::png_bytes(grey_rows(8, 4));
  // Where IDAT's data starts: after the signature, the IHDR chunk, and IDAT's own length and type,
  // at byte 41.
  const std::size_t idat_data = 8 + 25 + 8;
  std::string bad_crc = good;
  // Ahead of the closing 12 bytes of IEND stands IDAT's CRC; flipping one bit of it leaves the
  // data as it was, so the checksum alone is wrong.
  bad_crc[good.size() - 12 - 1] ^= 0x10;  // the last byte of IDAT's CRC
  // Leaves out IEND (12 bytes) and IDAT's CRC (4), which gives the bare zlib data.
  std::string data = good.substr(idat_data, good.size() - 12 - 4 - idat_data);
  // The first two bytes of a zlib stream, read as one big-endian number, must be a multiple of 31.
  // The chunk is then built anew with a CRC that fits, so that zlib finds the damage and not the
  // CRC check.
  data[0] = '\x77';  // not a zlib stream
  const std::string bad_data =
      good.substr(0, 8 + 25) + test_support::png_chunk("IDAT", data) + test_support::png_chunk("IEND", "");
  const struct {
    const char* what;
    std::string bytes, message;
  } cases[] = {
      {"a wrong CRC", bad_crc, " is a damaged PNG picture: IDAT: CRC error\n"},
      {"no zlib stream", bad_data, " is a damaged PNG picture: IDAT: incorrect header check\n"},
  };
  for (const auto& c : cases) {
    write_file(folder / "bad.png", c.bytes);
    captured.list.clear();
    png_file picture;
    EXPECT_EQ(picture.open(folder / "bad.png") && picture.check_whole(), 0) << c.what;
    EXPECT_EQ(captured.last(), folder / "bad.png" + c.message) << c.what;
  }
}

// A picture that promises 65535 x 65535 pixels (512 MiB) in a few bytes is
// found cut short with far less memory than that: the rows take memory only
// as the file gives them.
TEST_F(png_file_test, memory_for_rows_is_taken_only_as_the_file_gives_them) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#endif
  png_parts parts = grey_rows(65528, 3);
  // Set after the rows were made, so the header promises 65535 rows while the data holds 3. At
  // 8191 bytes a row the promise comes to nearly 512 MiB.
  parts.height = 65535;
  write_file(folder / "huge.png", test_support::png_bytes(parts));
  png_file picture;
  ASSERT_EQ(picture.open(folder / "huge.png"), 1);
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &old_limit), 0);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered: a process may raise that again up to its hard limit without
  // privileges. Opening comes before this, so the limit bears on reading the rows.
  small.rlim_cur = 256u << 20;  // far more than the test needs, half the picture
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &small), 0);
  sprite whole;
  // The result is kept and checked after the old limit is back, so that neither the reports of
  // failed checks nor later tests run short of memory.
  const int read = picture.peek(whole, 0, 0, 65527, 65534);
  ::setrlimit(RLIMIT_AS, &old_limit);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(captured.last(), folder / "huge.png" + " is a damaged PNG picture: Not enough image data\n");
  // A failed peek() must leave the caller's sprite empty, not sized for rows that never came.
  EXPECT_EQ(whole.height(), 0);
}

TEST_F(png_file_test, a_picture_is_told_by_its_first_bytes_not_its_name) {
  // The same pixels go into both files under swapped names, so choosing the reader by name would
  // fail for both.
  const pixels p = test_support::pattern_pixels(16, 3, 6);
  write_file(folder / "png.msp", test_support::png_bytes(p));
  write_file(folder / "msp.png", test_support::msp_bytes(p));
  for (const char* name : {"png.msp", "msp.png"}) {
    std::unique_ptr<picture_file> picture = open_picture(folder / name);
    ASSERT_TRUE(picture) << name << ": " << captured.last();
    // as_msp_file() gives null for a PNG picture, which shows which kind of reader was chosen.
    EXPECT_EQ(picture->as_msp_file() != nullptr, std::string(name) == "msp.png") << name;
    sprite whole;
    ASSERT_EQ(picture->peek(whole, 0, 0, 15, 2), 1) << name;
    EXPECT_EQ(ink_of(whole), p) << name;
  }
  EXPECT_FALSE(open_picture(folder / "none.png"));
  EXPECT_EQ(captured.last(), "Could not open " + folder / "none.png");
}

// The last ending decides: a.png.msp is not PNG, and a folder's own ending does not count. The dot
// is required, though nothing need stand before it. The empty name and "png" are shorter than the
// ending itself.
TEST(png_names, a_name_ending_in_png_in_any_case_names_a_png_picture) {
  for (const char* name : {"a.png", "A.PNG", "dir.msp/b.Png", ".png"})
    EXPECT_TRUE(picture_format_named(name) == picture_format::png) << name;
  for (const char* name : {"a.msp", "a.png.msp", "png", "a.pn", "a_png", ""})
    EXPECT_FALSE(picture_format_named(name) == picture_format::png) << name;
}

TEST_F(png_file_test, rows_are_written_in_order_and_a_picture_must_have_them_all) {
  png_writer out;
  // Height comes before width: 3 rows of 16 pixels, so 2 bytes a row.
  ASSERT_EQ(out.create(3, 16, folder / "p.png"), 1);
  const std::uint8_t row[2] = {0xFF, 0x00};
  const auto from = [&](int) { return row; };
  // Row 2, the top one, must be the first written, as the file is filled from the top down; row 1
  // is refused and does not count as written.
  EXPECT_EQ(out.write_rows(1, 1, from), 0);
  EXPECT_EQ(captured.last(), "Rows out of order in png_writer::write_rows()");
  // Writes rows 2 and 1, which leaves row 0.
  EXPECT_EQ(out.write_rows(2, 2, from), 1);
  // Finishing too early fails but does not close the writer for good: the missing row can still be
  // added and the next finish() succeeds.
  EXPECT_EQ(out.finish(), 0);
  EXPECT_EQ(captured.last(), "The PNG picture " + folder / "p.png" + " is not finished: 2 of its 3 rows are written\n");
  EXPECT_EQ(out.write_rows(0, 1, from), 1);
  EXPECT_EQ(out.finish(), 1);
  png_writer none;
  EXPECT_EQ(none.create(0, 8, folder / "none.png"), 0);
  EXPECT_EQ(captured.last(),
            "A picture of 8 x 0 pixels cannot be a PNG picture here (at least 1 x 1, at most 65535 x 65535)\n");
}

}  // namespace
