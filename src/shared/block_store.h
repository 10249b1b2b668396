#pragma once
// Room for many small things that are dropped all at once (the texts and the
// member records of a pedigree): taken from blocks in turn, at no cost of its
// own per thing. The blocks grow with what the store holds, so that a small
// store takes little room and a large one few blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

class block_store {
 public:
  block_store() = default;
  ~block_store() { clear(); }
  block_store(const block_store&) = delete;
  block_store& operator=(const block_store&) = delete;
  block_store(block_store&& other) noexcept;
  block_store& operator=(block_store&& other) noexcept;

  // Uninitialised room for bytes, aligned to alignment (at most that of
  // std::max_align_t). std::bad_alloc when there is no memory.
  void* room(std::size_t bytes, std::size_t alignment) {
    auto at = (reinterpret_cast<std::uintptr_t>(next_) + alignment - 1) & ~(alignment - 1);
    if (next_ && at + bytes <= reinterpret_cast<std::uintptr_t>(end_)) {
      next_ = reinterpret_cast<char*>(at + bytes);
      return reinterpret_cast<char*>(at);
    }
    return room_in_new_block(bytes);
  }
  // Makes the next bytes of room come from one block, taken now where the
  // block in use has too little left: for a store known to grow large, which
  // then starts in a large block. std::bad_alloc when there is no memory.
  void reserve(std::size_t bytes);
  // Gives back the room taken last, of that many bytes.
  void give_back(void* last, std::size_t bytes);
  // Frees every block: whatever lives in them must be gone first.
  void clear();

 private:
  struct block {
    char* start;
    std::size_t size;
  };
  void* room_in_new_block(std::size_t bytes);

  std::vector<block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
};
