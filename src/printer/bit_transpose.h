#pragma once
// Turning 8 x 8 blocks of pixels a quarter turn, a whole block at a time.

#include <bit>
#include <cstdint>
#include <cstring>

// The block as one word: row 0 in the most significant byte, the leftmost
// pixel of a row in the most significant bit of its byte. The result holds
// the block's columns the same way: column 0 in the most significant byte,
// row 0 in the most significant bit.
inline std::uint64_t transpose_8x8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  x ^= t ^ (t << 28);
  return x;
}

// rows[i] is row i of the block; columns[k] becomes column k of it.
inline void transpose_8x8(const std::uint8_t rows[8], std::uint8_t columns[8]) {
  std::uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | rows[i];
  x = transpose_8x8(x);
  for (int k = 7; k >= 0; --k) {
    columns[k] = std::uint8_t(x);
    x >>= 8;
  }
}

// The block whose rows are byte c of the eight rows given.
inline std::uint64_t gather_8x8(const std::uint8_t* const rows[8], int c) {
  return std::uint64_t(rows[0][c]) << 56 | std::uint64_t(rows[1][c]) << 48 | std::uint64_t(rows[2][c]) << 40 |
         std::uint64_t(rows[3][c]) << 32 | std::uint64_t(rows[4][c]) << 24 | std::uint64_t(rows[5][c]) << 16 |
         std::uint64_t(rows[6][c]) << 8 | std::uint64_t(rows[7][c]);
}

// The word's eight bytes, the most significant first.
inline void store_big_endian(std::uint8_t* to, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(to, &word, 8);
}
