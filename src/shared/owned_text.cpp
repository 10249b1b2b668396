/*
 * Lays out each text as a 16-bit length, its characters and a zero byte in one piece of memory.
 * stored_text::make writes that layout into room its caller provides: a heap block for owned_text,
 * or space from a block_store for text_store, which first looks for an equal text in a table
 * indexed by hash. Both use one shared static object for the empty text.
 */
#include "shared/owned_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace {

// make writes the zero byte just past the header, which is where terminator lies.
struct empty_stored_text {
  alignas(stored_text) unsigned char header[sizeof(stored_text)];
  char terminator;
};
// Alignment of 2 keeps the low bit of each address zero, free for owned_text to mark its own
// blocks.
static_assert(sizeof(stored_text) == 2 && alignof(stored_text) == 2);

std::size_t checked_size(std::string_view text) {
  // A size of 65,535 still fits; 65,536 would become 0 in the 16-bit length.
  if (text.size() > stored_text::max_size) throw std::length_error("text longer than a stored text holds");
  return text.size();
}

}  // namespace

const stored_text* stored_text::make(void* room, std::string_view text) {
  auto* made = new (room) stored_text(std::uint16_t(checked_size(text)));
  char* characters = static_cast<char*>(room) + sizeof(stored_text);
  if (!text.empty()) std::memcpy(characters, text.data(), text.size());
  characters[text.size()] = '\0';
  return made;
}

const stored_text& stored_text::empty_text() {
  static const stored_text* const empty = [] {
    static empty_stored_text room{};
    return make(room.header, {});
  }();
  return *empty;
}

std::ostream& operator<<(std::ostream& out, const stored_text& text) { return out << text.view(); }

// Eight characters at a time, each word multiplied into the hash and folded.
std::uint64_t hash_of_long_text(std::string_view text) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = text.size() * multiplier;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 29;
  }
  // The last one to seven characters are padded with zeros; the size in the starting value sets
  // them apart from real zero bytes.
  if (at < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 29;
  }
  hash *= 0xC2B2AE3D27D4EB4Fu;
  return hash ^ (hash >> 32);
}

owned_text::owned_text(const owned_text& other) : owned_text() {
  if (other) *this = other->view();
}

owned_text& owned_text::operator=(const owned_text& other) {
  if (this == &other) return *this;
  if (!other) {
    reset();
    return *this;
  }
  return *this = other->view();
}

owned_text& owned_text::operator=(std::string_view text) {
  if (text.empty()) {
    refer_to(stored_text::empty_text());
    return *this;
  }
  std::size_t size = checked_size(text);
  void* block = ::operator new(stored_text::footprint(size));
  const stored_text* made = stored_text::make(block, text);
  // Released only after the copy, since text may be a view of the characters held until now.
  release();
  bits_ = reinterpret_cast<std::uintptr_t>(made) | own_block;
  return *this;
}

void owned_text::free_own() noexcept { ::operator delete(const_cast<stored_text*>(text())); }

// The other table is emptied too, or it would hand out texts whose room has moved here.
text_store::text_store(text_store&& other) noexcept
    : room_(std::move(other.room_)), recent_(std::exchange(other.recent_, {})) {}

text_store& text_store::operator=(text_store&& other) noexcept {
  if (this != &other) {
    room_ = std::move(other.room_);
    recent_ = std::exchange(other.recent_, {});
  }
  return *this;
}

const stored_text& text_store::keep(std::string_view text) {
  if (text.empty()) return stored_text::empty_text();
  // The top 10 bits of the hash pick one of 1024 places. A new text takes over the place, while
  // the old one stays valid in room_.
  const stored_text*& recent = recent_[hash_of_text(text) >> (64 - recent_bits)];
  // Sizes are compared first because short_texts_equal relies on them being the same.
  if (recent && recent->size() == text.size() &&
      (text.size() <= short_text ? short_texts_equal(recent->view(), text) : recent->view() == text))
    return *recent;
  std::size_t bytes = stored_text::footprint(checked_size(text));
  recent = stored_text::make(room_.room(bytes, alignof(stored_text)), text);
  return *recent;
}

void text_store::clear() {
  room_.clear();
  recent_.fill(nullptr);
}
