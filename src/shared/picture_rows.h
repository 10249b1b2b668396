#pragma once
// The rows of a picture, read where they lie: in a sprite, where a set bit is
// ink, or in a picture file mapped into memory, where a set bit is white paper.

#include <cstddef>
#include <cstdint>

#include "shared/sprite.h"

class picture_rows {
 public:
  explicit picture_rows(const sprite& picture)
      : sprite_(&picture), height_(picture.height()), width_(picture.width()), to_ink_(0) {}
  // height rows of width / 8 bytes, one after another from first, top row first.
  picture_rows(const std::uint8_t* first, int height, int width, bool white_bits)
      : first_(first), height_(height), width_(width), to_ink_(white_bits ? 0xFF : 0x00) {}

  // Row k counted from the top (0 is the top row).
  const std::uint8_t* row(int k) const {
    return sprite_ ? sprite_->row(k) : first_ + std::size_t(k) * std::size_t(row_bytes());
  }
  int height() const { return height_; }
  int width() const { return width_; }
  int row_bytes() const { return width_ / 8; }
  // What each byte is xor-ed with to give ink bits: 0, or FF where a set bit is white.
  std::uint8_t to_ink() const { return to_ink_; }

 private:
  const sprite* sprite_ = nullptr;
  const std::uint8_t* first_ = nullptr;
  int height_;
  int width_;
  std::uint8_t to_ink_;
};
