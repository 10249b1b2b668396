#pragma once
// A monochrome picture in memory, 1 bit per pixel, a set bit is ink; rows are
// stored top row first, the leftmost pixel in the most significant bit. Small
// pictures are one block, larger ones (and any that no single block can hold)
// are held as separately allocated rows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shared/bitmap.h"

class sprite : public bitmap {
 public:
  // The largest picture held as one block, in bytes.
  static constexpr std::int64_t one_block_limit = 65536;

  // Whether the store counts against the picture memory budget: pictures do,
  // and so do the tools' bands; work memory no larger than the screen (the
  // viewer's strips) does not, so that a picture too large for the budget
  // can still be shown from its file.
  enum class budget { counted, not_counted };

  sprite() = default;
  explicit sprite(budget memory) : counted_(memory == budget::counted) {}
  // A cleared sprite of rows x width pixels (empty after a reported failure).
  sprite(int rows, int width);
  // A copy of the whole of any bitmap.
  explicit sprite(bitmap& source);
  sprite(sprite&& other) noexcept;
  sprite& operator=(sprite&& other) noexcept;
  sprite(const sprite&) = delete;
  sprite& operator=(const sprite&) = delete;
  ~sprite() override;

  // Allocates rows x width pixels, all background. 1 or 0 after a report.
  int create(int rows, int width);
  // Makes the sprite rows x width, keeping the store when it is large enough.
  // Contents are undefined afterwards. 1 or 0 after a report (sprite empty).
  int set_size(int rows, int width);
  // Writes rows first to first + count - 1 (through row()); false when it
  // could not, after a report.
  using row_filler = std::function<bool(int first, int count)>;
  // Makes the sprite rows x width and has fill write its rows from the top.
  // A large sprite takes its memory a block of rows at a time, each only
  // once the rows above it are filled, so that a source that promises more
  // rows than it holds fails before memory for all of them is taken.
  // 1, or 0 (the sprite empty) when fill failed or after a report.
  int fill_from_top(int rows, int width, const row_filler& fill);

  int poke(const sprite& source, int x, int y) override;
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override;
  int height() const override { return height_; }
  int width() const override { return width_; }

  // Row k counted from the top (0 is the top row), width / 8 bytes.
  std::uint8_t* row(int k) { return one_block_ ? block_.get() + std::size_t(k) * row_bytes() : rows_[std::size_t(k)]; }
  const std::uint8_t* row(int k) const { return const_cast<sprite*>(this)->row(k); }
  int row_bytes() const { return width_ / 8; }
  bool is_one_block() const { return one_block_; }
  // Rows x width of the last allocation, in bits.
  std::int64_t allocated_bits() const { return allocated_bits_; }

 private:
  int allocate(int rows, int width, const char* failure_message);
  // The row-pointer store, each block of rows filled as it is allocated
  // when fill is given. false when memory ran out (nothing reported) or fill
  // failed, the store freed.
  bool allocate_rows(int rows, int width, const row_filler* fill = nullptr);
  std::unique_ptr<std::uint8_t[]> take(std::size_t bytes) const;
  void free_store();

  std::unique_ptr<std::uint8_t[]> block_;
  // The row-pointer store: each row lies in one of the row blocks, which
  // hold many rows each, so that a large picture takes few allocations.
  std::vector<std::uint8_t*> rows_;
  std::vector<std::unique_ptr<std::uint8_t[]>> row_blocks_;
  int height_ = 0;
  int width_ = 0;
  int allocated_rows_ = 0;
  int allocated_width_ = 0;
  bool one_block_ = true;
  std::int64_t allocated_bits_ = 0;
  std::size_t held_bytes_ = 0;  // taken from the picture memory budget
  bool counted_ = true;
};
