/*
 * Room is cut from the newest block by moving next_ towards end_; when a request does not fit,
 * another block is started and the tail of the old one stays unused until clear.
 */
#include "shared/block_store.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr std::size_t first_block = 64 << 10;
constexpr std::size_t largest_block = 4 << 20;
}  // namespace

block_store::block_store(block_store&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      next_(std::exchange(other.next_, nullptr)),
      end_(std::exchange(other.end_, nullptr)) {
  other.blocks_.clear();
}

block_store& block_store::operator=(block_store&& other) noexcept {
  if (this != &other) {
    clear();
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
  }
  return *this;
}

// A new block has the alignment of std::max_align_t.
void* block_store::room_in_new_block(std::size_t bytes) {
  // Sizes double from 64 KB to 4 MB; a 10 MB request gets 10 MB, and the block after it 4 MB
  // again.
  std::size_t size = blocks_.empty() ? first_block : std::min(largest_block, 2 * blocks_.back().size);
  size = std::max(size, bytes);
  // Grown first, so that push_back cannot throw and leak the new block.
  blocks_.reserve(blocks_.size() + 1);
  auto* start = static_cast<char*>(::operator new(size));
  blocks_.push_back({start, size});
  next_ = start + bytes;
  end_ = start + size;
  return start;
}

void block_store::reserve(std::size_t bytes) {
  if (next_ && std::size_t(end_ - next_) >= bytes) return;
  room_in_new_block(bytes);
  // Takes back the bytes just counted as used.
  next_ = blocks_.back().start;
}

void block_store::give_back(void* last, std::size_t bytes) {
  // Room that is not the last taken stays in use until clear.
  if (static_cast<char*>(last) + bytes == next_) next_ = static_cast<char*>(last);
}

void block_store::clear() {
  for (const block& each : blocks_) ::operator delete(each.start);
  blocks_.clear();
  next_ = end_ = nullptr;
}
