#pragma once
// The texts of records: each an owned text or none, where none and the empty
// text are different states. A text is one word: none, or the address of its
// characters kept with their length and a terminating zero byte, either in a
// block that the text owns (a copy of its own) or in a text_store that
// outlives it (the texts of the records read from one file, kept together
// at a cost of a few bytes each). The empty text takes no memory at all.
// A text read from a UTF-8 file is code page 437 text all the same, "?"
// where a character stood that code page 437 lacks; such a text keeps those
// characters behind its terminator, so that it can be written again as it
// was read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "shared/block_store.h"

// The characters of a text, reached through an owned_text or a text_store.
class stored_text {
 public:
  // The longest text kept.
  static constexpr std::size_t max_size = 0x7FFF;

  stored_text(const stored_text&) = delete;
  stored_text& operator=(const stored_text&) = delete;

  std::size_t size() const { return size_ & max_size; }
  bool empty() const { return size() == 0; }
  // The characters, followed by a zero byte.
  const char* data() const { return reinterpret_cast<const char*>(this) + sizeof(stored_text); }
  const char* c_str() const { return data(); }
  std::string_view view() const { return {data(), size()}; }

  // The characters that code page 437 lacks, each standing as "?" in the
  // text, in order of their places; none for a text of code page 437 alone.
  bool has_foreign() const { return (size_ & foreign_mark) != 0; }
  std::size_t foreign_count() const;
  platform::foreign_character foreign(std::size_t k) const;
  // Those with places from first to first + count, their places counted from
  // first and moved on by shift, appended.
  void foreign_in(std::size_t first, std::size_t count, std::size_t shift,
                  std::vector<platform::foreign_character>& out) const;
  std::vector<platform::foreign_character> foreign_characters() const;
  // The text as UTF-8, each foreign character in its place (the characters
  // as a text file holds them, see platform::cp437_text_to_utf8).
  std::string utf8() const;
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }

  // The characters alone, whatever foreign characters stand behind them.
  friend bool operator==(const stored_text& text, std::string_view other) { return text.view() == other; }
  // Two stored texts: the characters and the foreign characters behind them,
  // so that two names that both show as "????" are two names.
  friend bool operator==(const stored_text& text, const stored_text& other) {
    return text.size_ == other.size_ && text.view() == other.view() &&
           (!text.has_foreign() || text.same_foreign(other));
  }
  friend std::string operator+(std::string_view before, const stored_text& text) {
    return std::string(before).append(text.view());
  }
  friend std::string operator+(const stored_text& text, std::string_view after) {
    return std::string(text.view()).append(after);
  }
  friend std::string operator+(const stored_text& text, const stored_text& after) { return text + after.view(); }

  // The room that a text of size characters takes, with foreign_count
  // foreign characters behind it.
  static constexpr std::size_t footprint(std::size_t size, std::size_t foreign_count = 0) {
    return sizeof(stored_text) + size + 1 + (foreign_count ? sizeof(std::uint16_t) + foreign_count * foreign_bytes : 0);
  }
  // Writes a text into room of footprint(text.size(), foreign.size()) bytes,
  // suitably aligned; the places of the foreign characters are counted from
  // first_place and lie within the text.
  static const stored_text* make(void* room, std::string_view text,
                                 std::span<const platform::foreign_character> foreign = {},
                                 std::size_t first_place = 0);
  // The one empty text.
  static const stored_text& empty_text();

 private:
  // The high bit of size_: foreign characters follow the terminator, their
  // count and then each as a foreign_character, unaligned.
  static constexpr std::uint16_t foreign_mark = 0x8000;
  static constexpr std::size_t foreign_bytes = sizeof(platform::foreign_character);

  explicit stored_text(std::uint16_t size) : size_(size) {}
  const char* foreign_record() const { return data() + size() + 1; }
  bool same_foreign(const stored_text& other) const;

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
std::uint64_t hash_of_foreign(const stored_text& text);
inline std::uint64_t hash_of_text(std::string_view text) {
  if (text.size() > short_text) return hash_of_long_text(text);
  text_ends ends = ends_of(text);
  std::uint64_t hash = (ends.front ^ text.size()) * 0x9E3779B97F4A7C15u;
  hash = (hash ^ (hash >> 32) ^ ends.back) * 0xC2B2AE3D27D4EB4Fu;
  return hash ^ (hash >> 29);
}
// The same for a stored text, its foreign characters counted too.
inline std::uint64_t hash_of_text(const stored_text& text) {
  return text.has_foreign() ? hash_of_foreign(text) : hash_of_text(text.view());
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
  // The same, with the text's foreign characters.
  owned_text& operator=(const stored_text& text);
  // A copy of its own of a text with foreign characters (their places
  // counted from first_place), as operator= makes one.
  void assign(std::string_view text, std::span<const platform::foreign_character> foreign, std::size_t first_place = 0);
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
    return other ? text && *text == *other : !text;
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

// The foreign characters of a block of text that was read as UTF-8 and
// turned into code page 437 where it lies (a file's buffer): texts taken
// from the block take those within them along.
struct foreign_source {
  const char* start = nullptr;
  // Places counted from start, in order.
  std::vector<platform::foreign_character> characters;

  // Those within the text, which lies in the block or wholly outside it;
  // their places are still counted from start.
  std::span<const platform::foreign_character> within(std::string_view text) const;
  // The text, a part of the block, as a copy of its own with its foreign characters.
  owned_text text_of(std::string_view text) const;
};

// The part of a text from offset, length characters long, as a copy of its
// own with the foreign characters within it.
owned_text part_of(const stored_text& text, std::size_t offset, std::size_t length);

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
  // Of a text that lies in the block of the foreign source, if one is set,
  // the foreign characters within it are kept too.
  const stored_text& keep(std::string_view text) {
    if (source_ && !source_->characters.empty()) [[unlikely]]
      return keep_from_source(text);
    return keep_plain(text);
  }
  // The text with its foreign characters.
  const stored_text& keep(const stored_text& text);
  // While the source is set (none: no longer), texts kept from its block
  // take their foreign characters from it; it must outlive the setting.
  void take_foreign_from(const foreign_source* source) { source_ = source; }
  // Drops every text kept: whatever refers to them must be gone first.
  void clear();
  // Room for what lives as long as the texts (lists of them), as block_store::room.
  void* room(std::size_t bytes, std::size_t alignment) { return room_.room(bytes, alignment); }

 private:
  static constexpr int recent_bits = 10;
  static constexpr std::size_t recent_count = std::size_t(1) << recent_bits;

  const stored_text& keep_plain(std::string_view text);
  const stored_text& keep_from_source(std::string_view text);
  // A text with foreign characters is kept as it is, never one found again.
  const stored_text& keep_with(std::string_view text, std::span<const platform::foreign_character> foreign,
                               std::size_t first_place);

  block_store room_;
  // Texts kept lately, each in the place its characters give it.
  std::array<const stored_text*, recent_count> recent_{};
  const foreign_source* source_ = nullptr;
};
