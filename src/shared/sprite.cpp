/*
 * Holds the pixels either in a single block or in a table of row pointers into larger blocks, and
 * row() picks between them by one_block_. allocate and the large path of fill_from_top empty the
 * sprite first and choose the store by size, while allocate_rows builds the pointer table. Bytes
 * taken from the memory budget are tallied in held_bytes_, which free_store gives back. peek and
 * poke copy whole bytes row by row, turning a y counted from the bottom into a row counted from
 * the top.
 */
#include "shared/sprite.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/memory.h"
#include "shared/error_reporter.h"
#include "shared/picture_memory.h"

namespace {
const char* const create_failure = "Out of memory in sprite.create(), malloc() failed";
const char* const set_size_failure = "Out of memory in sprite.set_size(), malloc() failed";
// Rows of a large picture are allocated together in blocks of about this size.
constexpr std::size_t row_block_bytes = std::size_t(16) << 20;
}  // namespace

sprite::sprite(int rows, int width) { create(rows, width); }

sprite::sprite(bitmap& source) { source.peek(*this, 0, 0, source.width() - 1, source.height() - 1); }

sprite::sprite(sprite&& other) noexcept { *this = std::move(other); }

// The old store is given back first. held_bytes_ moves with the new one and is zeroed in other, so
// that the same bytes are not released twice.
sprite& sprite::operator=(sprite&& other) noexcept {
  if (this == &other) return *this;
  free_store();
  block_ = std::move(other.block_);
  rows_ = std::move(other.rows_);
  row_blocks_ = std::move(other.row_blocks_);
  height_ = other.height_;
  width_ = other.width_;
  allocated_rows_ = other.allocated_rows_;
  allocated_width_ = other.allocated_width_;
  one_block_ = other.one_block_;
  allocated_bits_ = other.allocated_bits_;
  held_bytes_ = other.held_bytes_;
  counted_ = other.counted_;
  other.rows_.clear();
  other.row_blocks_.clear();
  other.height_ = other.width_ = other.allocated_rows_ = other.allocated_width_ = 0;
  other.one_block_ = true;
  other.allocated_bits_ = 0;
  other.held_bytes_ = 0;
  return *this;
}

sprite::~sprite() { free_store(); }

// The sizes and one_block_ stay as they were, so a caller that goes on using the sprite has to set
// them.
void sprite::free_store() {
  block_.reset();
  rows_.clear();
  row_blocks_.clear();
  picture_memory::release(held_bytes_);
  held_bytes_ = 0;
}

int sprite::create(int rows, int width) {
  if (!allocate(rows, width, create_failure)) return 0;
  for (int k = 0; k < height_; ++k) std::memset(row(k), 0, std::size_t(row_bytes()));
  return 1;
}

int sprite::set_size(int rows, int width) {
  // One block can be cut into rows afresh, so only the total counts: 100 x 800 fits where 800 x
  // 100 was. Row pointers have fixed places, so there both sides must fit.
  bool reallocate =
      one_block_ ? std::int64_t(rows) * width > allocated_bits_ : rows > allocated_rows_ || width > allocated_width_;
  if (reallocate) return allocate(rows, width, set_size_failure);
  height_ = rows;
  width_ = width;
  return 1;
}

int sprite::allocate(int rows, int width, const char* failure_message) {
  if (rows < 0 || width < 0) rows = width = 0;
  free_store();
  height_ = width_ = allocated_rows_ = allocated_width_ = 0;
  one_block_ = true;
  allocated_bits_ = std::int64_t(rows) * width;
  std::size_t bytes = std::size_t(allocated_bits_ / 8);
  // 1000 rows of 512 pixels are 64000 bytes and go in one block; 1024 such rows reach 65536 and go
  // to the row store, as does a block that could not be had.
  if (allocated_bits_ / 8 < one_block_limit) {
    block_ = take(bytes);
    if (block_) {
      held_bytes_ = counted_ ? bytes : 0;
      height_ = rows;
      width_ = width;
      return 1;
    }
  }
  if (allocate_rows(rows, width)) return 1;
  allocated_bits_ = 0;
  return errors.report(8, "%s", failure_message);
}

// Does not touch held_bytes_: the caller adds the bytes once it has them.
std::unique_ptr<std::uint8_t[]> sprite::take(std::size_t bytes) const {
  return counted_ ? picture_memory::allocate(bytes) : picture_memory::allocate_uncounted(bytes);
}

int sprite::fill_from_top(int rows, int width, const row_filler& fill) {
  if (rows < 0 || width < 0) rows = width = 0;
  if (std::int64_t(rows) * width / 8 < one_block_limit) {
    if (!set_size(rows, width)) return 0;
    if (fill(0, rows)) return 1;
    free_store();
    height_ = width_ = 0;
    allocated_bits_ = 0;
    return 0;
  }
  free_store();
  height_ = width_ = allocated_rows_ = allocated_width_ = 0;
  one_block_ = true;
  allocated_bits_ = std::int64_t(rows) * width;
  bool fill_failed = false;
  // allocate_rows returns false for either failure; this notes which it was, since only a lack of
  // memory is still to be reported.
  const row_filler watched = [&](int first, int count) {
    fill_failed = !fill(first, count);
    return !fill_failed;
  };
  if (allocate_rows(rows, width, &watched)) return 1;
  allocated_bits_ = 0;
  return fill_failed ? 0 : errors.report(8, "%s", set_size_failure);
}

bool sprite::allocate_rows(int rows, int width, const row_filler* fill) {
  const std::size_t row_size = std::size_t(width / 8);
  // With rows of 1000 bytes a block takes 16777 rows, so 40000 rows make blocks of 16777, 16777
  // and 6446. The lower bounds of 1 keep a width under 8 or a height of 0 from dividing by zero.
  const int rows_per_block = int(
      std::clamp<std::size_t>(row_block_bytes / std::max<std::size_t>(row_size, 1), 1, std::size_t(std::max(rows, 1))));
  try {
    rows_.resize(std::size_t(rows));
    // Room for every block now, so that push_back below need not allocate outside the try.
    row_blocks_.reserve(std::size_t(rows / rows_per_block + 1));
  } catch (const std::bad_alloc&) {
    rows_.clear();
    return false;
  }
  for (int first = 0; first < rows; first += rows_per_block) {
    const int count = std::min(rows_per_block, rows - first);
    const std::size_t bytes = std::size_t(count) * row_size;
    std::unique_ptr<std::uint8_t[]> block = take(bytes);
    if (!block) {
      free_store();
      return false;
    }
    if (counted_) held_bytes_ += bytes;
    // Large pages fill a picture read into memory in a third of the time. A
    // large drawing, whose faults could wait for the system to gather them,
    // goes to a work file instead (msp_tre_file).
    platform::prefer_large_pages(block.get(), bytes);
    for (int k = 0; k < count; ++k) rows_[std::size_t(first + k)] = block.get() + std::size_t(k) * row_size;
    row_blocks_.push_back(std::move(block));
    // Set before fill runs, as row() must already look in rows_; height_ and width_ are still 0
    // then.
    one_block_ = false;
    if (fill && !(*fill)(first, count)) {
      free_store();
      one_block_ = true;
      return false;
    }
  }
  one_block_ = false;
  height_ = allocated_rows_ = rows;
  width_ = allocated_width_ = width;
  return true;
}

int sprite::peek(sprite& destination, int x1, int y1, int x2, int y2) {
  // Goes through a second sprite, so that no row is overwritten before it is read.
  if (&destination == this) {
    sprite copy;
    if (!peek(copy, x1, y1, x2, y2)) return 0;
    *this = std::move(copy);
    return 1;
  }
  if (!prepare_peek(destination, x1, y1, x2, y2)) return 0;
  std::size_t bytes = std::size_t((x2 - x1 + 1) / 8);
  for (int k = 0, y = y2; y >= y1; ++k, --y) std::memcpy(destination.row(k), row(height_ - 1 - y) + x1 / 8, bytes);
  return 1;
}

int sprite::poke(const sprite& source, int x, int y) {
  if (!check_poke(source, x, y)) return 0;
  std::size_t bytes = std::size_t(source.row_bytes());
  // A source 10 high put at y = 20 in a picture 100 high covers picture rows 29 down to 20, which
  // are rows 70 to 79 from the top.
  for (int k = 0, picture_row = y + source.height() - 1; picture_row >= y; ++k, --picture_row)
    std::memmove(row(height_ - 1 - picture_row) + x / 8, source.row(k), bytes);
  return 1;
}
