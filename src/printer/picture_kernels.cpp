/*
 * Rearranges picture bytes into the layouts that printers need, in plain code for any processor,
 * and picks the quickest set of kernels for the one at hand. The turning kernels transpose bits in
 * 8 x 8 blocks, the gathering ones move whole bytes from rows into lines, and both xor the
 * picture's bytes with a flip value on the way. turn_bits_tiled joins the two kinds: it makes a
 * full turn from a kernel for one group of 8 rows and a gathering kernel. Callers get a table of
 * functions from fastest_picture_kernels, which falls back on the portable table.
 */
#include "printer/picture_kernels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "printer/bit_transpose.h"
#include "printer/kernel_parts.h"

// The portable kernels, in every build and on every processor.
namespace kernel_parts {

void turn_bits_portable(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns,
                        std::uint8_t* to, std::size_t line_stride, std::uint8_t flip) {
  // The multiplication repeats flip in all eight bytes: FF gives a word of all ones, which inverts
  // a whole block at once.
  const std::uint64_t flips = flip * 0x0101010101010101ULL;
  for (int j = 0; j < groups; ++j) {
    const std::uint8_t* group[8];
    for (int i = 0; i < 8; ++i) group[i] = rows[8 * j + i] + first_column;
    for (int c = 0; c < byte_columns; ++c) {
      const std::uint64_t turned = transpose_8x8(gather_8x8(group, c) ^ flips);
      std::uint8_t* line = to + std::size_t(8 * c) * line_stride + std::size_t(j);
      // At stride 1 the eight lines are neighbouring bytes, so one store does for all.
      if (line_stride == 1) {
        store_big_endian(line, turned);
        continue;
      }
      for (int k = 0; k < 8; ++k) line[std::size_t(k) * line_stride] = std::uint8_t(turned >> (56 - 8 * k));
    }
  }
}

void gather_bytes_portable(const std::uint8_t* const* rows, int count, int first_column, int byte_columns,
                           std::uint8_t* to, std::size_t line_stride, int copies, std::uint8_t flip) {
  // Rows a block at a time, so that each block's bytes are read while they are near.
  constexpr int block = 64;
  for (int first = 0; first < count; first += block) {
    const int last = std::min(first + block, count);
    for (int c = 0; c < byte_columns; ++c) {
      std::uint8_t* line = to + std::size_t(c) * line_stride;
      if (copies == 1) {
        for (int m = first; m < last; ++m) line[m] = rows[m][first_column + c] ^ flip;
      } else {
        // With two copies, row m fills bytes 2m and 2m + 1 of the line.
        for (int m = first; m < last; ++m) line[2 * m] = line[2 * m + 1] = rows[m][first_column + c] ^ flip;
      }
    }
  }
}

// The three bytes (in the low three of the result) at from, xor-ed with flip.
inline std::uint32_t triple(const std::uint8_t* from, std::uint8_t flip) {
  return (std::uint32_t(from[0]) | std::uint32_t(from[1]) << 8 | std::uint32_t(from[2]) << 16) ^ (flip * 0x010101u);
}

void gather_triples_of_row(const std::uint8_t* from, int first_group, int groups, std::uint8_t* to,
                           std::size_t line_stride, int copies, std::uint8_t flip, bool last) {
  const std::size_t step = 3 * std::size_t(copies);
  for (int g = first_group; g < groups; ++g) {
    const std::uint32_t bytes = triple(from + 3 * g, flip);
    std::uint8_t* at = to + std::size_t(g) * line_stride;
    if (last) {
      // With two copies k runs from 0 to 5, and k % 3 goes through the three bytes twice. Nothing
      // past them is touched, as no later row would write it again and a caller may have put its
      // framing there.
      for (std::size_t k = 0; k < step; ++k) at[k] = std::uint8_t(bytes >> (8 * (k % 3)));
    } else if (copies == 2) {
      // Works because the top byte of the triple is 0: the second copy starts at bit 24, and the
      // two bytes left over at the top are 0.
      const std::uint64_t twice = bytes | std::uint64_t(bytes) << 24;
      std::memcpy(at, &twice, 8);
    } else {
      std::memcpy(at, &bytes, 4);
    }
  }
}

void gather_triples_portable(const std::uint8_t* const* rows, int count, int first_column, int groups, std::uint8_t* to,
                             std::size_t line_stride, int copies, std::uint8_t flip) {
  // The rows must go in ascending order, since each one overwrites the surplus bytes of the row
  // before.
  for (int m = 0; m < count; ++m) {
    if (m + rows_ahead < count) {
      // Asking for both ends is enough for a slice of up to 64 bytes, which touches at most two
      // cache lines of 64 bytes.
      __builtin_prefetch(rows[m + rows_ahead] + first_column);
      __builtin_prefetch(rows[m + rows_ahead] + first_column + 3 * groups - 1);
    }
    gather_triples_of_row(rows[m] + first_column, 0, groups, to + std::size_t(3 * copies * m), line_stride, copies,
                          flip, m + 1 == count);
  }
}

// Built at compile time, two characters for each byte value with no terminator: 3C gives '3' and
// 'c'.
constexpr std::array<std::array<char, 2>, 256> hex_digits = [] {
  std::array<std::array<char, 2>, 256> digits{};
  const char* hex = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) digits[std::size_t(b)] = {hex[b >> 4], hex[b & 15]};
  return digits;
}();

// Writes 2 * count characters and no terminating zero.
void hex_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  for (std::size_t i = 0; i < count; ++i, to += 2) std::memcpy(to, hex_digits[from[i] ^ flip].data(), 2);
}

void hex_lines_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  for (std::size_t i = 0; i < count; ++i, to += 4) {
    std::memcpy(to, hex_digits[from[i] ^ flip].data(), 2);
    to[2] = '\r';
    to[3] = '\n';
  }
}

void replace_bytes_portable(std::uint8_t* bytes, std::size_t count, std::uint8_t from, std::uint8_t to) {
  for (std::size_t i = 0; i < count; ++i)
    if (bytes[i] == from) bytes[i] = to;
}

// The order must follow the members of picture_kernels. Both gathering kernels have one type and
// both hex kernels another, so a swap within a pair would still compile.
constexpr picture_kernels portable{turn_bits_portable, gather_bytes_portable, gather_triples_portable,
                                   hex_portable,       hex_lines_portable,    replace_bytes_portable};

void turn_bits_tiled(turn_group_kernel turn_group, gather_kernel gather, const std::uint8_t* const* rows, int groups,
                     int first_column, int byte_columns, std::uint8_t* to, std::size_t line_stride, std::uint8_t flip) {
  // One group at stride 1 already comes out of turn_group in its final layout.
  if (groups == 1 && line_stride == 1) return turn_group(rows, first_column, byte_columns, to, flip);
  constexpr int tile_groups = 16, tile_columns = 64;
  alignas(64) std::uint8_t tile[tile_groups * 8 * tile_columns];
  const std::uint8_t* tile_rows[tile_groups];
  for (int g = 0; g < tile_groups; ++g) tile_rows[g] = tile + g * 8 * tile_columns;
  // 20 groups by 100 byte columns make four tiles: 16 by 64, 16 by 36, 4 by 64 and 4 by 36.
  for (int j = 0; j < groups; j += tile_groups) {
    const int count = std::min(tile_groups, groups - j);
    for (int c = 0; c < byte_columns; c += tile_columns) {
      const int columns = std::min(tile_columns, byte_columns - c);
      for (int g = 0; g < count; ++g) {
        // The rows lie far apart: those two groups ahead are asked for while this group is turned.
        const int ahead = 8 * (j + g + 2);
        // Keeps the look-ahead within the 8 * groups row pointers.
        if (ahead + 8 <= 8 * groups)
          for (int i = ahead; i < ahead + 8; ++i) {
            __builtin_prefetch(rows[i] + first_column + c);
            __builtin_prefetch(rows[i] + first_column + c + columns - 1);
          }
        turn_group(rows + 8 * (j + g), first_column + c, columns, tile + g * 8 * tile_columns, flip);
      }
      // Each tile row holds one group's turned bytes, so gathering them puts byte p of every group
      // side by side in line p. The flip is 0 because turn_group has already applied it.
      gather(tile_rows, count, 0, 8 * columns, to + std::size_t(8 * c) * line_stride + std::size_t(j), line_stride, 1,
             0);
    }
  }
}

void turn_group_portable(const std::uint8_t* const* rows, int first_column, int byte_columns, std::uint8_t* to,
                         std::uint8_t flip) {
  turn_bits_portable(rows, 1, first_column, byte_columns, to, 1, flip);
}

}  // namespace kernel_parts

// May give null for a vector set, but not for the portable one.
const picture_kernels* picture_kernels_in(instruction_set set) {
  if (set == instruction_set::portable) return &kernel_parts::portable;
  return kernel_parts::vector_picture_kernels(set);
}

const picture_kernels& fastest_picture_kernels() {
  // Chosen once, at the first call, and kept. The sets are tried from the widest choice down, and
  // a null result moves on to the next.
  static const picture_kernels* const fastest = [] {
    for (instruction_set set : {instruction_set::gfni, instruction_set::avx2, instruction_set::sse2})
      if (const picture_kernels* kernels = picture_kernels_in(set)) return kernels;
    return &kernel_parts::portable;
  }();
  return *fastest;
}
