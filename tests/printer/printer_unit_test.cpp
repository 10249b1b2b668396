#include <gtest/gtest.h>

#include <random>

#include "printer/bit_transpose.h"
#include "printer/epson_printer.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

TEST(bit_transpose, column_k_holds_bit_k_of_every_row_top_row_first) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    std::uint8_t rows[8], columns[8];
    for (auto& r : rows) r = std::uint8_t(random());
    transpose_8x8(rows, columns);
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 8; ++i) ASSERT_EQ(bool(columns[k] & (0x80 >> i)), bool(rows[i] & (0x80 >> k))) << trial;
  }
}

TEST(printer, cannot_be_peeked) {
  test_support::scratch_folder folder;
  test_support::captured_errors captured;
  epson_printer device(folder / "out.prn", true, 6, 8, 1, false, false);
  sprite into;
  EXPECT_EQ(device.peek(into, 0, 0, 7, 0), 0);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(device.height(), 0);
  EXPECT_EQ(device.width(), 0);
}

}  // namespace
