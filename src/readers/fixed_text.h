#pragma once
// A text of at most a fixed number of characters held in place, as the
// readers' records hold the fields of a line: taking a field is a copy of a
// few bytes, with no room to find.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "shared/text_scan.h"

template <std::size_t capacity_>
class fixed_text {
  static_assert(capacity_ < 256);

 public:
  static constexpr std::size_t capacity = capacity_;

  fixed_text() = default;
  // The text, cut at capacity characters.
  fixed_text& operator=(std::string_view text) {
    size_ = std::uint8_t(std::min(text.size(), capacity));
    if (size_ > 0) std::memcpy(characters_.data(), text.data(), size_);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {characters_.data(), size_}; }
  operator std::string_view() const { return view(); }
  void clear() { size_ = 0; }
  // Appends a character, when there is room for it.
  void push_back(char c) {
    if (size_ < capacity) characters_[size_++] = c;
  }

  // The capacity columns of the line from start on, fewer when the line
  // ends first.
  void take_columns(std::string_view line, std::size_t start) {
    if (start + capacity <= line.size()) {
      std::memcpy(characters_.data(), line.data() + start, capacity);
      size_ = capacity;
    } else {
      *this = start < line.size() ? line.substr(start) : std::string_view();
    }
  }
  // Keeps only the first blank-delimited word of the text (none when blank).
  void keep_first_word() {
    std::string_view word = text_scan::first_word(view());
    if (word.data() != characters_.data()) std::memmove(characters_.data(), word.data(), word.size());
    size_ = std::uint8_t(word.size());
  }
  // Cuts the text at its first white-space character.
  void cut_at_blank() {
    std::size_t length = 0;
    while (length < size_ && !text_scan::is_space(characters_[length])) ++length;
    size_ = std::uint8_t(length);
  }

  friend bool operator==(const fixed_text& text, std::string_view other) { return text.view() == other; }
  friend std::ostream& operator<<(std::ostream& out, const fixed_text& text) { return out << text.view(); }

 private:
  std::array<char, capacity> characters_{};
  std::uint8_t size_ = 0;
};
