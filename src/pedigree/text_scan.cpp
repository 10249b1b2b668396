/*
 * Takes fields off the front of one line of text. The scanner holds a view of what is still unread
 * and each successful read shortens it, so calls must follow the order of the fields. literal,
 * word and number drop leading white space first, and it stays dropped even when they then fail.
 * The text scanned must outlive the scanner, which keeps no copy.
 */
#include "pedigree/text_scan.h"

namespace text_scan {

bool is_blank(std::string_view line) {
  for (char c : line)
    if (!is_space(c)) return false;
  return true;
}

std::string_view first_word(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_space(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !is_space(text[end])) ++end;
  return text.substr(start, end - start);
}

namespace {
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

void scanner::skip_space() {
  std::size_t length = 0;
  while (length < rest_.size() && is_space(rest_[length])) ++length;
  rest_.remove_prefix(length);
}

bool scanner::character(char& c) {
  if (rest_.empty()) return false;
  c = rest_.front();
  rest_.remove_prefix(1);
  return true;
}

bool scanner::literal(char c) {
  skip_space();
  if (rest_.empty() || rest_.front() != c) return false;
  rest_.remove_prefix(1);
  return true;
}

bool scanner::word(std::string& out, std::size_t limit) {
  skip_space();
  return run(out, limit, is_space);
}

number_result scanner::number(long& value, long lowest, long highest) {
  skip_space();
  std::size_t length = 0;
  bool negative = false;
  if (length < rest_.size() && (rest_[length] == '+' || rest_[length] == '-')) {
    negative = rest_[length] == '-';
    ++length;
  }
  std::size_t first_digit = length;
  // Large enough to tell any 32-bit range apart, small enough never to overflow.
  constexpr long ceiling = 1L << 40;
  long magnitude = 0;
  while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') {
    if (magnitude < ceiling) magnitude = magnitude * 10 + (rest_[length] - '0');
    ++length;
  }
  // A sign with no digit after it is no number: for "-x" the sign stays unread and value is
  // untouched.
  if (length == first_digit) return number_result::absent;
  digits_ = rest_.substr(0, length);
  // The digits are taken before the range is checked. With lowest 0, "-12x" gives out_of_range,
  // digits_ holds "-12", "x" is left to read and value keeps what it had.
  rest_.remove_prefix(length);
  long signed_value = negative ? -magnitude : magnitude;
  if (magnitude >= ceiling || signed_value < lowest || signed_value > highest) return number_result::out_of_range;
  value = signed_value;
  return number_result::read;
}

}  // namespace text_scan
