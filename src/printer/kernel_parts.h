#pragma once
// What the vector kernels of picture_kernels share with the portable ones:
// the portable kernels, which finish the ends of rows that the vectors do not
// fill, and the pieces that both are made of. For the kernels' own files.

#include <cstddef>
#include <cstdint>

#include "printer/picture_kernels.h"

namespace kernel_parts {

void turn_bits_portable(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns,
                        std::uint8_t* to, std::size_t line_stride, std::uint8_t flip);
void gather_bytes_portable(const std::uint8_t* const* rows, int count, int first_column, int byte_columns,
                           std::uint8_t* to, std::size_t line_stride, int copies, std::uint8_t flip);
void gather_triples_portable(const std::uint8_t* const* rows, int count, int first_column, int groups, std::uint8_t* to,
                             std::size_t line_stride, int copies, std::uint8_t flip);
void hex_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip);
void hex_lines_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip);
void replace_bytes_portable(std::uint8_t* bytes, std::size_t count, std::uint8_t from, std::uint8_t to);

// The rows lie far apart: asking for those this far ahead keeps several on their way at once.
constexpr int rows_ahead = 16;
// Bytes read one after another are asked for this far ahead.
constexpr std::size_t bytes_ahead = 2048;

// Row m's bytes of groups first_group on, the last row's stored byte by byte,
// the others whole words at a time (their bytes past the row's written again
// by the next row).
void gather_triples_of_row(const std::uint8_t* from, int first_group, int groups, std::uint8_t* to,
                           std::size_t line_stride, int copies, std::uint8_t flip, bool last);

// Turns the bits of 8 rows (one group), the results one after another, as
// turn_bits with line_stride 1; a vector kernel in the same form for each
// instruction set.
using turn_group_kernel = void (*)(const std::uint8_t* const* rows, int first_column, int byte_columns,
                                   std::uint8_t* to, std::uint8_t flip);

using gather_kernel = decltype(picture_kernels::gather_bytes);

// turn_bits from a kernel for one group: the groups are turned one by one,
// a tile of up to 16 groups by 64 byte columns at a time into a small block,
// then gathered into their lines; all columns of 16 groups before the next
// 16, so that the rows are crossed once.
void turn_bits_tiled(turn_group_kernel turn_group, gather_kernel gather, const std::uint8_t* const* rows, int groups,
                     int first_column, int byte_columns, std::uint8_t* to, std::size_t line_stride, std::uint8_t flip);

void turn_group_portable(const std::uint8_t* const* rows, int first_column, int byte_columns, std::uint8_t* to,
                         std::uint8_t flip);

// The kernels in one of the processor's vector instruction sets: none when
// the processor lacks it, or when the build has no vector kernels for its
// kind of processor (the build picks the file that defines this).
const picture_kernels* vector_picture_kernels(instruction_set set);

}  // namespace kernel_parts
