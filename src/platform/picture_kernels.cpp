/*
 * Turns rows of packed pixels, eight to a byte, into column-ordered bits, column-ordered bytes or
 * hexadecimal text, with an XOR mask (flip) applied to each byte on the way. The four jobs are
 * written once in plain C++ and, on x86-64, again with SSE2 and with AVX2; a table of function
 * pointers gathers the four of a kind. A vector version does the blocks that fill its vectors and
 * hands the rest to a narrower version, so a change to the output layout has to be made in all of
 * them. Callers pick a table by instruction set or take the fastest one.
 */
#include "platform/picture_kernels.h"

#include <array>
#include <cstring>

#include "platform/bit_transpose.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Defined for x86-64 alone. Elsewhere the name is undefined, which #if takes as 0, so the vector
// code and its tables drop out and only the portable table remains.
#define STEMMA_X86_VECTORS 1
#endif

namespace platform {
namespace {

// ---- Portable ----------------------------------------------------------------------------------------------------

void turn_bits_portable(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns,
                        std::uint8_t* to, std::size_t line_stride, std::uint8_t flip) {
  // The product copies flip into all eight bytes; as flip is a single byte, nothing carries from
  // one to the next. 0xFF gives 64 one bits and so inverts the pixels, 0 leaves them as they are.
  const std::uint64_t flips = flip * 0x0101010101010101ULL;
  for (int j = 0; j < groups; ++j) {
    const std::uint8_t* group[8];
    // Group j reads rows 8j to 8j + 7, so rows must hold 8 * groups readable pointers: a picture
    // whose height is no multiple of 8 has to be filled up by the caller.
    for (int i = 0; i < 8; ++i) group[i] = rows[8 * j + i] + first_column;
    for (int c = 0; c < byte_columns; ++c) {
      const std::uint64_t turned = transpose_8x8(gather_8x8(group, c) ^ flips);
      std::uint8_t* line = to + std::size_t(8 * c) * line_stride + std::size_t(j);
      // With a stride of 1 the eight lines are eight neighbouring bytes, so one store replaces the
      // loop below.
      if (line_stride == 1) {
        store_big_endian(line, turned);
        continue;
      }
      // The top byte of turned is the first line: k = 0 shifts by 56, k = 7 by 0.
      for (int k = 0; k < 8; ++k) line[std::size_t(k) * line_stride] = std::uint8_t(turned >> (56 - 8 * k));
    }
  }
}

// Line c of the output collects byte first_column + c of each row, in row order, each byte written
// copies times. Nothing is turned within a byte.
void gather_bytes_portable(const std::uint8_t* const* rows, int count, int first_column, int byte_columns,
                           std::uint8_t* to, std::size_t line_stride, int copies, std::uint8_t flip) {
  // Rows a block at a time, so that each block's bytes are read while they are near.
  constexpr int block = 64;
  for (int first = 0; first < count; first += block) {
    // The last block may be shorter: 100 rows are taken as 0 to 63 and 64 to 99.
    const int last = first + block < count ? first + block : count;
    for (int c = 0; c < byte_columns; ++c) {
      std::uint8_t* line = to + std::size_t(c) * line_stride;
      for (int m = first; m < last; ++m) {
        const std::uint8_t b = rows[m][first_column + c] ^ flip;
        // The place depends on m, not on the place within the block, so the blocks join without
        // gaps. With two copies row 3 fills the bytes 6 and 7.
        for (int k = 0; k < copies; ++k) line[m * copies + k] = b;
      }
    }
  }
}

// Both digits of every byte value, worked out at compile time: entry 0xAF is 'a', 'f'. The pairs
// have no terminating zero, so they are copied by length.
constexpr std::array<std::array<char, 2>, 256> hex_digits = [] {
  std::array<std::array<char, 2>, 256> digits{};
  const char* hex = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) digits[std::size_t(b)] = {hex[b >> 4], hex[b & 15]};
  return digits;
}();

// Writes exactly 2 * count characters and no terminator. The XOR of two bytes stays within 0 to
// 255, so it is a valid index.
void hex_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  for (std::size_t i = 0; i < count; ++i, to += 2) std::memcpy(to, hex_digits[from[i] ^ flip].data(), 2);
}

// As hex_portable, but each byte gets a line of its own, ended by CR and LF: 4 * count characters.
void hex_lines_portable(const std::uint8_t* from, std::size_t count, char* to, std::uint8_t flip) {
  for (std::size_t i = 0; i < count; ++i, to += 4) {
    std::memcpy(to, hex_digits[from[i] ^ flip].data(), 2);
    to[2] = '\r';
    to[3] = '\n';
  }
}

constexpr picture_kernels portable{turn_bits_portable, gather_bytes_portable, hex_portable, hex_lines_portable};

#if STEMMA_X86_VECTORS

// ---- SSE2 --------------------------------------------------------------------------------------------------------
//
// A 16 x 16 block of bytes is transposed in four equal steps, each of which
// interleaves vector k with vector k + 8: a step moves the byte at (vector
// v3v2v1v0, place p3p2p1p0) to (v2v1v0p3, p2p1p0v3), so four steps exchange
// vector and place. The vector of byte column c then holds that byte of the
// 16 rows: the most significant bits of its bytes (one movemask) are pixel
// column 8c of the 16 rows, and doubling the bytes brings up the next pixel
// column. The rows are taken in the order 7 ... 0, 15 ... 8, so that each
// byte of a mask is a group of 8 rows, its first row in the most significant
// bit.

inline void transpose_16x16(__m128i v[16]) {
  for (int step = 0; step < 4; ++step) {
    // The results need their own array: those for k = 0 would land in v[0] and v[1], and v[1] is
    // still to be read for k = 1.
    __m128i t[16];
    for (int k = 0; k < 8; ++k) {
      t[2 * k] = _mm_unpacklo_epi8(v[k], v[k + 8]);
      t[2 * k + 1] = _mm_unpackhi_epi8(v[k], v[k + 8]);
    }
    for (int k = 0; k < 16; ++k) v[k] = t[k];
  }
}

// The load accepts any address, so rows and first columns need no alignment.
inline __m128i load_128(const std::uint8_t* at, __m128i flips) {
  return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flips);
}

// x86 stores the low byte first: bits 0 to 7 go to the first group's byte, bits 8 to 15 to the
// next one. memcpy allows an odd address.
inline void store_16(std::uint8_t* to, unsigned bits) {
  const std::uint16_t value = std::uint16_t(bits);
  std::memcpy(to, &value, 2);
}

// 16 rows (two groups) by 16 byte columns from column on; to is line 0 of those columns, at the first group's byte.
void turn_16_rows_sse2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride,
                       __m128i flips) {
  __m128i v[16];
  // i ^ 7 gives the order 7 ... 0, 15 ... 8. Movemask puts byte i into bit i, so row 0, loaded as
  // vector 7, ends in bit 7, and row 8, loaded as vector 15, in bit 15.
  for (int i = 0; i < 16; ++i) v[i] = load_128(rows[i ^ 7] + column, flips);
  transpose_16x16(v);
  for (int c = 0; c < 16; ++c) {
    __m128i b = v[c];
    std::uint8_t* line = to + std::size_t(8 * c) * stride;
    // SSE2 has no shift for single bytes; adding b to itself moves each byte left by one bit with
    // no carry into its neighbour.
    for (int p = 0; p < 8; ++p, b = _mm_add_epi8(b, b)) store_16(line + std::size_t(p) * stride, _mm_movemask_epi8(b));
  }
}

// 8 rows by 32 byte columns (the second 16 in the upper bytes of the vectors), or by 16 when half.
void turn_8_rows_sse2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride, __m128i flips,
                      bool half) {
  __m128i v[16];
  // Vectors 0 to 7 take the rows 7 ... 0 at column, vectors 8 to 15 the same rows 16 bytes further
  // on. When half, those further bytes may lie past the end of the rows, so they are not read;
  // flips merely fills the vectors.
  for (int i = 0; i < 16; ++i)
    v[i] = half && i >= 8 ? flips : load_128(rows[(i & 7) ^ 7] + column + 16 * (i >> 3), flips);
  transpose_16x16(v);
  for (int c = 0; c < 16; ++c) {
    __m128i b = v[c];
    std::uint8_t* line = to + std::size_t(8 * c) * stride;
    std::uint8_t* second = to + std::size_t(8 * (c + 16)) * stride;
    for (int p = 0; p < 8; ++p, b = _mm_add_epi8(b, b)) {
      // The low byte of the mask belongs to byte column c, the high byte to c + 16.
      const unsigned bits = unsigned(_mm_movemask_epi8(b));
      line[std::size_t(p) * stride] = std::uint8_t(bits);
      if (!half) second[std::size_t(p) * stride] = std::uint8_t(bits >> 8);
    }
  }
}

void turn_bits_sse2(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns, std::uint8_t* to,
                    std::size_t line_stride, std::uint8_t flip) {
  const __m128i flips = _mm_set1_epi8(char(flip));
  // Where byte column c, counted from first_column, begins in the output of group j.
  auto at = [&](int c, int j) { return to + std::size_t(8 * c) * line_stride + std::size_t(j); };
  int j = 0;
  // Groups go in pairs, since 16 rows fill the vectors. With 3 groups and 50 byte columns, the
  // pair does 48 columns in three blocks and leaves 2 to the portable code; the odd group does 32,
  // then 16 as a half block, and leaves 2 as well. A remainder of 0 columns is harmless, as the
  // portable loops then do nothing.
  for (; j + 2 <= groups; j += 2) {
    int c = 0;
    for (; c + 16 <= byte_columns; c += 16)
      turn_16_rows_sse2(rows + 8 * j, first_column + c, at(c, j), line_stride, flips);
    turn_bits_portable(rows + 8 * j, 2, first_column + c, byte_columns - c, at(c, j), line_stride, flip);
  }
  if (j == groups) return;
  int c = 0;
  for (; c + 32 <= byte_columns; c += 32)
    turn_8_rows_sse2(rows + 8 * j, first_column + c, at(c, j), line_stride, flips, false);
  if (c + 16 <= byte_columns) {
    turn_8_rows_sse2(rows + 8 * j, first_column + c, at(c, j), line_stride, flips, true);
    c += 16;
  }
  turn_bits_portable(rows + 8 * j, 1, first_column + c, byte_columns - c, at(c, j), line_stride, flip);
}

void gather_16_rows_sse2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride, int copies,
                         __m128i flips) {
  __m128i v[16];
  // The rows stay in their natural order here: whole bytes are stored, not masks, so byte i of a
  // vector must be row i.
  for (int i = 0; i < 16; ++i) v[i] = load_128(rows[i] + column, flips);
  transpose_16x16(v);
  for (int c = 0; c < 16; ++c) {
    auto* line = reinterpret_cast<__m128i*>(to + std::size_t(c) * stride);
    // Only one copy or two are provided for: whatever is not 1 is stored doubled, 32 bytes to a
    // line.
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
  // The part of the width that whole vectors cover: 16 of 20 byte columns, for instance.
  const int wide = byte_columns / 16 * 16;
  int m = 0;
  for (; m + 16 <= count; m += 16)
    for (int c = 0; c < wide; c += 16)
      gather_16_rows_sse2(rows + m, first_column + c, to + std::size_t(c) * line_stride + std::size_t(m * copies),
                          line_stride, copies, flips);
  // Two remainders are left. For 40 rows by 20 columns the vectors did rows 0 to 31 of columns 0
  // to 15; this call does columns 16 to 19 of those rows, and the next one rows 32 to 39 over the
  // full width.
  gather_bytes_portable(rows, m, first_column + wide, byte_columns - wide, to + std::size_t(wide) * line_stride,
                        line_stride, copies, flip);
  gather_bytes_portable(rows + m, count - m, first_column, byte_columns, to + std::size_t(m * copies), line_stride,
                        copies, flip);
}

// The digits of 16 bytes: those of bytes 0 to 7 in the first vector, of 8 to 15 in the second.
// Each nibble (0 to 15) as its digit.
inline __m128i digits_128(__m128i nibbles) {
  // The letters do not follow the digits in ASCII, so nibbles above 9 get a further 39 ('a' - '0'
  // - 10). 9 gives 57, '9'; 12 gives 12 + 48 + 39 = 99, 'c'.
  const __m128i zero = _mm_set1_epi8('0'), letters = _mm_set1_epi8('a' - '0' - 10);
  return _mm_add_epi8(_mm_add_epi8(nibbles, zero), _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), letters));
}

inline void hex_16(__m128i bytes, __m128i& first, __m128i& second) {
  const __m128i low_nibbles = _mm_set1_epi8(0x0F);
  // The shift works on 16-bit units, so bits of the neighbouring byte slide into the upper nibble;
  // the mask removes them.
  const __m128i high = digits_128(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibbles));
  const __m128i low = digits_128(_mm_and_si128(bytes, low_nibbles));
  // Interleaving puts the high digit of each byte before its low one, as text needs it.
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
  // 0x0A0D lies in memory as 0D 0A, which is CR then LF.
  const __m128i flips = _mm_set1_epi8(char(flip)), line_end = _mm_set1_epi16(0x0A0D);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16, to += 64) {
    __m128i first, second;
    hex_16(load_128(from + i, flips), first, second);
    auto* out = reinterpret_cast<__m128i*>(to);
    // Interleaving 16-bit units sets a line end after each pair of digits, four lines to a vector,
    // so 16 bytes make 64 characters.
    _mm_storeu_si128(out, _mm_unpacklo_epi16(first, line_end));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(first, line_end));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(second, line_end));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(second, line_end));
  }
  hex_lines_portable(from + i, count - i, to, flip);
}

constexpr picture_kernels sse2{turn_bits_sse2, gather_bytes_sse2, hex_sse2, hex_lines_sse2};

// ---- AVX2 --------------------------------------------------------------------------------------------------------
//
// The same steps in both 128-bit halves of each vector at once: the lower
// halves hold 16 byte columns, the upper halves the next 16.

#define STEMMA_AVX2 __attribute__((target("avx2")))

// The attribute permits AVX2 instructions in this function alone, so the rest of the file still
// runs on processors without them. The functions marked with it may be called only once the
// processor is known to have AVX2. The unpack instructions work within each 128-bit half, so
// afterwards v[c] holds byte column c below and c + 16 above.
STEMMA_AVX2 inline void transpose_16x16_twice(__m256i v[16]) {
  for (int step = 0; step < 4; ++step) {
    __m256i t[16];
    for (int k = 0; k < 8; ++k) {
      t[2 * k] = _mm256_unpacklo_epi8(v[k], v[k + 8]);
      t[2 * k + 1] = _mm256_unpackhi_epi8(v[k], v[k + 8]);
    }
    for (int k = 0; k < 16; ++k) v[k] = t[k];
  }
}

STEMMA_AVX2 inline __m256i load_256(const std::uint8_t* at, __m256i flips) {
  return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), flips);
}

// 16 rows by 32 byte columns.
STEMMA_AVX2 void turn_16_rows_avx2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride,
                                   __m256i flips) {
  __m256i v[16];
  for (int i = 0; i < 16; ++i) v[i] = load_256(rows[i ^ 7] + column, flips);
  transpose_16x16_twice(v);
  for (int c = 0; c < 16; ++c) {
    __m256i b = v[c];
    std::uint8_t* line = to + std::size_t(8 * c) * stride;
    std::uint8_t* second = to + std::size_t(8 * (c + 16)) * stride;
    for (int p = 0; p < 8; ++p, b = _mm256_add_epi8(b, b)) {
      const unsigned bits = unsigned(_mm256_movemask_epi8(b));
      // store_16 keeps just the low 16 bits, those of column c for both groups; the upper 16 are
      // column c + 16.
      store_16(line + std::size_t(p) * stride, bits);
      store_16(second + std::size_t(p) * stride, bits >> 16);
    }
  }
}

// 8 rows by 64 byte columns: the bytes of a mask are the columns c, c + 32, c + 16 and c + 48.
STEMMA_AVX2 void turn_8_rows_avx2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride,
                                  __m256i flips) {
  __m256i v[16];
  // Vectors 0 to 7 hold the columns 0 to 31 of the eight rows, vectors 8 to 15 the columns 32 to
  // 63. Each half of a vector interleaves the two sets, which gives the order of the offsets
  // below.
  for (int i = 0; i < 16; ++i) v[i] = load_256(rows[(i & 7) ^ 7] + column + 32 * (i >> 3), flips);
  transpose_16x16_twice(v);
  constexpr int offsets[4] = {0, 32, 16, 48};
  for (int c = 0; c < 16; ++c) {
    __m256i b = v[c];
    for (int p = 0; p < 8; ++p, b = _mm256_add_epi8(b, b)) {
      const unsigned bits = unsigned(_mm256_movemask_epi8(b));
      for (int q = 0; q < 4; ++q) to[std::size_t(8 * (c + offsets[q]) + p) * stride] = std::uint8_t(bits >> (8 * q));
    }
  }
}

STEMMA_AVX2 void turn_bits_avx2(const std::uint8_t* const* rows, int groups, int first_column, int byte_columns,
                                std::uint8_t* to, std::size_t line_stride, std::uint8_t flip) {
  const __m256i flips = _mm256_set1_epi8(char(flip));
  auto at = [&](int c, int j) { return to + std::size_t(8 * c) * line_stride + std::size_t(j); };
  int j = 0;
  for (; j + 2 <= groups; j += 2) {
    int c = 0;
    for (; c + 32 <= byte_columns; c += 32)
      turn_16_rows_avx2(rows + 8 * j, first_column + c, at(c, j), line_stride, flips);
    // At most 31 columns are left, of which the SSE2 version does 16 at once if it can.
    turn_bits_sse2(rows + 8 * j, 2, first_column + c, byte_columns - c, at(c, j), line_stride, flip);
  }
  if (j == groups) return;
  int c = 0;
  for (; c + 64 <= byte_columns; c += 64)
    turn_8_rows_avx2(rows + 8 * j, first_column + c, at(c, j), line_stride, flips);
  // Up to 63 columns are left to the narrower steps: of 100, 64 are done above, 32 by SSE2 and 4
  // by the portable code.
  turn_bits_sse2(rows + 8 * j, 1, first_column + c, byte_columns - c, at(c, j), line_stride, flip);
}

// 16 rows by 32 byte columns.
STEMMA_AVX2 void gather_16_rows_avx2(const std::uint8_t* const* rows, int column, std::uint8_t* to, std::size_t stride,
                                     int copies, __m256i flips) {
  __m256i v[16];
  for (int i = 0; i < 16; ++i) v[i] = load_256(rows[i] + column, flips);
  transpose_16x16_twice(v);
  for (int c = 0; c < 16; ++c) {
    auto* line = reinterpret_cast<__m128i*>(to + std::size_t(c) * stride);
    auto* second = reinterpret_cast<__m128i*>(to + std::size_t(c + 16) * stride);
    if (copies == 1) {
      _mm_storeu_si128(line, _mm256_castsi256_si128(v[c]));
      _mm_storeu_si128(second, _mm256_extracti128_si256(v[c], 1));
    } else {
      // Doubling also stays within the halves: low has rows 0 to 7 and high rows 8 to 15, each
      // with column c in its lower half and c + 16 in its upper. A line therefore takes the same
      // half of both.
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
  for (; m + 16 <= count; m += 16)
    for (int c = 0; c < wide; c += 32)
      gather_16_rows_avx2(rows + m, first_column + c, to + std::size_t(c) * line_stride + std::size_t(m * copies),
                          line_stride, copies, flips);
  // m is a multiple of 16 here, so SSE2 can still take these columns 16 rows at a time. The rows
  // after m are fewer than 16, too few for it, and go straight to the portable code.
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
    __m256i first, second;
    hex_32(load_256(from + i, flips), first, second);
    auto* out = reinterpret_cast<__m256i*>(to);
    // first has the digits of bytes 0-7 and 16-23, second those of 8-15 and 24-31. 0x20 joins the
    // lower halves into bytes 0-15, 0x31 the upper halves into 16-31; stored as they are, the text
    // would be out of order.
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
    // The lower halves of a and b are bytes 0-7, those of c and d 8-15; the upper halves follow as
    // 16-23 and 24-31.
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(c, d, 0x20));
    _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(a, b, 0x31));
    _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(c, d, 0x31));
  }
  hex_lines_sse2(from + i, count - i, to, flip);
}

constexpr picture_kernels avx2{turn_bits_avx2, gather_bytes_avx2, hex_avx2, hex_lines_avx2};

#endif

}  // namespace

// Gives null for a set that this build or this processor lacks, so the result must be checked; the
// portable table is there in every build. The tables are constants that last as long as the
// program.
const picture_kernels* picture_kernels_in(instruction_set set) {
  switch (set) {
    case instruction_set::portable: return &portable;
#if STEMMA_X86_VECTORS
    // SSE2 belongs to every x86-64 processor, so only AVX2 has to be asked for at run time.
    case instruction_set::sse2: return &sse2;
    case instruction_set::avx2: return __builtin_cpu_supports("avx2") ? &avx2 : nullptr;
#else
    default: return nullptr;
#endif
  }
  return nullptr;
}

const picture_kernels& fastest_picture_kernels() {
  // Chosen once, on the first call, even when several threads make it together; later calls return
  // the same table. The list runs from the widest set down, since the first one available wins.
  static const picture_kernels* const fastest = [] {
    for (instruction_set set : {instruction_set::avx2, instruction_set::sse2})
      if (const picture_kernels* kernels = picture_kernels_in(set)) return kernels;
    return &portable;
  }();
  return *fastest;
}

}  // namespace platform
