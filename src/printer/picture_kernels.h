#pragma once
// The inner loops of printing monochrome pictures: turning blocks of pixels a
// quarter turn, gathering columns of bytes and writing bytes as hexadecimal
// digits. Each comes in the processor's vector instructions where it has them
// (AVX2 with GFNI, AVX2 or SSE2, the best chosen when first asked for) and in
// portable code; every kind gives the same bytes, and writes no others. Rows
// are given as pointers, one per row, so that they may lie anywhere, and only
// the bytes named are read from them; every byte read is first xor-ed with
// flip (0 or FF, to turn white into ink or ink into white on the way).

#include <cstddef>
#include <cstdint>

struct picture_kernels {
  // Turns 8 x groups rows. rows[i] is row i; the byte columns first_column to
  // first_column + byte_columns - 1 are read. For pixel column k of them (k
  // from 0 to 8 x byte_columns - 1), byte j < groups at to[k * line_stride + j]
  // holds pixel k of rows 8j to 8j + 7, row 8j in the most significant bit.
  void (*turn_bits)(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns, std::uint8_t* to,
                    std::size_t line_stride, std::uint8_t flip);
  // For each byte column c from 0 to byte_columns - 1, at to + c * line_stride:
  // byte first_column + c of rows[0], rows[1] ... rows[count - 1], each copies
  // times in a row (1 or 2).
  void (*gather_bytes)(const std::uint8_t* const* rows, int count, int first_column, int byte_columns, std::uint8_t* to,
                       std::size_t line_stride, int copies, std::uint8_t flip);
  // The same, three bytes at a time: for each group g from 0 to groups - 1,
  // at to + g * line_stride, the bytes first_column + 3g to first_column +
  // 3g + 2 of rows[0], rows[1] ... rows[count - 1], the three of each row
  // copies times in a row (1 or 2).
  void (*gather_triples)(const std::uint8_t* const* rows, int count, int first_column, int groups, std::uint8_t* to,
                         std::size_t line_stride, int copies, std::uint8_t flip);
  // Each byte as two lowercase hexadecimal digits: 2 x count characters.
  void (*hex)(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip);
  // Each byte as a line of its own, two digits then CR LF: 4 x count characters.
  void (*hex_lines)(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip);
  // Every byte equal to from becomes to.
  void (*replace_bytes)(std::uint8_t* bytes, std::size_t count, std::uint8_t from, std::uint8_t to);
};

enum class instruction_set { portable, sse2, avx2, gfni };  // gfni: AVX2 with GFNI

// The kernels in that instruction set; none when the processor lacks it.
const picture_kernels* picture_kernels_in(instruction_set set);

// The fastest kernels the processor has.
const picture_kernels& fastest_picture_kernels();
