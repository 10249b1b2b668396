#include "shared/deflate_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The blocks given to the writer, beside the bytes they stand for.
class written {
 public:
  void literal(std::uint8_t byte) {
    writer.literal(byte);
    bytes.push_back(byte);
  }
  void copy(std::size_t length, std::size_t distance) {
    writer.copy(length, distance);
    for (std::size_t k = 0; k < length; ++k) bytes.push_back(bytes[bytes.size() - distance]);
  }
  void store(const std::vector<std::uint8_t>& stored) {
    writer.store(stored.data(), stored.size());
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  // The stream, its last block written, as zlib's inflate reads it (raw
  // deflate): it must end where the stream does.
  std::vector<std::uint8_t> inflated() {
    writer.end_block(true);
    std::vector<std::uint8_t> stream(writer.data(), writer.data() + writer.size());
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::vector<std::uint8_t> out(bytes.size() + 1);
    z.next_in = stream.data();
    z.avail_in = uInt(stream.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u);
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
  }

  deflate_writer writer;
  std::vector<std::uint8_t> bytes;
};

// Literals counted 1, 1, 2, 4, ... 65536, in one block: the code such counts
// make is a chain 17 bits deep, past the 15 bits deflate allows, and is cut
// to fit.
TEST(deflate_writer, codes_longer_than_deflate_allows_are_cut_to_fit) {
  std::vector<std::uint8_t> literals(1, 255);
  for (std::size_t value = 0; value <= 16; ++value)
    literals.insert(literals.end(), std::size_t(1) << value, std::uint8_t(value * 7));
  std::shuffle(literals.begin(), literals.end(), std::mt19937(1));
  written w;
  for (std::uint8_t byte : literals) w.literal(byte);
  EXPECT_TRUE(w.inflated() == w.bytes);
  EXPECT_LT(w.writer.size(), literals.size() / 2) << "the block has codes of its own";
}

// Copies of every length, from distances near and far (up to 32768), among
// literals; stored bytes between coded blocks; a block of one literal; and
// symbols taken back, which the stream does not hold.
TEST(deflate_writer, copies_stored_bytes_and_blocks_come_back_through_zlibs_inflate) {
  std::mt19937 random(2);
  written w;
  for (int k = 0; k < 40000; ++k) w.literal(std::uint8_t(random() % 5));
  for (std::size_t length = 3; length <= 258; ++length) {
    const std::size_t distances[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 24, 25, 100, 1000, 2006, 8193, 24577, 32768};
    w.copy(length, distances[length % std::size(distances)]);
    w.literal(std::uint8_t(length));
  }
  w.writer.end_block(false);
  w.literal(9);
  w.writer.end_block(false);
  std::vector<std::uint8_t> stored(70000);
  for (auto& byte : stored) byte = std::uint8_t(random());
  w.store(stored);
  const deflate_writer::mark before = w.writer.here();
  w.writer.literal(1);
  w.writer.copy(100, 3);
  w.writer.take_back_to(before);
  EXPECT_EQ(w.writer.here().symbols, before.symbols);
  for (std::size_t distance = 1; distance <= 32768; distance *= 2) w.copy(3 + distance % 256, distance);
  EXPECT_TRUE(w.inflated() == w.bytes);
}

TEST(deflate_writer, an_empty_stream_is_one_last_block) {
  written w;
  EXPECT_TRUE(w.inflated().empty());
  EXPECT_LE(w.writer.size(), 2u);
}

}  // namespace
