#include "diagram/keytable.h"

#include <memory>
#include <new>

#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

// Diagnoses are 16-bit numbers in the files that store them; a key line's
// number is one too.
constexpr long lowest_number = -32768;
constexpr long highest_number = 32767;

constexpr const char* memory_message = "Out of memory in keytable::input()";

// The text up to the line end (a line read whole ends with one).
std::string_view without_line_end(std::string_view line) { return line.substr(0, line.find('\n')); }

// A first line that reads as the number 0, as a C program's conversion to
// integer reads it (white space and line ends skipped, a sign, digits; no
// digits give 0), is a title. A number beyond 16 bits is no 0: the line is
// a key line, and refused as one.
bool is_title(std::string_view line) {
  text_scan::leading_number number = text_scan::read_number(text_scan::skip_space(line), lowest_number, highest_number);
  return number.result != text_scan::number_result::out_of_range && number.value == 0;
}

// An empty line ends the key. (A line of NUL bytes reads as no text at all,
// as C code sees it: that is a bad key line, not an empty one.)
bool is_empty_line(std::string_view line) { return !line.empty() && line.front() == '\n'; }

// A key line: a number (white space before it skipped), then any white
// space, then at least one character of text up to the line end.
struct key_line {
  bool good = false;
  int number = 0;
  std::string_view text;
};

key_line split_key_line(std::string_view line) {
  text_scan::scanner scan(line);
  long number = 0;
  if (scan.number(number, lowest_number, highest_number) != text_scan::number_result::read) return {};
  scan.skip_space();
  std::string_view text = without_line_end(scan.rest());
  if (text.empty()) return {};
  return {true, int(number), text};
}

}  // namespace

keytable::keytable() : table_(places, levels) {}

keytable::~keytable() { table_.clear(); }

bool keytable::read_line(data_file& file, key_file_line& line) {
  std::string_view view;
  if (!file.next_line(view, line_limit + 1)) return false;
  line.text.assign(view);
  line.foreign.clear();
  const std::size_t first = std::size_t(view.data() - file.foreign().start);
  for (platform::foreign_character character : file.foreign().within(view))
    line.foreign.push_back({std::uint32_t(character.at - first), character.character});
  if (view.size() == line_limit && view.back() != '\n' && file.skip_line_end()) line.text += '\n';
  return true;
}

std::unique_ptr<string_symbol> keytable::text_cell(const key_file_line& line, std::string_view text) {
  if (text.size() > text_limit) {
    texts_cut_ = true;
    text = text.substr(0, text_limit);
  }
  const std::size_t from = std::size_t(text.data() - line.text.data());
  foreign_characters foreign;
  for (platform::foreign_character character : line.foreign) {
    if (character.at < from || character.at >= from + text.size()) continue;
    foreign.push_back({std::uint32_t(character.at - from), character.character});
  }
  return std::make_unique<string_symbol>(std::string(text), std::move(foreign));
}

int keytable::place_title(const key_file_line& line) {
  try {
    table_.put(0, text_column, text_cell(line, without_line_end(line.text)));
  } catch (const std::bad_alloc&) {
    return errors.report(8, "%s", memory_message);
  }
  return 1;
}

int keytable::place_key_line(int index, const key_file_line& line) {
  const key_line entry = split_key_line(line.text);
  if (!entry.good) return errors.report(3, "Bad key line format: %s", line.text.c_str());
  key_person& shown = key_persons_[std::size_t(index)];
  shown.gender = 'M';
  shown.diagnosis = entry.number;
  const int row = 2 * (index + 1);
  try {
    auto text = text_cell(line, entry.text);
    auto symbol = std::make_unique<person_ptr>(shown);
    table_.put(row, person_column, std::move(symbol));
    table_.put(row, text_column, std::move(text));
  } catch (const std::bad_alloc&) {
    return errors.report(8, "%s", memory_message);
  }
  return 1;
}

int keytable::input(data_file& file) {
  file.read_utf8_files();
  key_file_line line;
  if (!read_line(file, line)) return errors.report(1, "Could not read first line of key file");
  if (is_title(line.text)) {
    if (!place_title(line)) return 0;
    if (!read_line(file, line)) return errors.report(2, "Could not read second line of key file");
  }
  for (int count = 0;;) {
    table_.set_max_row(count + 1);
    if (!place_key_line(count, line)) return 0;
    ++count;
    if (count == most_key_lines || !read_line(file, line) || is_empty_line(line.text)) break;
  }
  table_.set_max_column(last_column);
  return 1;
}
