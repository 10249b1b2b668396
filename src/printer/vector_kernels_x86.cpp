// The vector kernels of x86-64 processors: SSE2, which every one has, and
// AVX2 and AVX2 with GFNI where the processor has them. The build compiles
// this file for x86-64 processors only.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "printer/bit_transpose.h"
#include "printer/kernel_parts.h"

namespace kernel_parts {
namespace {

// ---- SSE2 --------------------------------------------------------------------------------------------------------
//
// A group of 8 rows is turned 16 byte columns at a time. Three steps of
// interleaving (bytes, pairs, fours) gather byte column c of the 8 rows into
// one 64-bit lane, row r in its byte r; turning that 8 x 8 block of bits
// across its other diagonal (three exchanges of bits 36, 18 and 9 places
// apart) leaves pixel column k of the block in byte k, its first row in the
// most significant bit: the lanes are the results, in order. The loops of
// fixed length are unrolled, so that the vectors stay in registers.

inline __m128i load_128(const std::uint8_t* at, __m128i flips) {
  return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flips);
}

// Exchanges the bits of mask with those shift places above them, in each 64-bit lane.
inline __m128i exchange_sse2(__m128i v, int shift, std::uint64_t mask) {
  const __m128i t = _mm_and_si128(_mm_xor_si128(v, _mm_srli_epi64(v, shift)), _mm_set1_epi64x(std::int64_t(mask)));
  return _mm_xor_si128(_mm_xor_si128(v, t), _mm_slli_epi64(t, shift));
}

// The 8 x 8 blocks of bits in the 64-bit lanes turned across their other diagonal.
inline __m128i turn_lanes_sse2(__m128i x) {
  x = exchange_sse2(x, 36, 0x000000000F0F0F0FULL);
  x = exchange_sse2(x, 18, 0x0000333300003333ULL);
  return exchange_sse2(x, 9, 0x0055005500550055ULL);
}

// The three interleaving steps: rows r[0..7] of 16 bytes into lanes, column 2m and 2m + 1 in vector m.
inline void lanes_of_columns_sse2(__m128i r[8]) {
  __m128i a[8], b[8];
#pragma GCC unroll 8
  for (int k = 0; k < 4; ++k) {
    a[2 * k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
    a[2 * k + 1] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
  }
#pragma GCC unroll 8
  for (int k = 0; k < 2; ++k) {
    b[4 * k] = _mm_unpacklo_epi16(a[4 * k], a[4 * k + 2]);
    b[4 * k + 1] = _mm_unpackhi_epi16(a[4 * k], a[4 * k + 2]);
    b[4 * k + 2] = _mm_unpacklo_epi16(a[4 * k + 1], a[4 * k + 3]);
    b[4 * k + 3] = _mm_unpackhi_epi16(a[4 * k + 1], a[4 * k + 3]);
  }
#pragma GCC unroll 8
  for (int k = 0; k < 4; ++k) {
    r[2 * k] = _mm_unpacklo_epi32(b[k], b[k + 4]);
    r[2 * k + 1] = _mm_unpackhi_epi32(b[k], b[k + 4]);
  }
}

void turn_group_sse2(const std::uint8_t* const* rows, int first_column, int byte_columns, std::uint8_t* to,
                     std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip));
  int c = 0;
  for (; c + 16 <= byte_columns; c += 16, to += 128) {
    __m128i r[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) r[i] = load_128(rows[i] + first_column + c, flips);
    lanes_of_columns_sse2(r);
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * m), turn_lanes_sse2(r[m]));
  }
  turn_group_portable(rows, first_column + c, byte_columns - c, to, flip);
}

// A 16 x 16 block of bytes transposed in four equal steps, each interleaving
// vector k with vector k + 8: a step moves the byte at (vector v3v2v1v0,
// place p3p2p1p0) to (v2v1v0p3, p2p1p0v3), so four steps exchange vector and
// place.
inline void transpose_16x16(__m128i v[16]) {
#pragma GCC unroll 16
  for (int step = 0; step < 4; ++step) {
    __m128i t[16];
#pragma GCC unroll 16
    for (int k = 0; k < 8; ++k) {
      t[2 * k] = _mm_unpacklo_epi8(v[k], v[k + 8]);
      t[2 * k + 1] = _mm_unpackhi_epi8(v[k], v[k + 8]);
    }
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) v[k] = t[k];
  }
}

void gather_16_rows_sse2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride, int copies,
                         __m128i flips) {
  __m128i v[16];
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) v[i] = load_128(rows[i] + column, flips);
  transpose_16x16(v);
#pragma GCC unroll 16
  for (int c = 0; c < 16; ++c) {
    auto* line = reinterpret_cast<__m128i*>(to + std::size_t(c) * stride);
    if (copies == 1) {
      _mm_storeu_si128(line, v[c]);
    } else {
      _mm_storeu_si128(line, _mm_unpacklo_epi8(v[c], v[c]));
      _mm_storeu_si128(line + 1, _mm_unpackhi_epi8(v[c], v[c]));
    }
  }
}

void gather_bytes_sse2(const std::uint8_t* const* rows, int count, int first_column, int byte_columns, std::uint8_t* to,
                       std::size_t line_stride, int copies, std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip));
  const int wide = byte_columns / 16 * 16;
  int m = 0;
  for (; m + 16 <= count; m += 16)
    for (int c = 0; c < wide; c += 16)
      gather_16_rows_sse2(rows + m, first_column + c, to + std::size_t(c) * line_stride + std::size_t(m * copies),
                          line_stride, copies, flips);
  gather_bytes_portable(rows, m, first_column + wide, byte_columns - wide, to + std::size_t(wide) * line_stride,
                        line_stride, copies, flip);
  gather_bytes_portable(rows + m, count - m, first_column, byte_columns, to + std::size_t(m * copies), line_stride,
                        copies, flip);
}

// Each nibble (0 to 15) as its digit.
inline __m128i digits_128(__m128i nibbles) {
  const __m128i zero = _mm_set1_epi8('0'), letters = _mm_set1_epi8('a' - '0' - 10);
  return _mm_add_epi8(_mm_add_epi8(nibbles, zero), _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), letters));
}

// The digits of 16 bytes: those of bytes 0 to 7 in the first vector, of 8 to 15 in the second.
inline void hex_16(__m128i bytes, __m128i& first, __m128i& second) {
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  const __m128i high = digits_128(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibbles));
  const __m128i low = digits_128(_mm_and_si128(bytes, low_nibbles));
  first = _mm_unpacklo_epi8(high, low);
  second = _mm_unpackhi_epi8(high, low);
}

void hex_sse2(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16, to += 32) {
    __m128i first, second;
    hex_16(load_128(from + i, flips), first, second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), second);
  }
  hex_portable(from + i, count - i, to, flip);
}

void hex_lines_sse2(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip)), line_end = _mm_set1_epi16(0x0A0D);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16, to += 64) {
    __m128i first, second;
    hex_16(load_128(from + i, flips), first, second);
    auto* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(first, line_end));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(first, line_end));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(second, line_end));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(second, line_end));
  }
  hex_lines_portable(from + i, count - i, to, flip);
}

void turn_bits_sse2(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns, std::uint8_t* to,
                    std::size_t line_stride, std::uint8_t flip) {
  turn_bits_tiled(turn_group_sse2, gather_bytes_sse2, rows, groups, first_column, byte_columns, to, line_stride, flip);
}

void replace_bytes_sse2(std::uint8_t* bytes, std::size_t count, std::uint8_t from, std::uint8_t to) {
  const __m128i old_value = _mm_set1_epi8(char(from)), new_value = _mm_set1_epi8(char(to));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i);
    const __m128i v = _mm_loadu_si128(at), same = _mm_cmpeq_epi8(v, old_value);
    _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(same, v), _mm_and_si128(same, new_value)));
  }
  replace_bytes_portable(bytes + i, count - i, from, to);
}

constexpr picture_kernels sse2{turn_bits_sse2, gather_bytes_sse2, gather_triples_portable,
                               hex_sse2,       hex_lines_sse2,    replace_bytes_sse2};

// ---- AVX2, and AVX2 with GFNI ------------------------------------------------------------------------------------
//
// The same steps in both 128-bit halves of each vector at once: the lower
// halves hold 16 byte columns, the upper halves the next 16. With GFNI one
// affine transformation turns each block, taken as the matrix: bit i of byte
// k of the result is the parity of row 7 - i and byte k of the constant,
// which holds bit 7 - k alone: pixel k of row 7 - i, the first row highest.

#define STEMMA_AVX2 __attribute__((target("avx2")))
#define STEMMA_GFNI __attribute__((target("avx2,gfni")))

STEMMA_AVX2 inline void transpose_16x16_twice(__m256i v[16]) {
#pragma GCC unroll 16
  for (int step = 0; step < 4; ++step) {
    __m256i t[16];
#pragma GCC unroll 16
    for (int k = 0; k < 8; ++k) {
      t[2 * k] = _mm256_unpacklo_epi8(v[k], v[k + 8]);
      t[2 * k + 1] = _mm256_unpackhi_epi8(v[k], v[k + 8]);
    }
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) v[k] = t[k];
  }
}

STEMMA_AVX2 inline __m256i load_256(const std::uint8_t* at, __m256i flips) {
  return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), flips);
}

STEMMA_AVX2 inline __m256i exchange_avx2(__m256i v, int shift, std::uint64_t mask) {
  const __m256i t =
      _mm256_and_si256(_mm256_xor_si256(v, _mm256_srli_epi64(v, shift)), _mm256_set1_epi64x(std::int64_t(mask)));
  return _mm256_xor_si256(_mm256_xor_si256(v, t), _mm256_slli_epi64(t, shift));
}

STEMMA_AVX2 inline __m256i turn_lanes_avx2(__m256i x) {
  x = exchange_avx2(x, 36, 0x000000000F0F0F0FULL);
  x = exchange_avx2(x, 18, 0x0000333300003333ULL);
  return exchange_avx2(x, 9, 0x0055005500550055ULL);
}

STEMMA_GFNI inline __m256i turn_lanes_gfni(__m256i x) {
  return _mm256_gf2p8affine_epi64_epi8(_mm256_set1_epi64x(0x0102040810204080LL), x, 0);
}

STEMMA_AVX2 inline void lanes_of_columns_avx2(__m256i r[8]) {
  __m256i a[8], b[8];
#pragma GCC unroll 8
  for (int k = 0; k < 4; ++k) {
    a[2 * k] = _mm256_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
    a[2 * k + 1] = _mm256_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
  }
#pragma GCC unroll 8
  for (int k = 0; k < 2; ++k) {
    b[4 * k] = _mm256_unpacklo_epi16(a[4 * k], a[4 * k + 2]);
    b[4 * k + 1] = _mm256_unpackhi_epi16(a[4 * k], a[4 * k + 2]);
    b[4 * k + 2] = _mm256_unpacklo_epi16(a[4 * k + 1], a[4 * k + 3]);
    b[4 * k + 3] = _mm256_unpackhi_epi16(a[4 * k + 1], a[4 * k + 3]);
  }
#pragma GCC unroll 8
  for (int k = 0; k < 4; ++k) {
    r[2 * k] = _mm256_unpacklo_epi32(b[k], b[k + 4]);
    r[2 * k + 1] = _mm256_unpackhi_epi32(b[k], b[k + 4]);
  }
}

// Vector m holds the results of columns 2m, 2m + 1 (lower half) and 16 + 2m, 17 + 2m (upper half).
STEMMA_AVX2 inline void store_turned(std::uint8_t* to, const __m256i r[8]) {
  auto* out = reinterpret_cast<__m256i*>(to);
#pragma GCC unroll 8
  for (int m = 0; m < 8; m += 2) {
    _mm256_storeu_si256(out + m / 2, _mm256_permute2x128_si256(r[m], r[m + 1], 0x20));
    _mm256_storeu_si256(out + 4 + m / 2, _mm256_permute2x128_si256(r[m], r[m + 1], 0x31));
  }
}

STEMMA_AVX2 void turn_group_avx2(const std::uint8_t* const* rows, int first_column, int byte_columns, std::uint8_t* to,
                                 std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip));
  int c = 0;
  for (; c + 32 <= byte_columns; c += 32, to += 256) {
    __m256i r[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) r[i] = load_256(rows[i] + first_column + c, flips);
    lanes_of_columns_avx2(r);
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) r[m] = turn_lanes_avx2(r[m]);
    store_turned(to, r);
  }
  turn_group_sse2(rows, first_column + c, byte_columns - c, to, flip);
}

STEMMA_GFNI void turn_group_gfni(const std::uint8_t* const* rows, int first_column, int byte_columns, std::uint8_t* to,
                                 std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip));
  int c = 0;
  for (; c + 32 <= byte_columns; c += 32, to += 256) {
    __m256i r[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) r[i] = load_256(rows[i] + first_column + c, flips);
    lanes_of_columns_avx2(r);
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) r[m] = turn_lanes_gfni(r[m]);
    store_turned(to, r);
  }
  turn_group_sse2(rows, first_column + c, byte_columns - c, to, flip);
}

// 16 rows by 32 byte columns.
STEMMA_AVX2 void gather_16_rows_avx2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride,
                                     int copies, __m256i flips) {
  __m256i v[16];
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) v[i] = load_256(rows[i] + column, flips);
  transpose_16x16_twice(v);
#pragma GCC unroll 16
  for (int c = 0; c < 16; ++c) {
    auto* line = reinterpret_cast<__m128i*>(to + std::size_t(c) * stride);
    auto* second = reinterpret_cast<__m128i*>(to + std::size_t(c + 16) * stride);
    if (copies == 1) {
      _mm_storeu_si128(line, _mm256_castsi256_si128(v[c]));
      _mm_storeu_si128(second, _mm256_extracti128_si256(v[c], 1));
    } else {
      const __m256i low = _mm256_unpacklo_epi8(v[c], v[c]), high = _mm256_unpackhi_epi8(v[c], v[c]);
      _mm_storeu_si128(line, _mm256_castsi256_si128(low));
      _mm_storeu_si128(line + 1, _mm256_castsi256_si128(high));
      _mm_storeu_si128(second, _mm256_extracti128_si256(low, 1));
      _mm_storeu_si128(second + 1, _mm256_extracti128_si256(high, 1));
    }
  }
}

STEMMA_AVX2 void gather_bytes_avx2(const std::uint8_t* const* rows, int count, int first_column, int byte_columns,
                                   std::uint8_t* to, std::size_t line_stride, int copies, std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip));
  const int wide = byte_columns / 32 * 32;
  int m = 0;
  for (; m + 16 <= count; m += 16) {
    // The rows lie far apart: those of a block ahead are asked for while this one is gathered.
    for (int i = m + 32; i < std::min(m + 48, count) && wide > 0; ++i) {
      _mm_prefetch(reinterpret_cast<const char*>(rows[i] + first_column), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(rows[i] + first_column + wide - 1), _MM_HINT_T0);
    }
    for (int c = 0; c < wide; c += 32)
      gather_16_rows_avx2(rows + m, first_column + c, to + std::size_t(c) * line_stride + std::size_t(m * copies),
                          line_stride, copies, flips);
  }
  gather_bytes_sse2(rows, m, first_column + wide, byte_columns - wide, to + std::size_t(wide) * line_stride,
                    line_stride, copies, flip);
  gather_bytes_portable(rows + m, count - m, first_column, byte_columns, to + std::size_t(m * copies), line_stride,
                        copies, flip);
}

// The digits of 32 bytes, each half of a vector as hex_16 gives them.
STEMMA_AVX2 inline __m256i digits_256(__m256i nibbles) {
  const __m256i zero = _mm256_set1_epi8('0'), letters = _mm256_set1_epi8('a' - '0' - 10);
  return _mm256_add_epi8(_mm256_add_epi8(nibbles, zero),
                         _mm256_and_si256(_mm256_cmpgt_epi8(nibbles, _mm256_set1_epi8(9)), letters));
}

STEMMA_AVX2 inline void hex_32(__m256i bytes, __m256i& first, __m256i& second) {
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  const __m256i high = digits_256(_mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_nibbles));
  const __m256i low = digits_256(_mm256_and_si256(bytes, low_nibbles));
  first = _mm256_unpacklo_epi8(high, low);
  second = _mm256_unpackhi_epi8(high, low);
}

STEMMA_AVX2 void hex_avx2(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip));
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32, to += 64) {
    // What lies ahead is asked for, past a page too (where the processor would not look by itself).
    if (i % 64 == 0) _mm_prefetch(reinterpret_cast<const char*>(from + i + bytes_ahead), _MM_HINT_T0);
    __m256i first, second;
    hex_32(load_256(from + i, flips), first, second);
    auto* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
  }
  hex_sse2(from + i, count - i, to, flip);
}

STEMMA_AVX2 void hex_lines_avx2(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip)), line_end = _mm256_set1_epi16(0x0A0D);
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32, to += 128) {
    __m256i first, second;
    hex_32(load_256(from + i, flips), first, second);
    // The lines of bytes 0-3 and 16-19, 4-7 and 20-23, 8-11 and 24-27, 12-15 and 28-31.
    const __m256i a = _mm256_unpacklo_epi16(first, line_end), b = _mm256_unpackhi_epi16(first, line_end);
    const __m256i c = _mm256_unpacklo_epi16(second, line_end), d = _mm256_unpackhi_epi16(second, line_end);
    auto* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(c, d, 0x20));
    _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(a, b, 0x31));
    _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(c, d, 0x31));
  }
  hex_lines_sse2(from + i, count - i, to, flip);
}

void turn_bits_avx2(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns, std::uint8_t* to,
                    std::size_t line_stride, std::uint8_t flip) {
  turn_bits_tiled(turn_group_avx2, gather_bytes_avx2, rows, groups, first_column, byte_columns, to, line_stride, flip);
}

void turn_bits_gfni(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns, std::uint8_t* to,
                    std::size_t line_stride, std::uint8_t flip) {
  turn_bits_tiled(turn_group_gfni, gather_bytes_avx2, rows, groups, first_column, byte_columns, to, line_stride, flip);
}

STEMMA_AVX2 void replace_bytes_avx2(std::uint8_t* bytes, std::size_t count, std::uint8_t from, std::uint8_t to) {
  const __m256i old_value = _mm256_set1_epi8(char(from)), new_value = _mm256_set1_epi8(char(to));
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    auto* at = reinterpret_cast<__m256i*>(bytes + i);
    const __m256i v = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, _mm256_blendv_epi8(v, new_value, _mm256_cmpeq_epi8(v, old_value)));
  }
  replace_bytes_sse2(bytes + i, count - i, from, to);
}

// Two groups of three bytes (copies 2) or four (copies 1) spread by one byte
// shuffle into the words that are stored, from 16 bytes loaded at a time
// while those lie within the groups; the rest as in portable code.
// Stores the first `groups` groups of three bytes in bytes (xor-ed with
// flips) as the words of their lines, spread by a byte shuffle.
STEMMA_AVX2 inline void spread_triples(__m128i bytes, int groups, std::uint8_t* at, std::size_t line_stride,
                                       int copies) {
  const __m128i twice = _mm_setr_epi8(0, 1, 2, 0, 1, 2, -1, -1, 3, 4, 5, 3, 4, 5, -1, -1);
  const __m128i once = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  if (copies == 2) {
    const __m128i words = _mm_shuffle_epi8(bytes, twice);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), words);
    if (groups > 1) _mm_storel_epi64(reinterpret_cast<__m128i*>(at + line_stride), _mm_unpackhi_epi64(words, words));
    return;
  }
  std::uint32_t words[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(words), _mm_shuffle_epi8(bytes, once));
  for (int k = 0; k < groups; ++k) std::memcpy(at + std::size_t(k) * line_stride, &words[k], 4);
}

// Two groups (copies 2) or four (copies 1) from each 16 bytes loaded while
// those lie within the groups, then two from each 8, then the last one or two
// from the 8 bytes that end with them; the last row as in portable code.
STEMMA_AVX2 void gather_triples_avx2(const std::uint8_t* const* rows, int count, int first_column, int groups,
                                     std::uint8_t* to, std::size_t line_stride, int copies, std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip));
  const int per_load = copies == 2 ? 2 : 4;
  for (int m = 0; m < count; ++m) {
    const std::uint8_t* from = rows[m] + first_column;
    if (m + rows_ahead < count) {
      _mm_prefetch(reinterpret_cast<const char*>(rows[m + rows_ahead] + first_column), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(rows[m + rows_ahead] + first_column + 3 * groups - 1), _MM_HINT_T0);
    }
    std::uint8_t* row_to = to + std::size_t(3 * copies * m);
    const bool last = m + 1 == count;
    int g = 0;
    for (; !last && g + per_load <= groups && 3 * g + 16 <= 3 * groups; g += per_load)
      spread_triples(load_128(from + 3 * g, flips), per_load, row_to + std::size_t(g) * line_stride, line_stride,
                     copies);
    for (; !last && g + 2 <= groups && 3 * g + 8 <= 3 * groups; g += 2) {
      const __m128i bytes = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 3 * g)), flips);
      spread_triples(bytes, 2, row_to + std::size_t(g) * line_stride, line_stride, copies);
    }
    // The last one or two groups from the 8 bytes that end with them.
    if (!last && g < groups && 3 * groups >= 8) {
      const __m128i end =
          _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 3 * groups - 8)), flips);
      const __m128i bytes = groups - g == 2 ? _mm_srli_si128(end, 2) : _mm_srli_si128(end, 5);
      spread_triples(bytes, groups - g, row_to + std::size_t(g) * line_stride, line_stride, copies);
      g = groups;
    }
    gather_triples_of_row(from, g, groups, row_to, line_stride, copies, flip, last);
  }
}

constexpr picture_kernels avx2{turn_bits_avx2, gather_bytes_avx2, gather_triples_avx2,
                               hex_avx2,       hex_lines_avx2,    replace_bytes_avx2};
constexpr picture_kernels gfni{turn_bits_gfni, gather_bytes_avx2, gather_triples_avx2,
                               hex_avx2,       hex_lines_avx2,    replace_bytes_avx2};

}  // namespace

const picture_kernels* vector_picture_kernels(instruction_set set) {
  switch (set) {
    case instruction_set::portable: return nullptr;
    case instruction_set::sse2: return &sse2;
    case instruction_set::avx2: return __builtin_cpu_supports("avx2") ? &avx2 : nullptr;
    case instruction_set::gfni:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("gfni") ? &gfni : nullptr;
  }
  return nullptr;
}

}  // namespace kernel_parts
