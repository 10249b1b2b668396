#pragma once
// Turning 8 x 8 blocks of pixels a quarter turn, a whole block at a time.

#include <cstdint>

// rows[i] is row i of the block (the leftmost pixel in the most significant
// bit); columns[k] becomes column k of it, row 0 in the most significant bit.
inline void transpose_8x8(const std::uint8_t rows[8], std::uint8_t columns[8]) {
  std::uint64_t x = 0;
  for (int i = 0; i < 8; ++i) x = x << 8 | rows[i];
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  x ^= t ^ (t << 28);
  for (int k = 7; k >= 0; --k) {
    columns[k] = std::uint8_t(x);
    x >>= 8;
  }
}
