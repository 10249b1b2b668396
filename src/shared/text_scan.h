#pragma once
// Reading fields from a line of text the way the formats and the command
// lines define them: blank-delimited words and runs cut at a number of
// characters, signed decimal numbers, single characters and literal
// separators; and the program's own printf formats made into a string.
// Nothing is written past what the caller keeps, and numbers that do not fit
// are told apart from numbers that are absent.

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace text_scan {

// White space as the C library's isspace sees it in the "C" locale.
inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a line holds nothing but white space (or nothing at all).
bool is_blank(std::string_view line);

// The text from its first character that is not white space on.
inline std::string_view skip_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_space(text[start])) ++start;
  return std::string_view(text.data() + start, text.size() - start);
}

// The first blank-delimited word of a text, empty when there is none.
inline std::string_view first_word(std::string_view text) {
  std::string_view rest = skip_space(text);
  std::size_t end = 0;
  while (end < rest.size() && !is_space(rest[end])) ++end;
  return std::string_view(rest.data(), end);
}

// Compares two texts without regard to the case of ASCII letters.
bool equal_ignoring_case(std::string_view a, std::string_view b);

enum class number_result { absent, read, out_of_range };

// A decimal number with an optional sign at the very front of a text.
struct leading_number {
  number_result result = number_result::absent;
  // read: the number; out_of_range: the end of the range nearer to it;
  // absent: 0.
  long value = 0;
  // The characters of the sign and the digits; 0 when absent (a sign without
  // a digit after it is not a number).
  std::size_t length = 0;
};

// 1 when text starts with a sign, + or -, else 0.
inline std::size_t sign_length(std::string_view text) {
  return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

// Reads the number at the front of text, without skipping white space. The
// digits are taken whole, up to the first other character, however many
// there are; lowest and highest lie within the range of int.
leading_number read_long_number(std::string_view text, long lowest, long highest);
inline leading_number read_number(std::string_view text, long lowest, long highest) {
  const bool negative = !text.empty() && text[0] == '-';
  std::size_t length = sign_length(text);
  const std::size_t first_digit = length;
  // Numbers of up to nine digits, nearly all there are, here; longer ones
  // by the general rule.
  const std::size_t short_end = std::min(text.size(), first_digit + 9);
  long magnitude = 0;
  for (; length < short_end && is_digit(text[length]); ++length) magnitude = magnitude * 10 + (text[length] - '0');
  if (length == short_end && length < text.size() && is_digit(text[length]))
    return read_long_number(text, lowest, highest);
  if (length == first_digit) return {};
  const long value = negative ? -magnitude : magnitude;
  if (value < lowest) return {number_result::out_of_range, lowest, length};
  if (value > highest) return {number_result::out_of_range, highest, length};
  return {number_result::read, value, length};
}

// The number at the front of text as the C library's conversion to integer
// reads it once white space is skipped (here it is not: see skip_space), but
// one beyond [lowest, highest] reads as the nearer end instead of
// overflowing; no number reads as 0.
inline long saturated_number(std::string_view text, long lowest, long highest) {
  return read_number(text, lowest, highest).value;
}

class scanner {
 public:
  explicit scanner(std::string_view text) : rest_(text) {}

  void skip_space() { rest_ = text_scan::skip_space(rest_); }
  bool at_end() const { return rest_.empty(); }
  // The next character, taken as it is (white space and line ends included).
  bool character(char& c) {
    if (rest_.empty()) return false;
    c = rest_.front();
    rest_.remove_prefix(1);
    return true;
  }
  // Skips white space, then takes the character c if it comes next.
  bool literal(char c) {
    skip_space();
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // Skips white space, then takes a word of at most limit characters; the
  // rest of a longer word stays unread. False when there is no word.
  bool word(std::string& out, std::size_t limit);
  // As word, the word given as a view into the scanned text.
  bool word(std::string_view& out, std::size_t limit) {
    skip_space();
    return run(out, limit, is_space);
  }
  // Takes at most limit characters up to (not including) one that stop says
  // ends the run. False when the run is empty.
  template <class Stop>
  bool run(std::string& out, std::size_t limit, Stop stop) {
    std::string_view taken;
    if (!run(taken, limit, stop)) return false;
    out.assign(taken);
    return true;
  }
  // As run, the run given as a view into the scanned text.
  template <class Stop>
  bool run(std::string_view& out, std::size_t limit, Stop stop) {
    std::size_t length = 0;
    while (length < rest_.size() && length < limit && !stop(rest_[length])) ++length;
    if (length == 0) return false;
    out = std::string_view(rest_.data(), length);
    rest_.remove_prefix(length);
    return true;
  }
  // Skips white space, then reads a decimal number with an optional sign, as
  // read_number does; value is set only when the number is read, and after
  // out_of_range digits_read() holds its text.
  number_result number(long& value, long lowest, long highest) {
    skip_space();
    leading_number number = read_number(rest_, lowest, highest);
    if (number.result == number_result::absent) return number.result;
    digits_ = std::string_view(rest_.data(), number.length);
    rest_.remove_prefix(number.length);
    if (number.result == number_result::read) value = number.value;
    return number.result;
  }
  std::string_view digits_read() const { return digits_; }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
  std::string_view digits_;
};

}  // namespace text_scan

// Formats like printf into a string; format is the program's own text.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat_text(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
