#pragma once
// The blocks of a deflate stream (RFC 1951) made from literals and copies
// given one by one: each block of them is written with Huffman codes made
// for it (or with the fixed codes, where those come out shorter), and bytes
// that nothing makes smaller are stored as they are.

#include <cstddef>
#include <cstdint>
#include <vector>

class deflate_writer {
 public:
  deflate_writer() = default;

  void literal(std::uint8_t byte) {
    symbols_.push_back(byte);
    fixed_bits_ += byte < 144 ? 8 : 9;
  }
  // A copy of length 3 to 258 bytes from distance 1 to 32768 bytes back.
  void copy(std::size_t length, std::size_t distance);

  // Where the symbols given stand, to take them back to.
  struct mark {
    std::size_t symbols = 0;
    std::uint64_t fixed_bits = 0;  // what they would take in the fixed code
  };
  mark here() const { return {symbols_.size(), fixed_bits_}; }
  void take_back_to(const mark& earlier) {
    symbols_.resize(earlier.symbols);
    fixed_bits_ = earlier.fixed_bits;
  }
  std::size_t waiting_symbols() const { return symbols_.size(); }

  // The symbols given since the last block, as a block (nothing when there
  // are none, unless it is the last block, which ends on a whole byte).
  void end_block(bool last);
  // The bytes as they are, in stored blocks, after a block of the symbols given.
  void store(const std::uint8_t* bytes, std::size_t count);
  // Whole bytes to the stream, after its last block (or before its first).
  void put_bytes(const std::uint8_t* bytes, std::size_t count);

  // The bytes of the stream made and not yet dropped, and the first count of them dropped.
  const std::uint8_t* data() const { return out_.data(); }
  std::size_t size() const { return used_; }
  void drop_made(std::size_t count);

 private:
  struct code {
    std::uint32_t bits = 0;  // its first bit in the lowest bit, as the stream takes it
    int length = 0;
  };
  struct codes;

  void write_symbols(const codes& made);
  void put(std::uint64_t bits, int count);
  void align_to_byte();
  void room_for(std::size_t bytes);

  // A literal (0 to 255), or a copy: top bit set, length << 15, distance - 1.
  std::vector<std::uint32_t> symbols_;
  std::uint64_t fixed_bits_ = 0;
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  std::uint64_t bits_ = 0;  // not yet written, the first in the lowest bit
  int bit_count_ = 0;
};
