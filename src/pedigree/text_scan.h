#pragma once
// Reading fields from one line of a text file the way the formats define
// them: blank-delimited words and runs cut at a number of characters, signed
// decimal numbers, single characters and literal separators. Nothing is
// written past what the caller keeps, and numbers that do not fit are told
// apart from numbers that are absent.

#include <cstddef>
#include <string>
#include <string_view>

namespace text_scan {

// White space as the C library's isspace sees it in the "C" locale.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether a line holds nothing but white space (or nothing at all).
bool is_blank(std::string_view line);

// The first blank-delimited word of a text, empty when there is none.
std::string_view first_word(std::string_view text);

// Compares two texts without regard to the case of ASCII letters.
bool equal_ignoring_case(std::string_view a, std::string_view b);

enum class number_result { absent, read, out_of_range };

class scanner {
 public:
  explicit scanner(std::string_view text) : rest_(text) {}

  void skip_space();
  bool at_end() const { return rest_.empty(); }
  // The next character, taken as it is (white space and line ends included).
  bool character(char& c);
  // Skips white space, then takes the character c if it comes next.
  bool literal(char c);
  // Skips white space, then takes a word of at most limit characters; the
  // rest of a longer word stays unread. False when there is no word.
  bool word(std::string& out, std::size_t limit);
  // Takes at most limit characters up to (not including) one that stop says
  // ends the run. False when the run is empty.
  template <class Stop>
  bool run(std::string& out, std::size_t limit, Stop stop) {
    std::size_t length = 0;
    while (length < rest_.size() && length < limit && !stop(rest_[length])) ++length;
    if (length == 0) return false;
    out.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return true;
  }
  // Skips white space, then reads a decimal number with an optional sign.
  // The digits are taken whole; a value outside [lowest, highest] gives
  // out_of_range, and digits_read() then holds its text.
  number_result number(long& value, long lowest, long highest);
  std::string_view digits_read() const { return digits_; }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
  std::string_view digits_;
};

}  // namespace text_scan
