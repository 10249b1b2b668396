/*
 * Checks picture files byte by byte: creating, opening, reading and writing rectangles or whole
 * rows, mapping, and the reports when something fails. Two conventions run through the expected
 * values. Coordinates count y from the bottom, while the file holds the top row first, after a
 * header of 32 bytes; and a set bit is white in the file but ink in a sprite. Test pictures are
 * built in memory, written to a scratch folder and compared with what msp_file reads or leaves
 * there.
 */
#include "shared/msp_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;

std::string hex(const std::string& bytes) {
  std::string out;
  // Two digits, a space and the closing NUL.
  char buffer[4];
  // Unsigned, because a negative char would be widened and printed as FFFFFF and its two digits.
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  // Drops the space after the last byte; an empty string has none, and pop_back on it is
  // undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

class msp_file_test : public testing::Test {
 protected:
  // Keeps a report from ending the test program, which is what the shared reporter does by
  // default.
  test_support::captured_errors captured;
  test_support::scratch_folder folder;
};

TEST_F(msp_file_test, a_new_picture_is_the_header_and_white_rows) {
  msp_file picture;
  ASSERT_EQ(picture.create(2, 16, folder / "new.msp"), 1);
  picture.close();
  EXPECT_EQ(
      hex(read_file(folder / "new.msp")),
      "44 61 6E 4D 10 00 02 00 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 38 2C 00 00 00 00 00 00 FF FF FF FF");
}

TEST_F(msp_file_test, poke_and_peek_invert_the_bytes) {
  msp_file picture;
  ASSERT_EQ(picture.create(2, 16, folder / "p.msp"), 1);
  sprite ink(1, 8);
  ink.row(0)[0] = 0x80;
  ASSERT_EQ(picture.poke(ink, 8, 1), 1);
  // Row 1 is the top one of two and so comes first: 32 header bytes plus byte column 1 is offset
  // 33, and 0x80 inverted is 0x7F. The file is read while the picture is still open, so poke must
  // not hold its bytes back until close.
  EXPECT_EQ(std::uint8_t(read_file(folder / "p.msp")[33]), 0x7F);
  sprite whole;
  ASSERT_EQ(picture.peek(whole, 0, 0, 15, 1), 1);
  EXPECT_EQ(whole.row(0)[0], 0x00);
  EXPECT_EQ(whole.row(0)[1], 0x80);
  EXPECT_EQ(whole.row(1)[0], 0x00);
  EXPECT_EQ(whole.row(1)[1], 0x00);
}

TEST_F(msp_file_test, the_header_is_taken_as_it_stands) {
  test_support::pixels p = test_support::pattern_pixels(24, 3, 7);
  std::string bytes = test_support::msp_bytes(p);
  bytes[0] = 'X';  // another key
  bytes[24] ^= 1;  // a wrong checksum
  bytes[12] = 5;   // printer words as other writers set them
  write_file(folder / "odd.msp", bytes);
  msp_file picture(folder / "odd.msp");
  ASSERT_TRUE(picture.is_open());
  EXPECT_EQ(picture.width(), 24);
  EXPECT_EQ(picture.height(), 3);
  sprite row;
  // The rectangle is 19 - 12 + 1 = 8 pixels wide, a whole byte, though its left edge is not on a
  // byte boundary; 12 / 8 = 1 gives the column starting at x = 8.
  ASSERT_EQ(picture.peek(row, 12, 2, 19, 2), 1) << "x1 = 12 reads from byte column 1";
  sprite same;
  ASSERT_EQ(picture.peek(same, 8, 2, 15, 2), 1);
  EXPECT_EQ(row.row(0)[0], same.row(0)[0]);
}

TEST_F(msp_file_test, rectangles_round_trip_through_the_file) {
  test_support::pixels p = test_support::pattern_pixels(64, 40, 3);
  write_file(folder / "in.msp", test_support::msp_bytes(p));
  msp_file in(folder / "in.msp");
  sprite whole(in);
  msp_file out;
  ASSERT_EQ(out.create(folder / "out.msp", whole), 1);
  out.close();
  EXPECT_EQ(read_file(folder / "out.msp"), test_support::msp_bytes(p));
  sprite middle;
  // 24 pixels by 10 rows. Row k of the sprite is y = 19 - k in the picture, and the test pixels
  // count from the top, so k = 0 is compared with their row 39 - 19 = 20.
  ASSERT_EQ(in.peek(middle, 16, 10, 39, 19), 1);
  ASSERT_EQ(middle.height(), 10);
  for (int k = 0; k < 10; ++k)
    for (int x = 0; x < 24; ++x)
      EXPECT_EQ(bool(middle.row(k)[x / 8] & (0x80 >> x % 8)), p.at(16 + x, 40 - 1 - (19 - k))) << k << "," << x;
}

TEST_F(msp_file_test, a_new_picture_from_any_bitmap_is_copied_row_by_row) {
  test_support::pixels p = test_support::pattern_pixels(24, 5, 11);
  write_file(folder / "in.msp", test_support::msp_bytes(p));
  msp_file in(folder / "in.msp");
  msp_file copy;
  // The cast makes the compiler choose the overload for a general bitmap, whatever others would
  // accept an msp_file.
  ASSERT_EQ(copy.create(folder / "copy.msp", static_cast<bitmap&>(in)), 1);
  copy.close();
  EXPECT_EQ(read_file(folder / "copy.msp"), test_support::msp_bytes(p));
}

TEST_F(msp_file_test, failures_report_their_messages) {
  msp_file missing(folder / "missing.msp");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(captured.last(), "Could not open " + (folder / "missing.msp"));

  // 20 bytes are fewer than the 32 of a header, so the file opens but the header cannot be read.
  write_file(folder / "short.msp", std::string(20, '\0'));
  msp_file short_header(folder / "short.msp");
  EXPECT_EQ(captured.last(), "File read failed in msp_file::msp_file()");

  msp_file in_no_folder;
  EXPECT_EQ(in_no_folder.create(2, 16, folder / "no/such/folder.msp"), 0);
  // create records the errno of the failed open, unlike opening a missing picture above, which
  // records 1.
  EXPECT_EQ(errors.code(), ENOENT) << "the system's error number";
  EXPECT_EQ(captured.last(), "Could not open " + (folder / "no/such/folder.msp"));
}

TEST_F(msp_file_test, a_file_shorter_than_its_header_fails_before_memory_is_taken) {
  test_support::pixels p = test_support::pattern_pixels(16, 4, 1);
  std::string bytes = test_support::msp_bytes(p);
  // Bytes 4 to 7 are the width and height words; the rows that follow are still those of a picture
  // of 16 x 4.
  bytes[4] = bytes[5] = bytes[6] = bytes[7] = char(0xFF);  // claims 65535 x 65535
  write_file(folder / "huge.msp", bytes);
  msp_file picture(folder / "huge.msp");
  ASSERT_TRUE(picture.is_open());
  EXPECT_EQ(picture.width(), 65535);
  EXPECT_FALSE(picture.holds_all_rows());
  sprite destination;
  // The right edge is 65527 and not 65534 so that the width, 65528, divides by 8 and the missing
  // rows are what makes the read fail. The rectangle would need 8191 * 65535 bytes, over 500
  // million.
  EXPECT_EQ(picture.peek(destination, 0, 0, 65527, 65534), 0);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(destination.height(), 0) << "nothing was allocated";
  EXPECT_EQ(picture.map_rows(), nullptr) << "nor mapped";
}

TEST_F(msp_file_test, mapped_rows_are_the_rows_of_the_file_a_set_bit_white) {
  test_support::pixels p = test_support::pattern_pixels(24, 5, 8);
  const std::string bytes = test_support::msp_bytes(p);
  write_file(folder / "in.msp", bytes);
  msp_file picture(folder / "in.msp");
  std::unique_ptr<msp_mapping> mapping = picture.map_rows();
  ASSERT_NE(mapping, nullptr);
  const picture_rows rows = mapping->rows();
  EXPECT_EQ(rows.height(), 5);
  EXPECT_EQ(rows.width(), 24);
  // XOR with to_ink turns a byte into one where a set bit is ink: 0xFF inverts the file's bytes, 0
  // leaves those of a sprite as they are.
  EXPECT_EQ(rows.to_ink(), 0xFF);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows.row(k)), 3), bytes.substr(32 + 3 * std::size_t(k), 3))
        << k;
  sprite ink;
  ASSERT_EQ(picture.peek(ink, 0, 0, 23, 4), 1);
  const picture_rows sprite_rows(ink);
  EXPECT_EQ(sprite_rows.to_ink(), 0);
  EXPECT_EQ(sprite_rows.row(2)[1], std::uint8_t(rows.row(2)[1] ^ 0xFF));
}

TEST_F(msp_file_test, sizes_that_do_not_fit_a_file_are_refused) {
  msp_file picture;
  EXPECT_EQ(picture.create(10, 65536, folder / "wide.msp"), 0);
  // The size is refused before the file is made, so nothing is left behind.
  EXPECT_FALSE(test_support::file_exists(folder / "wide.msp"));
  // 65528 is the largest multiple of 8 that fits in 16 bits; read as a signed word it would be -8.
  ASSERT_EQ(picture.create(1, 65528, folder / "widest.msp"), 1);
  EXPECT_EQ(picture.width(), 65528) << "16-bit words are unsigned";
}

TEST_F(msp_file_test, a_read_only_picture_can_still_be_read) {
  test_support::pixels p = test_support::pattern_pixels(16, 2, 5);
  write_file(folder / "ro.msp", test_support::msp_bytes(p));
  ::chmod((folder / "ro.msp").c_str(), 0444);
  // Opening must do without write access when the file does not grant it.
  msp_file picture(folder / "ro.msp");
  ASSERT_TRUE(picture.is_open());
  sprite whole;
  EXPECT_EQ(picture.peek(whole, 0, 0, 15, 1), 1);
}

// The bytes of rows y_top down (rows of them) of a picture file, bytes
// [first, first + count) of each.
std::string file_rows(const std::string& file, int width, int height, int top, int rows, int first, int count) {
  std::string part;
  // Row y stands height - 1 - y rows down in the file. With 2100 rows of 8 bytes, y = 1500 is 599
  // rows down, at offset 32 + 599 * 8 = 4824.
  for (int y = top; y > top - rows; --y)
    part +=
        file.substr(32 + std::size_t(height - 1 - y) * std::size_t(width / 8) + std::size_t(first), std::size_t(count));
  return part;
}

// More rows than one system call takes pieces for, with bytes left out
// between the parts read, into places apart from each other.
TEST_F(msp_file_test, rows_are_read_and_written_as_the_file_holds_them) {
  const test_support::pixels p = test_support::pattern_pixels(64, 2100, 12);
  const std::string bytes = test_support::msp_bytes(p);
  write_file(folder / "in.msp", bytes);
  msp_file in(folder / "in.msp");
  // Each row gets 5 bytes but only 3 are read into it; the 0xAA left in the fourth shows that a
  // read did not run over its part.
  std::vector<std::uint8_t> apart(2100 * 5, 0xAA);
  // The start is given in pixels and the length in bytes: 16 and 3 mean bytes 2 to 4 of each row
  // of 8.
  ASSERT_EQ(in.read_rows(2099, 2100, 16, 3, [&](int k) { return apart.data() + 5 * std::size_t(k); }), 1);
  std::string got;
  for (int k = 0; k < 2100; ++k) {
    got.append(reinterpret_cast<const char*>(apart.data()) + 5 * k, 3);
    ASSERT_EQ(apart[5 * std::size_t(k) + 3], 0xAA) << "row " << k << ": nothing beyond its part";
  }
  EXPECT_EQ(got, file_rows(bytes, 64, 2100, 2099, 2100, 2, 3));

  std::vector<std::uint8_t> whole(1300 * 8);
  ASSERT_EQ(in.read_rows(1500, 1300, 0, 8, [&](int k) { return whole.data() + 8 * std::size_t(k); }), 1);
  msp_file out;
  // With filling by the caller, create leaves the rows to be written. The two calls below cover
  // all 1400: 1399 down to 1300, then 1299 down to 0.
  ASSERT_EQ(out.create(1400, 64, folder / "out.msp", msp_file::filling::by_caller), 1);
  std::vector<std::uint8_t> white(8 * 100, 0xFF);
  ASSERT_EQ(out.write_rows(1399, 100, [&](int k) { return white.data() + 8 * std::size_t(k); }), 1);
  ASSERT_EQ(out.write_rows(1299, 1300, [&](int k) { return whole.data() + 8 * std::size_t(k); }), 1);
  out.close();
  // The header is that of the input except for the height, 1400 = 0x0578 with its low byte first,
  // and the checksum, which changes with it. Then come 100 white rows of 8 bytes and the 1300
  // copied ones.
  EXPECT_EQ(read_file(folder / "out.msp"), bytes.substr(0, 32).replace(6, 2, "\x78\x05").replace(24, 2, "\x12\x29") +
                                               std::string(800, '\xFF') + file_rows(bytes, 64, 2100, 1500, 1300, 0, 8));
}

TEST_F(msp_file_test, rows_of_a_picture_of_the_same_width_are_copied_whole) {
  const test_support::pixels p = test_support::pattern_pixels(32, 50, 13);
  const std::string bytes = test_support::msp_bytes(p);
  write_file(folder / "in.msp", bytes);
  msp_file in(folder / "in.msp");
  msp_file out;
  ASSERT_EQ(out.create(70, 32, folder / "out.msp"), 1);
  // Input rows 39 to 10 go to output rows 59 to 30. Above them 10 rows of 4 bytes stay white, the
  // copy fills 120 bytes from offset 72, and the 30 rows from offset 192 on stay white too.
  ASSERT_EQ(out.copy_rows(in, 39, 30, 59), 1);
  out.close();
  const std::string written = read_file(folder / "out.msp");
  EXPECT_EQ(written.substr(32, 40), std::string(40, '\xFF'));
  EXPECT_EQ(written.substr(72, 120), file_rows(bytes, 32, 50, 39, 30, 0, 4));
  EXPECT_EQ(written.substr(192), std::string(120, '\xFF'));
  // The output would have room for 60 rows from row 59 down, but the input has only 50.
  EXPECT_EQ(out.copy_rows(in, 49, 60, 59), 0) << "rows the input does not have";
  EXPECT_EQ(captured.last(), "File read failed in msp_file::peek()");
}

// A pipe cannot seek: the picture goes into it from the top down, rows
// copied from a file included, and a write elsewhere is refused.
TEST_F(msp_file_test, a_file_that_cannot_seek_takes_its_rows_in_order) {
  const test_support::pixels p = test_support::pattern_pixels(16, 6, 14);
  write_file(folder / "in.msp", test_support::msp_bytes(p));
  msp_file in(folder / "in.msp");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  msp_file out;
  // Filling with white would already send rows into the pipe, and they could not be overwritten
  // later.
  ASSERT_EQ(out.create(6, 16, pipe_ends[1], "the pipe", msp_file::filling::by_caller), 1);
  sprite top(in);
  ASSERT_EQ(in.peek(top, 0, 4, 15, 5), 1);
  // Rows 5 and 4 come first, then 3 to 0 from the file, which is the order of the file itself. The
  // whole picture is 32 + 6 * 2 = 44 bytes, few enough to wait in the pipe until it is read below.
  ASSERT_EQ(out.poke(top, 0, 4), 1);
  ASSERT_EQ(out.copy_rows(in, 3, 4, 3), 1);
  // These rows have already gone through, so writing them again would mean going back.
  EXPECT_EQ(out.poke(top, 0, 4), 0);
  EXPECT_EQ(captured.last(), "File write failed in msp_file::poke(): Illegal seek\n");
  out.close();
  std::string through(64, '\0');
  through.resize(std::size_t(::read(pipe_ends[0], through.data(), through.size())));
  ::close(pipe_ends[0]);
  EXPECT_EQ(through, test_support::msp_bytes(p));
}

// A file that may not grow as far as the picture, as on a full disk.
TEST_F(msp_file_test, a_write_that_fails_gives_the_system_reason) {
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default this signal ends the process when a file passes its limit; ignored, it lets the
  // write fail with an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // The 32 bytes of the header fit under 100, the two rows of 100 bytes do not: create succeeds
  // and poke fails.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  msp_file picture;
  int created = picture.create(2, 800, folder / "big.msp", msp_file::filling::by_caller);
  sprite rows(2, 800);
  int poked = picture.poke(rows, 0, 0);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  // Checked only now, because the limit holds for the whole process and a failed ASSERT in between
  // would return with it still set.
  EXPECT_EQ(created, 1);
  EXPECT_EQ(poked, 0);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(captured.last(), "File write failed in msp_file::poke(): File too large\n");
}

}  // namespace
