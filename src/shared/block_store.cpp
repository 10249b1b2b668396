#include "shared/block_store.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/memory.h"

namespace {

constexpr std::size_t first_block = 64 << 10;
constexpr std::size_t largest_block = 4 << 20;
// The size of a large page, and the alignment that room of that size or
// more is given, so that its large pages lie wholly within it.
constexpr std::size_t large_page = 2 << 20;

}  // namespace

void* large_room(std::size_t bytes) {
  if (bytes < large_page) return ::operator new(bytes);
  void* room = ::operator new(bytes, std::align_val_t(large_page));
  platform::prefer_large_pages(room, bytes);
  return room;
}

void give_back_large_room(void* room, std::size_t bytes) noexcept {
  if (bytes < large_page) {
    ::operator delete(room);
  } else {
    ::operator delete(room, std::align_val_t(large_page));
  }
}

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
  std::size_t size = blocks_.empty() ? first_block : std::min(largest_block, 2 * blocks_.back().size);
  size = std::max(size, bytes);
  blocks_.reserve(blocks_.size() + 1);
  auto* start = static_cast<char*>(large_room(size));
  blocks_.push_back({start, size});
  next_ = start + bytes;
  end_ = start + size;
  return start;
}

void block_store::give_back(void* last, std::size_t bytes) {
  if (static_cast<char*>(last) + bytes == next_) next_ = static_cast<char*>(last);
}

void block_store::clear() {
  for (const block& each : blocks_) give_back_large_room(each.start, each.size);
  blocks_.clear();
  next_ = end_ = nullptr;
}
