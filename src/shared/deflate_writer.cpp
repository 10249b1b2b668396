/*
 * Gathers literals and copies as packed 32-bit symbols and turns them into deflate blocks. Copies
 * are added to symbols_ while fixed_bits_ keeps what they would cost in the fixed codes; end_block
 * builds Huffman codes from the symbol counts, weighs the two sizes and has write_symbols send the
 * block in the cheaper codes. Finished bytes are the first used_ bytes of out_, and the bits that
 * do not yet fill a word wait in bits_. put does not grow out_, so room_for has to be called ahead
 * of it. Bytes stored as they are first end the block in hand, which keeps the output in order.
 */
#include "shared/deflate_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Extra bits that follow each length symbol: index 12 has base 19 and 2 extra bits, so it covers
// lengths 19 to 22.
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the lengths of the code of code lengths are sent.
constexpr std::array<int, 19> length_code_order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int end_of_block = 256;
constexpr int literal_symbols = 286;
constexpr int distance_symbols = 30;
// Marks a symbol as a copy. Below it lie the length, in 9 bits from bit 15, and the distance less
// 1, in the low 15 bits. A literal is just its value.
constexpr std::uint32_t copy_flag = 0x80000000u;

constexpr std::array<std::uint8_t, 259> make_length_symbols() {
  std::array<std::uint8_t, 259> made{};
  for (int length = 3; length <= 258; ++length) {
    // The search runs down from the top so that 258 gets its own symbol without extra bits, not
    // the one for 227 with its 5 extra bits filled.
    int k = 28;
    while (length_base[std::size_t(k)] > length) --k;
    made[std::size_t(length)] = std::uint8_t(k);
  }
  return made;
}

// The length symbol of each copy length, less 257.
constexpr std::array<std::uint8_t, 259> length_symbol = make_length_symbols();

// The distance symbol of a distance of 1 to 32768.
int distance_symbol(std::size_t distance) {
  // Distances 1 and 2 need this branch: less would be 0 or 1, and the shift by top - 1 below would
  // be negative.
  if (distance <= 4) return int(distance) - 1;
  const std::size_t less = distance - 1;
  const int top = std::bit_width(less) - 1;
  // Two symbols share each power of two, told apart by the bit after the top one. Distance 7 gives
  // less = 6 (binary 110), top = 2 and symbol 4 + 1 = 5, whose base is 7.
  return 2 * top + int((less >> (top - 1)) & 1);
}

// Huffman codes go out from their highest bit, while put fills from the lowest, so codes are kept
// turned round: 110 becomes 011.
constexpr std::uint32_t reversed(std::uint32_t value, int length) {
  std::uint32_t turned = 0;
  for (int i = 0; i < length; ++i) turned |= ((value >> i) & 1u) << (length - 1 - i);
  return turned;
}

// The lengths of a Huffman code for the frequencies, none longer than
// limit, the code complete (as inflaters ask): at least two symbols have a
// code, so that even one symbol alone takes a bit.
std::vector<int> code_lengths(std::vector<std::uint32_t> frequency, int limit) {
  const std::size_t count = frequency.size();
  // Symbols from 0 on are given a count of 1 until two are in use. A block without copies thus
  // gets distance symbols 0 and 1, a bit each. frequency is a copy, so the caller's counts stay at
  // 0 and the padding adds nothing to the size worked out from them.
  for (std::size_t s = 0, used = std::size_t(
                              std::count_if(frequency.begin(), frequency.end(), [](std::uint32_t f) { return f > 0; }));
       used < 2 && s < count; ++s)
    if (frequency[s] == 0) frequency[s] = 1, ++used;
  // The tree by merging the two lightest nodes, leaves first in order of weight.
  std::vector<std::size_t> leaves;
  for (std::size_t s = 0; s < count; ++s)
    if (frequency[s] > 0) leaves.push_back(s);
  std::stable_sort(leaves.begin(), leaves.end(),
                   [&](std::size_t a, std::size_t b) { return frequency[a] < frequency[b]; });
  const std::size_t n = leaves.size();
  // Nodes 0 to n - 1 are the leaves, n to 2n - 2 the merged nodes in the order they are made; the
  // last is the root.
  std::vector<std::uint64_t> weight(2 * n);
  std::vector<std::size_t> parent(2 * n, 0);
  for (std::size_t i = 0; i < n; ++i) weight[i] = frequency[leaves[i]];
  std::size_t next_leaf = 0, next_inner = n, made = n;
  // Merged nodes come out in rising weight, so the lightest node left is at the front of either
  // the leaves or the merged nodes. A tie takes the leaf, which keeps the tree shallow.
  const auto lightest = [&] {
    if (next_leaf < n && (next_inner >= made || weight[next_leaf] <= weight[next_inner])) return next_leaf++;
    return next_inner++;
  };
  for (; made < 2 * n - 1; ++made) {
    const std::size_t a = lightest(), b = lightest();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
  }
  std::vector<int> depth(2 * n - 1, 0);
  // A parent has a higher index than its children, so going down from the root finds its depth
  // already set.
  for (std::size_t node = 2 * n - 2; node-- > 0;) depth[node] = depth[parent[node]] + 1;
  std::vector<int> lengths(count, 0);
  for (std::size_t i = 0; i < n; ++i) lengths[leaves[i]] = std::min(depth[i], limit);
  // Codes cut to the limit overfill it: the deepest codes below the limit
  // go a bit deeper until the code fits, then the deepest come up where
  // there is room left, until it is complete.
  const auto room = [&](int length) { return std::uint64_t(1) << (limit - length); };
  // Space is counted in codes of the longest length: with a limit of 15 the whole is 32768, and a
  // code of 1 bit fills 16384 of it.
  std::uint64_t filled = 0;
  for (std::size_t s = 0; s < count; ++s)
    if (lengths[s]) filled += room(lengths[s]);
  const std::uint64_t whole = std::uint64_t(1) << limit;
  const auto deepest = [&](auto fits) {
    std::size_t chosen = count;
    for (std::size_t s = 0; s < count; ++s)
      if (lengths[s] && fits(lengths[s]) &&
          (chosen == count || lengths[s] > lengths[chosen] ||
           (lengths[s] == lengths[chosen] && frequency[s] < frequency[chosen])))
        chosen = s;
    return chosen;
  };
  // A code one bit longer needs half the space. There are at most 2^limit symbols, so an overfull
  // code still has one shorter than the limit to lengthen.
  while (filled > whole) {
    const std::size_t s = deepest([&](int length) { return length < limit; });
    filled -= room(lengths[s]) / 2;
    ++lengths[s];
  }
  // A code one bit shorter takes twice the space, hence the check that its present room fits in
  // the gap. The gap is a multiple of the room of the longest code, so one that fits is found.
  while (filled < whole) {
    const std::size_t s = deepest([&](int length) { return length > 1 && room(length) <= whole - filled; });
    filled += room(lengths[s]);
    --lengths[s];
  }
  return lengths;
}

}  // namespace

// The codes of a block: for literals and lengths, and for distances.
struct deflate_writer::codes {
  std::array<code, 288> literal{};
  std::array<code, 30> distance{};

  // Canonical codes of the lengths (RFC 1951, 3.2.2).
  template <std::size_t size>
  static void assign(std::array<code, size>& to, const std::vector<int>& lengths) {
    // For lengths 2, 1, 3, 3 the first codes are 0 for one bit, 10 for two and 110 for three, so
    // the symbols get 10, 0, 110 and 111.
    std::array<std::uint32_t, 17> of_length{}, next{};
    for (int length : lengths) ++of_length[std::size_t(length)];
    // Unused symbols have length 0; counted, they would shift the first code of every length.
    of_length[0] = 0;
    for (std::size_t bits = 1; bits <= 16; ++bits) next[bits] = (next[bits - 1] + of_length[bits - 1]) << 1;
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (const int length = lengths[s]) to[s] = {reversed(next[std::size_t(length)]++, length), length};
  }
};

void deflate_writer::copy(std::size_t length, std::size_t distance) {
  symbols_.push_back(copy_flag | std::uint32_t(length) << 15 | std::uint32_t(distance - 1));
  const int k = length_symbol[length];
  // In the fixed code, symbols 257 to 279 take 7 bits and those from 280 on take 8; distances take
  // 5. A copy of length 10 at distance 5 costs 7 + 0 + 5 + 1 = 13 bits.
  const int symbol_bits = k < 280 - 257 ? 7 : 8;
  fixed_bits_ += std::uint64_t(symbol_bits + length_extra[std::size_t(k)] + 5 +
                               distance_extra[std::size_t(distance_symbol(distance))]);
}

void deflate_writer::end_block(bool last) {
  // An empty block is left out unless it is the last, which must be written to end the stream.
  if (symbols_.empty() && !last) return;
  std::vector<std::uint32_t> literal_frequency(literal_symbols, 0), distance_frequency(distance_symbols, 0);
  std::uint64_t extra_bits = 0;
  for (const std::uint32_t symbol : symbols_) {
    if (!(symbol & copy_flag)) {
      ++literal_frequency[symbol];
      continue;
    }
    const int k = length_symbol[(symbol >> 15) & 0x1FF];
    const int d = distance_symbol((symbol & 0x7FFF) + 1);
    ++literal_frequency[std::size_t(257 + k)];
    ++distance_frequency[std::size_t(d)];
    extra_bits += std::uint64_t(length_extra[std::size_t(k)] + distance_extra[std::size_t(d)]);
  }
  // Each block sends its end mark once, so it needs a code and counts towards the size.
  literal_frequency[end_of_block] = 1;
  const std::vector<int> literal_lengths = code_lengths(literal_frequency, 15);
  const std::vector<int> distance_lengths = code_lengths(distance_frequency, 15);

  // The code lengths, run-length coded: 16 repeats the last 3 to 6 times,
  // 17 and 18 give 3 to 10 and 11 to 138 zeros.
  std::size_t literal_count = literal_symbols, distance_count = distance_symbols;
  while (literal_count > 257 && literal_lengths[literal_count - 1] == 0) --literal_count;
  while (distance_count > 1 && distance_lengths[distance_count - 1] == 0) --distance_count;
  // Both sets of lengths form one sequence, so a run may pass from the literals into the
  // distances.
  std::vector<int> all(literal_lengths.begin(), literal_lengths.begin() + std::ptrdiff_t(literal_count));
  all.insert(all.end(), distance_lengths.begin(), distance_lengths.begin() + std::ptrdiff_t(distance_count));
  struct length_code {
    int symbol, extra, extra_bits;
  };
  std::vector<length_code> sent;
  for (std::size_t i = 0; i < all.size();) {
    const int value = all[i];
    std::size_t run = 1;
    while (i + run < all.size() && all[i + run] == value) ++run;
    i += run;
    if (value == 0) {
      // A run of 140 zeros gives one 18 for 138 of them, and the two left over are sent singly.
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        sent.push_back({18, int(std::min<std::size_t>(run, 138) - 11), 7});
      if (run >= 3) sent.push_back({17, int(run - 3), 3}), run = 0;
    } else {
      // Symbol 16 repeats the length before it, so the value itself goes first. A run of eight
      // gives the value, a 16 for six more, and the value again.
      sent.push_back({value, 0, 0});
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6))
        sent.push_back({16, int(std::min<std::size_t>(run, 6) - 3), 2});
    }
    for (; run > 0; --run) sent.push_back({value, 0, 0});
  }
  std::vector<std::uint32_t> length_frequency(19, 0);
  for (const length_code& c : sent) ++length_frequency[std::size_t(c.symbol)];
  // The limit is 7 because these lengths are themselves sent in 3 bits each.
  const std::vector<int> length_lengths = code_lengths(length_frequency, 7);
  std::size_t length_count = 19;
  while (length_count > 4 && length_lengths[std::size_t(length_code_order[length_count - 1])] == 0) --length_count;

  // The block's size in its own codes, beside its size in the fixed codes.
  std::uint64_t own_bits = 3 + 5 + 5 + 4 + 3 * length_count + extra_bits;
  for (const length_code& c : sent) own_bits += std::uint64_t(length_lengths[std::size_t(c.symbol)] + c.extra_bits);
  for (int s = 0; s < literal_symbols; ++s)
    own_bits += std::uint64_t(literal_frequency[std::size_t(s)]) * std::uint64_t(literal_lengths[std::size_t(s)]);
  for (int s = 0; s < distance_symbols; ++s)
    own_bits += std::uint64_t(distance_frequency[std::size_t(s)]) * std::uint64_t(distance_lengths[std::size_t(s)]);
  // 3 bits of block header and the 7-bit end mark come on top of the symbols.
  const std::uint64_t fixed_bits = 3 + fixed_bits_ + 7;

  codes made;
  // A copy takes at most 15 + 5 bits for its length and 15 + 13 for its distance: 48 bits, or 6
  // bytes. The 1024 covers the block's header and code lengths.
  room_for(symbols_.size() * 6 + 1024);
  if (fixed_bits <= own_bits) {
    // The lowest bit says whether the block is the last; the two above it give the type, 1 for
    // fixed codes and 2 for the block's own.
    put((last ? 1u : 0u) | 0b010u, 3);
    // Symbols 286 and 287 are never sent, but their 8-bit codes must be counted, or the 9-bit
    // codes would start too low.
    std::vector<int> fixed_literal(288), fixed_distance(30, 5);
    for (int s = 0; s < 288; ++s) fixed_literal[std::size_t(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    codes::assign(made.literal, fixed_literal);
    codes::assign(made.distance, fixed_distance);
  } else {
    put((last ? 1u : 0u) | 0b100u, 3);
    put(literal_count - 257, 5);
    put(distance_count - 1, 5);
    put(length_count - 4, 4);
    for (std::size_t k = 0; k < length_count; ++k)
      put(std::uint64_t(length_lengths[std::size_t(length_code_order[k])]), 3);
    std::array<code, 19> of_lengths{};
    codes::assign(of_lengths, length_lengths);
    for (const length_code& c : sent) {
      const code& sent_code = of_lengths[std::size_t(c.symbol)];
      put(sent_code.bits | std::uint64_t(c.extra) << sent_code.length, sent_code.length + c.extra_bits);
    }
    codes::assign(made.literal, literal_lengths);
    codes::assign(made.distance, distance_lengths);
  }
  write_symbols(made);
  symbols_.clear();
  fixed_bits_ = 0;
  if (last) align_to_byte();
}

void deflate_writer::write_symbols(const codes& made) {
  for (const std::uint32_t symbol : symbols_) {
    if (!(symbol & copy_flag)) {
      const code& literal = made.literal[symbol];
      put(literal.bits, literal.length);
      continue;
    }
    const std::size_t length = (symbol >> 15) & 0x1FF, distance = (symbol & 0x7FFF) + 1;
    const int k = length_symbol[length];
    const code& length_code = made.literal[std::size_t(257 + k)];
    // The extra bits sit above the code, in one put of at most 20 bits. The distance needs up to
    // 28, so it has a put of its own to stay within 32.
    put(length_code.bits | std::uint64_t(length - std::size_t(length_base[std::size_t(k)])) << length_code.length,
        length_code.length + length_extra[std::size_t(k)]);
    const int d = distance_symbol(distance);
    const code& distance_code = made.distance[std::size_t(d)];
    put(distance_code.bits | std::uint64_t(distance - std::size_t(distance_base[std::size_t(d)]))
                                 << distance_code.length,
        distance_code.length + distance_extra[std::size_t(d)]);
  }
  const code& end = made.literal[end_of_block];
  put(end.bits, end.length);
}

void deflate_writer::store(const std::uint8_t* bytes, std::size_t count) {
  end_block(false);
  while (count > 0) {
    const std::size_t part = std::min<std::size_t>(count, 65535);
    put(0b000, 3);  // not the last block; stored
    align_to_byte();
    room_for(part + 4);
    // The length and its complement, low byte first: 300 gives 2C 01 D3 FE.
    const std::uint8_t lengths[4] = {std::uint8_t(part), std::uint8_t(part >> 8), std::uint8_t(~part),
                                     std::uint8_t(~part >> 8)};
    std::memcpy(out_.data() + used_, lengths, 4);
    std::memcpy(out_.data() + used_ + 4, bytes, part);
    used_ += 4 + part;
    bytes += part;
    count -= part;
  }
}

// Symbols still gathered are not written here, so a block that should come before these bytes must
// be ended first.
void deflate_writer::put_bytes(const std::uint8_t* bytes, std::size_t count) {
  align_to_byte();
  room_for(count);
  std::memcpy(out_.data() + used_, bytes, count);
  used_ += count;
}

// At most 32 bits at once: the bits waiting are fewer than 32.
void deflate_writer::put(std::uint64_t bits, int count) {
  // bits must have nothing set above count, or it would mix with what is put next.
  bits_ |= bits << bit_count_;
  bit_count_ += count;
  if (bit_count_ >= 32) {
    const std::uint32_t word = std::uint32_t(bits_);
    for (int k = 0; k < 4; ++k) out_[used_ + std::size_t(k)] = std::uint8_t(word >> (8 * k));
    used_ += 4;
    bits_ >>= 32;
    bit_count_ -= 32;
  }
}

void deflate_writer::align_to_byte() {
  room_for(8);
  // The last byte is filled up with zero bits. From 11 bits the count goes to 3 and then -5, which
  // is why it is set to 0 afterwards.
  for (; bit_count_ > 0; bit_count_ -= 8) {
    out_[used_++] = std::uint8_t(bits_);
    bits_ >>= 8;
  }
  bits_ = 0;
  bit_count_ = 0;
}

// Removes the first count bytes, at most used_, and moves the rest to the front; bits still
// waiting are untouched.
void deflate_writer::drop_made(std::size_t count) {
  if (count == 0) return;
  std::memmove(out_.data(), out_.data() + count, used_ - count);
  used_ -= count;
}

void deflate_writer::room_for(std::size_t bytes) {
  // Growing to at least twice the size keeps the copying small over many calls.
  if (out_.size() < used_ + bytes + 8) out_.resize(std::max(2 * out_.size(), used_ + bytes + 8));
}
