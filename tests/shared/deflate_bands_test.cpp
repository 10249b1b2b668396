#include "shared/deflate_bands.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The bytes given in pieces of the given size, and the stream made of them.
std::vector<std::uint8_t> stream_of(const std::vector<std::uint8_t>& bytes, std::size_t piece_size) {
  deflate_bands bands(bytes.size());
  std::vector<std::uint8_t> stream;
  auto take = [&](bool wait) {
    while (std::optional<deflate_bands::piece> piece = bands.next(wait)) {
      EXPECT_TRUE(piece->made);
      stream.insert(stream.end(), piece->bytes.begin(), piece->bytes.end());
    }
  };
  for (std::size_t at = 0; at < bytes.size(); at += piece_size) {
    const std::size_t size = std::min(piece_size, bytes.size() - at);
    std::memcpy(bands.append(size), bytes.data() + at, size);
    take(false);
  }
  bands.finish();
  take(true);
  return stream;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), uLong(stream.size())), Z_OK);
  out.resize(length);
  return out;
}

// Runs of white and ink with noise among them, as rows of a picture, in
// several bands (a few megabytes) and in one; zlib reads the pieces, in
// their order, as one stream of the same bytes, its check included.
TEST(deflate_bands, make_one_zlib_stream_of_the_bytes_in_their_order) {
  std::mt19937 random(5);
  for (std::size_t size : {std::size_t(1), std::size_t(1000), std::size_t(5) << 20}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size, 0xFF);
    for (std::size_t at = 0; at < size; at += 1 + random() % 5000) bytes[at] = std::uint8_t(random());
    for (std::size_t piece_size : {std::size_t(1001), std::size_t(1) << 22}) {
      const std::vector<std::uint8_t> stream = stream_of(bytes, piece_size);
      ASSERT_GE(stream.size(), 6u);
      EXPECT_EQ(stream[0], 0x78);
      EXPECT_TRUE(inflated(stream, size) == bytes);
      if (size > 1000) {
        EXPECT_LT(stream.size(), size / 4);
      }
    }
  }
}

}  // namespace
