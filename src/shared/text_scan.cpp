/*
 * Compares text without regard to case, reads long numbers and formats printf arguments into
 * strings. read_number() deals with up to nine digits itself and passes longer runs to
 * read_long_number(), which must give the same kind of result without overflowing.
 */
#include "shared/text_scan.h"

#include <cstdio>

namespace text_scan {

bool is_blank(std::string_view line) { return skip_space(line).empty(); }

namespace {
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

leading_number read_long_number(std::string_view text, long lowest, long highest) {
  const bool negative = !text.empty() && text[0] == '-';
  std::size_t length = sign_length(text);
  const std::size_t first_digit = length;
  // Large enough to tell any range of int apart, small enough never to overflow.
  constexpr long ceiling = 1L << 40;
  long magnitude = 0;
  // From 2^40 on, further digits are counted but not added, so magnitude stays below about 1.1e13
  // while length still covers the whole run.
  for (; length < text.size() && is_digit(text[length]); ++length)
    if (magnitude < ceiling) magnitude = magnitude * 10 + (text[length] - '0');
  if (length == first_digit) return {};
  const long value = negative ? -magnitude : magnitude;
  // Past the ceiling the magnitude is incomplete and the sign alone decides: -99999999999999 gives
  // lowest, with length 15.
  const bool below = magnitude >= ceiling ? negative : value < lowest;
  const bool above = magnitude >= ceiling ? !negative : value > highest;
  if (below) return {number_result::out_of_range, lowest, length};
  if (above) return {number_result::out_of_range, highest, length};
  return {number_result::read, value, length};
}

bool scanner::word(std::string& out, std::size_t limit) {
  skip_space();
  return run(out, limit, is_space);
}

}  // namespace text_scan

std::string vformat_text(const char* format, va_list arguments) {
  // The measuring pass uses up its argument list, so it gets a copy and the original is left for
  // the writing pass.
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  // One extra byte takes the terminating null, then is cut off: "abc" needs 4 and ends as 3.
  std::string text(std::size_t(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(std::size_t(length));
  return text;
}

std::string format_text(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat_text(format, arguments);
  va_end(arguments);
  return text;
}
