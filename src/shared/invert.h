#pragma once
// Copies bytes with every bit inverted (from and to may be the same).

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void invert_bytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, from + i, 8);
    word = ~word;
    std::memcpy(to + i, &word, 8);
  }
  for (; i < count; ++i) to[i] = std::uint8_t(~from[i]);
}
