// Every kind of picture kernel that the processor has gives the bytes their
// definitions give, bit by bit, on random pictures of sizes that fall on and
// beside the blocks the vector kernels take, and writes nothing else.
#include "printer/picture_kernels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "printer/bit_transpose.h"

namespace {

// Compares each set of kernels the processor can run with a slow model written straight from the
// definition. The kernel tests draw their input from a generator with a fixed seed, build the
// expected buffer, run the kernel and compare whole buffers. Where a kernel writes to a separate
// output, the marker byte fills it beforehand, including the gaps between lines and 8 bytes past
// the end, so stray writes show as differences. The generator runs on from one set to the next, so
// the sets see different random data.
struct kernel_kind {
  const char* name;
  const picture_kernels* kernels;
};

// A set for which picture_kernels_in() gives null is left out, so the tests also pass on a
// processor without it. The first test below requires the portable set, which keeps this list from
// being empty.
std::vector<kernel_kind> kinds_here() {
  std::vector<kernel_kind> kinds;
  for (auto [name, set] : {std::pair{"portable", instruction_set::portable},
                           {"sse2", instruction_set::sse2},
                           {"avx2", instruction_set::avx2},
                           {"gfni", instruction_set::gfni}})
    if (const picture_kernels* kernels = picture_kernels_in(set)) kinds.push_back({name, kernels});
  return kinds;
}

// The marker is neither 00 nor FF, so a kernel that clears or fills too much is noticed.
constexpr std::uint8_t untouched = 0xA5;

// Rows each in a block of its own, exactly as long as the bytes read from it.
struct random_rows {
  // Separate blocks let a memory checker notice a read past the end of a row, which one shared
  // block would hide. A row of length 0 still gets one byte, so that its pointer is a real one.
  std::vector<std::vector<std::uint8_t>> bytes;
  // These point into bytes: a copy of the struct would still point at the rows of the original.
  std::vector<const std::uint8_t*> pointers;
  random_rows(std::mt19937& random, int count, int length) {
    for (int i = 0; i < count; ++i) {
      std::vector<std::uint8_t> row(std::size_t(std::max(length, 1)));
      for (auto& b : row) b = std::uint8_t(random());
      bytes.push_back(std::move(row));
    }
    for (const auto& row : bytes) pointers.push_back(row.data());
  }
  // The highest bit is the leftmost pixel: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
  bool pixel(int row, int x) const { return bytes[std::size_t(row)][std::size_t(x / 8)] & (0x80 >> (x % 8)); }
};

TEST(picture_kernels, the_fastest_is_one_of_those_the_processor_has) {
  bool found = false;
  // Compared by address, so the fastest set must be the very object that picture_kernels_in()
  // hands out.
  for (const kernel_kind& kind : kinds_here()) found |= kind.kernels == &fastest_picture_kernels();
  EXPECT_TRUE(found);
  EXPECT_NE(picture_kernels_in(instruction_set::portable), nullptr);
}

TEST(picture_kernels, turned_bits_hold_pixel_k_of_each_group_of_8_rows_first_row_highest) {
  std::mt19937 random(11);
  for (const kernel_kind& kind : kinds_here())
    for (int groups : {1, 2, 3, 5, 16, 17, 33})
      for (int columns : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 130})
        for (std::uint8_t flip : {0x00, 0xFF}) {
          const int first_column = int(random() % 5);
          // Either packed lines or 3 spare bytes after each, which must keep the marker.
          const std::size_t stride = random() % 2 ? std::size_t(groups) : std::size_t(groups + 3);
          random_rows rows(random, 8 * groups, first_column + columns);
          // With 0 columns only the 8 marker bytes remain, and the kernel must leave them alone.
          std::vector<std::uint8_t> expected(std::size_t(8 * columns) * stride + 8, untouched), got = expected;
          for (int k = 0; k < 8 * columns; ++k)
            for (int j = 0; j < groups; ++j) {
              std::uint8_t byte = 0;
              // Each step shifts the earlier rows up, so the first of the 8 rows ends in bit 7.
              for (int b = 0; b < 8; ++b) byte = std::uint8_t(byte << 1 | rows.pixel(8 * j + b, 8 * first_column + k));
              // One output line for each pixel column, one byte in it for each group: with stride
              // 5, pixel 3 of the second group lands at 3 * 5 + 1 = 16.
              expected[std::size_t(k) * stride + std::size_t(j)] = byte ^ flip;
            }
          kind.kernels->turn_bits(rows.pointers.data(), groups, first_column, columns, got.data(), stride, flip);
          ASSERT_EQ(got, expected) << kind.name << ": " << groups << " groups, " << columns << " columns from "
                                   << first_column << ", stride " << stride << ", flip " << int(flip);
        }
}

TEST(picture_kernels, gathered_bytes_are_each_column_of_the_rows_in_order) {
  std::mt19937 random(12);
  for (const kernel_kind& kind : kinds_here())
    for (int count : {0, 1, 15, 16, 17, 33, 64, 71})
      for (int columns : {0, 1, 15, 16, 17, 31, 32, 33, 65})
        for (int copies : {1, 2}) {
          const int first_column = int(random() % 5);
          const std::uint8_t flip = random() % 2 ? 0xFF : 0x00;
          // The stride can be 0 when there are no rows, and the kernel must take that too.
          const std::size_t stride = std::size_t(count * copies + int(random() % 3));
          random_rows rows(random, count, first_column + columns);
          std::vector<std::uint8_t> expected(std::size_t(columns) * stride + 8, untouched), got = expected;
          for (int c = 0; c < columns; ++c)
            for (int m = 0; m < count; ++m)
              for (int k = 0; k < copies; ++k)
                expected[std::size_t(c) * stride + std::size_t(m * copies + k)] =
                    rows.bytes[std::size_t(m)][std::size_t(first_column + c)] ^ flip;
          kind.kernels->gather_bytes(rows.pointers.data(), count, first_column, columns, got.data(), stride, copies,
                                     flip);
          ASSERT_EQ(got, expected) << kind.name << ": " << count << " rows, " << columns << " columns from "
                                   << first_column << ", " << copies << " copies";
        }
}

TEST(picture_kernels, gathered_triples_are_three_byte_columns_of_the_rows_in_order) {
  std::mt19937 random(15);
  for (const kernel_kind& kind : kinds_here())
    for (int count : {0, 1, 2, 17, 40})
      for (int groups : {0, 1, 2, 5, 6, 7, 10, 16, 21})
        for (int copies : {1, 2}) {
          const int first_column = int(random() % 5);
          const std::uint8_t flip = random() % 2 ? 0xFF : 0x00;
          // At least one spare byte follows each output line here.
          const std::size_t stride = std::size_t(3 * count * copies + 1 + int(random() % 9));
          random_rows rows(random, count, first_column + 3 * groups);
          std::vector<std::uint8_t> expected(std::size_t(groups) * stride + 8, untouched), got = expected;
          // A triple is repeated as a whole, a b c a b c, not byte by byte. With first_column 2,
          // stride 15 and 2 copies, g = 1, m = 1, k = 4 puts byte 2 + 3 + 1 = 6 of row 1 at 15 + 6
          // + 4 = 25.
          for (int g = 0; g < groups; ++g)
            for (int m = 0; m < count; ++m)
              for (int k = 0; k < 3 * copies; ++k)
                expected[std::size_t(g) * stride + std::size_t(3 * copies * m + k)] =
                    rows.bytes[std::size_t(m)][std::size_t(first_column + 3 * g + k % 3)] ^ flip;
          kind.kernels->gather_triples(rows.pointers.data(), count, first_column, groups, got.data(), stride, copies,
                                       flip);
          ASSERT_EQ(got, expected) << kind.name << ": " << count << " rows, " << groups << " groups from "
                                   << first_column << ", " << copies << " copies";
        }
}

TEST(picture_kernels, hexadecimal_digits_are_lowercase_two_to_a_byte_or_a_line_to_a_byte) {
  std::mt19937 random(13);
  for (const kernel_kind& kind : kinds_here())
    for (std::size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 256})
      for (std::uint8_t flip : {0x00, 0xFF}) {
        std::vector<std::uint8_t> bytes(count);
        // A count of 256 takes every byte value once, so each pair of digits is tried.
        for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(count == 256 ? i : random());
        std::string digits, lines;
        for (std::uint8_t b : bytes) {
          char two[3];
          std::snprintf(two, sizeof two, "%02x", unsigned(b ^ flip));
          digits += two;
          lines += std::string(two) + "\r\n";
        }
        std::string got_digits(2 * count + 8, char(untouched)), got_lines(4 * count + 8, char(untouched));
        kind.kernels->hex(bytes.data(), count, got_digits.data(), flip);
        kind.kernels->hex_lines(bytes.data(), count, got_lines.data(), flip);
        // The 8 markers after the digits also show that no closing zero is written.
        EXPECT_EQ(got_digits, digits + std::string(8, char(untouched))) << kind.name << " " << count;
        EXPECT_EQ(got_lines, lines + std::string(8, char(untouched))) << kind.name << " " << count;
      }
}

TEST(picture_kernels, replacing_changes_the_bytes_of_one_value_and_no_others) {
  std::mt19937 random(14);
  for (const kernel_kind& kind : kinds_here())
    for (std::size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 100, 1000}) {
      std::vector<std::uint8_t> bytes(count + 8, untouched);
      // About a third of the bytes are set to 1A, since random bytes alone would hold it only once
      // in 256.
      for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(random() % 3 ? random() : 0x1A);
      // Copied before the call, because the kernel works in place.
      std::vector<std::uint8_t> expected = bytes;
      for (std::size_t i = 0; i < count; ++i)
        if (expected[i] == 0x1A) expected[i] = 0x0A;
      kind.kernels->replace_bytes(bytes.data(), count, 0x1A, 0x0A);
      EXPECT_EQ(bytes, expected) << kind.name << " " << count;
    }
}

TEST(bit_transpose, column_k_holds_bit_k_of_every_row_top_row_first) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    std::uint8_t rows[8], columns[8];
    for (auto& r : rows) r = std::uint8_t(random());
    transpose_8x8(rows, columns);
    // Both sides are made bool because the masks differ: bit 0x10 of rows[2] (k = 3) must appear
    // as bit 0x20 of columns[3].
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 8; ++i) ASSERT_EQ(bool(columns[k] & (0x80 >> i)), bool(rows[i] & (0x80 >> k))) << trial;
  }
}

}  // namespace
