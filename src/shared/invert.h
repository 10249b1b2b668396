#pragma once
// Copies bytes with every bit inverted (from and to may be the same).

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void invert_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  // Sixteen bytes at a time: a vector type that GCC and Clang map to SSE registers.
  using chunk = std::uint8_t __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    chunk c;
    std::memcpy(&c, from + i, 16);
    c = ~c;
    std::memcpy(to + i, &c, 16);
  }
  for (; i < count; ++i) to[i] = std::uint8_t(~from[i]);
}
