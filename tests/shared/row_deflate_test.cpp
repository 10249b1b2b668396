#include "shared/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using rows_of_bytes = std::vector<std::vector<std::uint8_t>>;

// The rows given in calls of piece rows each (all in one call for 0), ink
// or not as the call's number says, and the stream made of them.
std::vector<std::uint8_t> stream_of(const rows_of_bytes& rows, std::size_t row_bytes, std::size_t piece,
                                    const std::function<bool(std::size_t call)>& ink) {
  row_deflate coder(rows.empty() ? 0 : rows[0].size(), row_bytes);
  std::vector<std::uint8_t> stream;
  const auto take = [&] {
    stream.insert(stream.end(), coder.data(), coder.data() + coder.size());
    coder.drop_made(coder.size());
  };
  const std::size_t step = piece == 0 ? rows.size() : piece;
  for (std::size_t at = 0, call = 0; at < rows.size(); at += step, ++call) {
    const std::size_t count = std::min(step, rows.size() - at);
    // Each call gets rows of its own, inverted for an ink call, which stay until it returns.
    rows_of_bytes given(rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + count));
    const bool in_ink = ink(call);
    if (in_ink)
      for (auto& row : given)
        for (auto& byte : row) byte = std::uint8_t(~byte);
    coder.add_rows(
        int(count), [&](int k) { return given[std::size_t(k)].data(); }, in_ink);
    take();
  }
  coder.finish();
  take();
  return stream;
}

// What the stream must hold: each row's filter byte (0) and its bytes,
// made up to row_bytes with paper (0xFF).
std::vector<std::uint8_t> expected_of(const rows_of_bytes& rows, std::size_t row_bytes) {
  std::vector<std::uint8_t> bytes;
  for (const auto& row : rows) {
    bytes.push_back(0);
    bytes.insert(bytes.end(), row.begin(), row.end());
    bytes.insert(bytes.end(), row_bytes - row.size(), 0xFF);
  }
  return bytes;
}

// zlib's own inflate over the whole stream: it must end where the stream
// does, with its check right.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), uLong(stream.size())), Z_OK);
  out.resize(length);
  return out;
}

rows_of_bytes filled(std::size_t rows, std::size_t bytes, std::uint8_t byte) {
  return rows_of_bytes(rows, std::vector<std::uint8_t>(bytes, byte));
}

rows_of_bytes random_rows(std::size_t rows, std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  rows_of_bytes made(rows, std::vector<std::uint8_t>(bytes));
  for (auto& row : made)
    for (auto& byte : row) byte = std::uint8_t(random());
  return made;
}

// Rows as a diagram has them: paper, lines of descent down every column,
// symbols side by side (the same few bytes again and again), rows of text
// that repeat nothing, and many rows the same as the row above.
rows_of_bytes diagram_rows(std::size_t rows, std::size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  rows_of_bytes made;
  for (std::size_t r = 0; r < rows; ++r) {
    std::vector<std::uint8_t> row(bytes, 0xFF);
    const std::size_t band = (r / 20) % 4;
    for (std::size_t x = 2; x < bytes; x += 5) {
      if (band == 1) row[x] = 0xEF;
      if (band == 2) std::memcpy(&row[x - 2], "\xC0\x3F\xFF\xE7", std::min<std::size_t>(4, bytes - x + 2));
      if (band == 3 && r % 20 < 8) row[x] = std::uint8_t(random());
    }
    made.push_back(row);
  }
  return made;
}

// Rows of noise among rows of paper: stored blocks between coded ones.
rows_of_bytes noise_among_paper(std::size_t rows, std::size_t bytes, unsigned seed) {
  rows_of_bytes made = random_rows(rows, bytes, seed);
  for (std::size_t r = 0; r < rows; ++r)
    if (r % 7 < 3) made[r].assign(bytes, 0xFF);
  return made;
}

const auto never = [](std::size_t) { return false; };
const auto always = [](std::size_t) { return true; };
const auto every_other = [](std::size_t call) { return call % 2 == 1; };

// Runs of white and ink with noise among them, as rows of a picture, given
// in several calls and in one; zlib reads the pieces, in their order, as
// one stream of the same bytes, its check included.
TEST(row_deflate, makes_one_zlib_stream_of_the_rows_in_their_order) {
  std::mt19937 random(5);
  for (std::size_t size : {std::size_t(1), std::size_t(1000), std::size_t(5) << 20}) {
    SCOPED_TRACE(size);
    const std::size_t row_bytes = std::min<std::size_t>(size, 2005);
    std::vector<std::uint8_t> bytes(size, 0xFF);
    for (std::size_t at = 0; at < size; at += 1 + random() % 5000) bytes[at] = std::uint8_t(random());
    rows_of_bytes rows;
    for (std::size_t at = 0; at + row_bytes <= size; at += row_bytes)
      rows.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + row_bytes));
    for (std::size_t piece : {std::size_t(7), std::size_t(0)}) {
      const std::vector<std::uint8_t> stream = stream_of(rows, row_bytes, piece, never);
      ASSERT_GE(stream.size(), 6u);
      EXPECT_EQ(stream[0], 0x78);
      EXPECT_TRUE(inflated(stream, size + rows.size()) == expected_of(rows, row_bytes));
      if (size > 1000) {
        EXPECT_LT(stream.size(), size / 4);
      }
    }
  }
}

// Every kind of picture, at the edges of the coder's choices, comes back
// through zlib's inflate as it was given, in ink or not, in one call or
// row by row; what can be made smaller is, and what cannot (noise) is
// little larger than it was.
TEST(row_deflate, every_kind_of_picture_comes_back_through_zlibs_inflate) {
  struct picture {
    const char* what;
    rows_of_bytes rows;
    std::size_t row_bytes;
    std::size_t most_bytes;  // of the stream
  };
  const picture pictures[] = {
      {"one row of one byte", filled(1, 1, 0xFF), 1, 32},
      {"a width of 1 to 7 pixels: no byte given", filled(40, 0, 0xFF), 1, 128},
      {"a width of 13 pixels: the second byte made up", random_rows(50, 1, 3), 2, 200},
      {"all paper", filled(300, 2005, 0xFF), 2005, 2000},
      {"all ink", filled(300, 40, 0x00), 40, 300},
      {"all ink, rows of 258 bytes (a copy of the row above a longest copy and one)", filled(333, 258, 0x00), 258, 300},
      {"rows of 259 and 260 bytes", diagram_rows(90, 259, 4), 260, 4000},
      {"random", random_rows(100, 1000, 5), 1000, 100 * 1001 + 100},
      {"random rows among rows of paper", noise_among_paper(400, 300, 6), 300, 400 * 301 * 4 / 7 + 2000},
      {"a diagram", diagram_rows(400, 2005, 7), 2005, 400 * 2006 / 20},
      {"a diagram of the widest rows (65535 pixels)", diagram_rows(60, 8191, 8), 8192, 60 * 8192 / 5},
      {"one row of a diagram", diagram_rows(1, 2005, 9), 2005, 2006 / 5},
  };
  for (const picture& p : pictures) {
    SCOPED_TRACE(p.what);
    const std::vector<std::uint8_t> expected = expected_of(p.rows, p.row_bytes);
    for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
      for (const auto& ink : {std::function<bool(std::size_t)>(never), std::function<bool(std::size_t)>(always),
                              std::function<bool(std::size_t)>(every_other)}) {
        const std::vector<std::uint8_t> stream = stream_of(p.rows, p.row_bytes, piece, ink);
        ASSERT_TRUE(inflated(stream, expected.size()) == expected) << "rows given " << piece << " at a time";
        EXPECT_LE(stream.size(), p.most_bytes) << "rows given " << piece << " at a time";
      }
    }
  }
}

}  // namespace
