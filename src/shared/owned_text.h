#pragma once
// The texts of records: each an owned text or none, where none and the empty
// text are different states. A text is one word: none, or the address of its
// characters kept with their length and a terminating zero byte, either in a
// block that the text owns (a copy of its own) or in a text_store that
// outlives it (the texts of the records read from one file, kept together
// at a cost of a few bytes each). The empty text takes no memory at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/block_store.h"

// The characters of a text, reached through an owned_text or a text_store.
class stored_text {
 public:
  // The longest text kept.
  static constexpr std::size_t max_size = UINT16_MAX;

  stored_text(const stored_text&) = delete;
  stored_text& operator=(const stored_text&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The characters, followed by a zero byte.
  const char* data() const { return reinterpret_cast<const char*>(this) + sizeof(stored_text); }
  const char* c_str() const { return data(); }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }

  friend bool operator==(const stored_text& text, std::string_view other) { return text.view() == other; }
  // Two stored texts, which the one above would also compare either way round.
  friend bool operator==(const stored_text& text, const stored_text& other) { return text.view() == other.view(); }
  friend std::string operator+(std::string_view before, const stored_text& text) {
    return std::string(before).append(text.view());
  }
  friend std::string operator+(const stored_text& text, std::string_view after) {
    return std::string(text.view()).append(after);
  }
  friend std::string operator+(const stored_text& text, const stored_text& after) { return text + after.view(); }

  // The room that a text of size characters takes.
  static constexpr std::size_t footprint(std::size_t size) { return sizeof(stored_text) + size + 1; }
  // Writes a text into room of footprint(text.size()) bytes, suitably aligned.
  static const stored_text* make(void* room, std::string_view text);
  // The one empty text.
  static const stored_text& empty_text();

 private:
  explicit stored_text(std::uint16_t size) : size_(size) {}

  std::uint16_t size_;
};

std::ostream& operator<<(std::ostream& out, const stored_text& text);

// The first and the last eight characters of a text, each read as one
// word (a shorter text packed into the low bytes): with its size they tell
// apart any two texts of at most sixteen characters.
struct text_ends {
  std::uint64_t front = 0;
  std::uint64_t back = 0;
  bool operator==(const text_ends&) const = default;
};
inline text_ends ends_of(std::string_view text) {
  const char* at = text.data();
  std::size_t size = text.size();
  text_ends ends;
  if (size >= 8) {
    std::memcpy(&ends.front, at, 8);
    std::memcpy(&ends.back, at + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t front, back;
    std::memcpy(&front, at, 4);
    std::memcpy(&back, at + size - 4, 4);
    ends = {front, back};
  } else if (size > 0) {
    auto byte = [&](std::size_t k) { return std::uint64_t(static_cast<unsigned char>(at[k])); };
    ends.front = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
  }
  return ends;
}
// Whether two texts of the same size of at most sixteen characters are equal.
inline bool short_texts_equal(std::string_view text, std::string_view other) { return ends_of(text) == ends_of(other); }
inline constexpr std::size_t short_text = 16;

// A hash of a text for tables of texts (identifiers, texts kept): quick for
// the short texts of records, every character counted.
std::uint64_t hash_of_long_text(std::string_view text);
inline std::uint64_t hash_of_text(std::string_view text) {
  if (text.size() > short_text) return hash_of_long_text(text);
  text_ends ends = ends_of(text);
  std::uint64_t hash = (ends.front ^ text.size()) * 0x9E3779B97F4A7C15u;
  hash = (hash ^ (hash >> 32) ^ ends.back) * 0xC2B2AE3D27D4EB4Fu;
  return hash ^ (hash >> 29);
}

class owned_text {
 public:
  owned_text() noexcept = default;
  // A copy of its own of other's text (none for none). std::bad_alloc when
  // there is no memory for it.
  owned_text(const owned_text& other);
  owned_text(owned_text&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  owned_text& operator=(const owned_text& other);
  owned_text& operator=(owned_text&& other) noexcept {
    if (this != &other) {
      release();
      bits_ = other.bits_;
      other.bits_ = 0;
    }
    return *this;
  }
  // A copy of its own of the text, which holds at most stored_text::max_size
  // characters (std::length_error otherwise). std::bad_alloc when there is
  // no memory for it; the text is then as it was.
  owned_text& operator=(std::string_view text);
  ~owned_text() { release(); }

  bool has_value() const noexcept { return bits_ != 0; }
  explicit operator bool() const noexcept { return has_value(); }
  // The text; only when there is one.
  const stored_text& operator*() const noexcept { return *text(); }
  const stored_text* operator->() const noexcept { return text(); }
  // The text, or other for none.
  std::string value_or(std::string_view other) const { return std::string(has_value() ? text()->view() : other); }
  // As an optional text compares: none equals none only, a text its equal.
  friend bool operator==(const owned_text& text, std::nullopt_t) { return !text; }
  friend bool operator==(const owned_text& text, std::string_view other) { return text && *text == other; }
  friend bool operator==(const owned_text& text, const owned_text& other) {
    return other ? text == other->view() : !text;
  }
  // None.
  void reset() noexcept {
    release();
    bits_ = 0;
  }
  // Refers to a text kept elsewhere, in a store that outlives this text and
  // everything that copies it by moving: nothing is copied or freed.
  void refer_to(const stored_text& kept) noexcept {
    release();
    bits_ = reinterpret_cast<std::uintptr_t>(&kept);
  }

 private:
  // The low bit marks a text in a block of its own.
  static constexpr std::uintptr_t own_block = 1;

  const stored_text* text() const noexcept { return reinterpret_cast<const stored_text*>(bits_ & ~own_block); }
  void release() noexcept {
    if (bits_ & own_block) free_own();
  }
  void free_own() noexcept;

  std::uintptr_t bits_ = 0;
};

// Texts kept together until the store is cleared or goes, each at the cost
// of its characters, its length and a zero byte. A text equal to one kept
// lately is that one again: the records of a file repeat many of their texts
// (the parents of siblings, the same text line in record after record).
class text_store {
 public:
  text_store() = default;
  text_store(text_store&& other) noexcept;
  text_store& operator=(text_store&& other) noexcept;

  // The text (at most stored_text::max_size characters) kept here: a copy,
  // or a text equal to it kept before; the empty text takes no room.
  // std::bad_alloc when there is no memory.
  const stored_text& keep(std::string_view text);
  // Drops every text kept: whatever refers to them must be gone first.
  void clear();
  // Room for what lives as long as the texts (lists of them), as block_store::room.
  void* room(std::size_t bytes, std::size_t alignment) { return room_.room(bytes, alignment); }

 private:
  static constexpr int recent_bits = 10;
  static constexpr std::size_t recent_count = std::size_t(1) << recent_bits;

  block_store room_;
  // Texts kept lately, each in the place its characters give it.
  std::array<const stored_text*, recent_count> recent_{};
};
