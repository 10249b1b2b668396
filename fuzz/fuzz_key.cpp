// Reads the fuzzer's bytes as a key file, as Make key does, and draws the
// key as a text diagram. Beside any crash, overrun or undefined behaviour it
// is a fault when the key read differs from what the file's lines give.
// The lines are those a C program reading 120 characters at a time sees (CR
// LF read as a line feed, a Ctrl-Z that ends the file not read, each line up
// to its first NUL byte), but for a line end right after 120 characters
// without a NUL byte, which belongs to that line; a file that only UTF-8
// explains is read as code page 437 ("?" for what it lacks) first. The
// first line is the title when it reads as the number
// 0 (as the C library's conversion to integer reads it, within 16 bits);
// each key line is a number of 16 bits and a text; the key ends after 11
// key lines, at the end of the file or at an empty line; texts keep 80
// characters.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/keytable.h"
#include "diagram/tre_file.h"
#include "fuzz_support.h"
#include "layout/symbol.h"
#include "platform/cp437.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"

namespace {

// The lines of the bytes, each with its line feed when it has one.
std::vector<std::string> lines_of(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\x1A' && i + 1 == bytes.size()) break;
    text += bytes[i];
  }
  if (platform::is_multibyte_utf8(text)) {
    std::vector<platform::foreign_character> foreign;
    text.resize(platform::utf8_to_cp437_in_place(text.data(), text.size(), foreign));
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.size(), at + keytable::line_limit);
    std::size_t feed = text.find('\n', at);
    const bool whole_120 = feed == at + keytable::line_limit && text.find('\0', at) >= at + keytable::line_limit;
    if (feed < end || whole_120) end = feed + 1;
    std::string line = text.substr(at, end - at);
    lines.push_back(line.substr(0, line.find('\0')));
    at = end;
  }
  return lines;
}

std::string without_line_end(const std::string& line) { return line.substr(0, line.find('\n')); }

// White space as the C library sees it.
bool is_c_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// An empty line ends the key (a line cut to nothing at a NUL byte is not one).
bool is_empty_line(const std::string& line) { return !line.empty() && line[0] == '\n'; }

// Where the text of a key line begins: after the number and the white space after it.
std::size_t text_start(const std::string& whole, std::size_t number_end) {
  while (number_end < whole.size() && is_c_space(whole[number_end])) ++number_end;
  return number_end;
}

struct number {
  bool read = false;  // digits, and within 16 bits
  long value = 0;
  std::size_t end = 0;
};

number c_number(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  bool digits = end != text.c_str();
  bool fits = errno != ERANGE && value >= -32768 && value <= 32767;
  return {digits && fits, digits && fits ? value : 0, std::size_t(end - text.c_str())};
}

bool is_title(const std::string& line) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(line.c_str(), &end, 10);
  return errno != ERANGE && value == 0;
}

std::string kept(const std::string& text) { return text.substr(0, keytable::text_limit); }

const std::string* label_at(const keytable& key, int row, int column) {
  auto* text = dynamic_cast<const string_symbol*>(key.layout().cell(row, column));
  return text ? &text->label() : nullptr;
}

// Key line i (from 1) as the line gives it: its person and its text.
void check_key_line(const keytable& key, int i, const std::string& line) {
  std::string whole = without_line_end(line);
  number read = c_number(whole);
  FUZZ_CHECK(read.read);
  std::size_t text_at = text_start(whole, read.end);
  auto* shown = dynamic_cast<const person_ptr*>(key.layout().cell(2 * i, keytable::person_column));
  FUZZ_CHECK(shown != nullptr && &shown->subject() == &key.person(i - 1));
  FUZZ_CHECK(key.person(i - 1).gender == 'M' && key.person(i - 1).diagnosis == read.value);
  const std::string* text = label_at(key, 2 * i, keytable::text_column);
  FUZZ_CHECK(text != nullptr && !text->empty() && *text == kept(whole.substr(text_at)));
}

// The key read is the one the lines give.
void check_key(const keytable& key, const std::vector<std::string>& lines) {
  std::size_t first = 0;
  if (is_title(lines[0])) {
    const std::string* title = label_at(key, 0, keytable::text_column);
    FUZZ_CHECK(title != nullptr && *title == kept(without_line_end(lines[0])));
    first = 1;
  } else {
    FUZZ_CHECK(key.layout().cell(0, keytable::text_column) == nullptr);
  }
  int count = 0;
  for (std::size_t k = first; k < lines.size() && count < keytable::most_key_lines; ++k) {
    if (k > first && is_empty_line(lines[k])) break;
    check_key_line(key, ++count, lines[k]);
  }
  FUZZ_CHECK(key.layout().max_row() == count && key.layout().max_column() == keytable::last_column);
}

// Which report a file that is no key gives: 1 empty, 2 a title alone, 3 a bad key line.
int expected_refusal(const std::vector<std::string>& lines) {
  if (lines.empty()) return 1;
  if (is_title(lines[0]) && lines.size() == 1) return 2;
  return 3;
}

// Whether every key line the lines hold reads as one.
bool all_key_lines_good(const std::vector<std::string>& lines) {
  if (expected_refusal(lines) != 3) return false;
  std::size_t first = is_title(lines[0]) ? 1 : 0;
  int count = 0;
  for (std::size_t k = first; k < lines.size() && count < keytable::most_key_lines; ++k, ++count) {
    if (k > first && is_empty_line(lines[k])) break;
    std::string whole = without_line_end(lines[k]);
    number read = c_number(whole);
    if (!read.read) return false;
    if (text_start(whole, read.end) == whole.size()) return false;
  }
  return true;
}

void draw_as_text(keytable& key) {
  tre_console console;
  console.screen = [](std::string_view line) { FUZZ_CHECK(!line.empty() && line.back() == '\n'); };
  console.notice = [](std::string_view) {};
  console.whole_lines = true;
  tre_file writer("", keytable::most_key_lines, false, console);
  FUZZ_CHECK(writer.draw(key.layout(), true) >= 1);
  FUZZ_CHECK(writer.save() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_file& input = input_file(data, size);
  std::vector<std::string> lines = lines_of({reinterpret_cast<const char*>(data), size});
  keytable key;
  data_file file;
  FUZZ_CHECK(file.open(input.path(), "r") == 1);
  if (!key.input(file)) {
    FUZZ_CHECK(!all_key_lines_good(lines));
    FUZZ_CHECK(errors.code() == expected_refusal(lines));
    return 0;
  }
  FUZZ_CHECK(errors.code() == 0);
  FUZZ_CHECK(all_key_lines_good(lines));
  check_key(key, lines);
  draw_as_text(key);
  FUZZ_CHECK(errors.code() == 0);
  return 0;
}
