#include "shared/msp_file.h"

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;

std::string hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

class msp_file_test : public testing::Test {
 protected:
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
  ASSERT_EQ(copy.create(folder / "copy.msp", static_cast<bitmap&>(in)), 1);
  copy.close();
  EXPECT_EQ(read_file(folder / "copy.msp"), test_support::msp_bytes(p));
}

TEST_F(msp_file_test, failures_report_their_messages) {
  msp_file missing(folder / "missing.msp");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(captured.last(), "Could not open " + (folder / "missing.msp"));

  write_file(folder / "short.msp", std::string(20, '\0'));
  msp_file short_header(folder / "short.msp");
  EXPECT_EQ(captured.last(), "File read failed in msp_file::msp_file()");

  msp_file in_no_folder;
  EXPECT_EQ(in_no_folder.create(2, 16, folder / "no/such/folder.msp"), 0);
  EXPECT_EQ(errors.code(), ENOENT) << "the system's error number";
  EXPECT_EQ(captured.last(), "Could not open " + (folder / "no/such/folder.msp"));
}

TEST_F(msp_file_test, a_file_shorter_than_its_header_fails_before_memory_is_taken) {
  test_support::pixels p = test_support::pattern_pixels(16, 4, 1);
  std::string bytes = test_support::msp_bytes(p);
  bytes[4] = bytes[5] = bytes[6] = bytes[7] = char(0xFF);  // claims 65535 x 65535
  write_file(folder / "huge.msp", bytes);
  msp_file picture(folder / "huge.msp");
  ASSERT_TRUE(picture.is_open());
  EXPECT_EQ(picture.width(), 65535);
  EXPECT_FALSE(picture.holds_all_rows());
  sprite destination;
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
  EXPECT_FALSE(test_support::file_exists(folder / "wide.msp"));
  ASSERT_EQ(picture.create(1, 65528, folder / "widest.msp"), 1);
  EXPECT_EQ(picture.width(), 65528) << "16-bit words are unsigned";
}

TEST_F(msp_file_test, a_read_only_picture_can_still_be_read) {
  test_support::pixels p = test_support::pattern_pixels(16, 2, 5);
  write_file(folder / "ro.msp", test_support::msp_bytes(p));
  ::chmod((folder / "ro.msp").c_str(), 0444);
  msp_file picture(folder / "ro.msp");
  ASSERT_TRUE(picture.is_open());
  sprite whole;
  EXPECT_EQ(picture.peek(whole, 0, 0, 15, 1), 1);
}

}  // namespace
