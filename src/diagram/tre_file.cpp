/*
 * Prints a laid-out table as lines of text, one table column to a band. begin_band empties the
 * line buffers, draw_cell appends line k of each cell to buffer k, and end_band sends the finished
 * buffers to the file and to the echo. A null file_ means that only the echo is written. The first
 * write error is kept in write_error_ and stops further writing; finish then throws the new file
 * away instead of committing it, and save tells the outcome.
 */
#include "diagram/tre_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "layout/standard_marks.h"
#include "layout/symbol.h"
#include "layout/table.h"
#include "platform/visible_text.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

constexpr std::size_t screen_width = 79;
// ESC "t" 1 selects the character table with the IBM graphics characters,
// ESC "6" allows printing of the codes 128 to 159.
constexpr char epson_prologue[] =
    "\x1bt\x01\x1b"
    "6";

void write_to(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

constexpr int person_width = 20;
constexpr std::size_t junction_at = 8;  // where a piece's picture puts its middle character
constexpr char index_mark = '\x10';     // code page 437: a triangle pointing right

// The same junction with the stroke that joins the spouses (up and down the
// page) doubled: │ ║, ┼ ╫, ├ ╟, ┤ ╢, ┴ ╨, ┘ ╜.
char doubled_junction(char c) {
  // Where char is signed, these codes are negative as char and would match no case without the
  // cast.
  switch (static_cast<unsigned char>(c)) {
    case 0xB3: return char(0xBA);
    case 0xC5: return char(0xD7);
    case 0xC3: return char(0xC7);
    case 0xB4: return char(0xB6);
    case 0xC1: return char(0xD0);
    case 0xD9: return char(0xBD);
  }
  return c;
}

// The index (0 to 10) of the numbered line shown at position k, or -1.
int shown_line_at(const table& layout, int k) {
  for (int i = 0; i < table::numbered_lines; ++i)
    if (layout.is_line_shown(i) && k-- == 0) return i;
  return -1;
}

void append_fitted(std::string_view text, std::string& buffer) {
  // The cut comes first: the padding below is an unsigned difference, which would wrap for a text
  // of more than 20 characters.
  text = text.substr(0, std::size_t(person_width));
  buffer.append(text);
  buffer.append(std::size_t(person_width) - text.size(), ' ');
}

}  // namespace

tre_console standard_console() {
  return {[](const echo_line& line) { write_to(stdout, line.text); },
          [](std::string_view note) { platform::write_to_standard_error(note); }};
}

tre_file::tre_file(const std::string& file_name, int generations, bool epson_codes, tre_console console)
    : tre_device(false, false), generations_(generations), console_(std::move(console)) {
  // file_ stays null and unwritten_ false, so no file is written and save still returns 1.
  if (file_name.empty() || file_name == "0") return;
  target_ = file_name;
  output_.emplace();
  // Diagrams are written many at a time and can be drawn again: no wait for the disk.
  if (int error = output_->open(target_, platform::replacement_file::durability::unsynced)) {
    output_.reset();
    note_unwritten(error);
    return;
  }
  file_ = output_->stream();
  // The size leaves out the closing NUL; write_line ends the codes with CR LF, so they take a line
  // of their own.
  if (epson_codes) write_line(std::string_view(epson_prologue, sizeof epson_prologue - 1));
}

tre_file::~tre_file() { discard_file(); }

void tre_file::discard_file() {
  file_ = nullptr;
  output_.reset();
}

void tre_file::note_unwritten(int error) {
  unwritten_ = true;
  if (console_.notice)
    console_.notice(format_text("Could not write the diagram file %s: %s\n", target_.c_str(), std::strerror(error)));
}

int tre_file::finish() {
  if (!file_) return 1;
  // Flushing before the commit brings out a failure of bytes still in the buffer while the old
  // target can still be kept. EIO stands in for an errno of 0, which would read as no error.
  if (std::fflush(file_) != 0 && !write_error_) write_error_ = errno ? errno : EIO;
  if (std::ferror(file_) && !write_error_) write_error_ = EIO;
  if (write_error_) {
    discard_file();
    note_unwritten(write_error_);
    return 1;
  }
  file_ = nullptr;
  int error = output_->commit();
  output_.reset();
  if (error) note_unwritten(error);
  return 1;
}

void tre_file::write_line(std::string_view text) {
  if (!file_ || write_error_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputs("\r\n", file_) == EOF)
    write_error_ = errno ? errno : EIO;
}

void tre_file::echo(std::string_view text, const foreign_characters& foreign) {
  if (!console_.screen) return;
  if (console_.whole_lines) {
    const std::string line = std::string(text) + "\n";
    console_.screen(echo_line{line, foreign});
    return;
  }
  std::string shown;
  shown.reserve(screen_width + 1);
  if (text.size() < screen_width) shown.append(screen_width - text.size(), ' ');
  shown.append(text.substr(0, screen_width));
  shown.push_back('\n');
  // The foreign characters are left out because their places count from the start of the unpadded
  // text: a 60-character line gets 19 spaces in front, which would move place 5 to 24.
  console_.screen(echo_line{shown, {}});
}

int tre_file::band_count(const table& layout, bool key_mode) {
  key_mode_ = key_mode;
  return layout.max_column() + 1;
}

int tre_file::begin_band(const table& layout, bool, int band) {
  line_count_ = 0;
  first_row = 0;
  // Each generation takes two rows, persons in the even one and lines in the odd one. With max_row
  // 5 and generations_ 3, rows 0 to 6 are drawn: the first generation and three more.
  last_row = 2 * std::min(layout.max_row(), generations_);
  row_step = 1;
  first_column = last_column = layout.max_column() - band;
  column_step = 1;
  for (std::string& buffer : line_buffers_) buffer.clear();
  for (foreign_characters& foreign : line_foreign_) foreign.clear();
  title = band == 0 ? layout.title() : std::nullopt;
  return 1;
}

int tre_file::draw_cell(const table& layout, int row, int column) {
  const int height = key_mode_ ? 1 : std::clamp(layout.cell_height(row, column), 0, line_buffer_count);
  // A person's codes, read once for all of its lines.
  status_codes codes;
  const symbol* cell = marks_ && !key_mode_ && row % 2 == 0 ? layout.cell(row, column) : nullptr;
  if (cell && cell->is_person() && marks_->may_have_codes(static_cast<const person_ptr*>(cell)->subject()))
    codes = marks_->codes_of(static_cast<const person_ptr*>(cell)->subject());
  for (int k = 0; k < height; ++k) {
    std::string& buffer = line_buffers_[std::size_t(k)];
    foreign_characters& foreign = line_foreign_[std::size_t(k)];
    if (buffer.size() >= line_limit) {
      band_cut_ = true;
      continue;
    }
    if (key_mode_) {
      layout.cell_own_text(column, row, buffer, &foreign);
    } else if (marks_) {
      append_standard_line(layout, k, column, row, buffer, foreign, codes);
    } else {
      layout.cell_line_text(k, column, row, buffer, &foreign);
    }
    if (buffer.size() > line_limit) {
      buffer.resize(line_limit);
      // Characters whose places lie past the cut would point outside the text.
      std::erase_if(foreign, [](const platform::foreign_character& c) { return c.at >= line_limit; });
      band_cut_ = true;
    }
  }
  line_count_ = height;
  return 1;
}

void tre_file::append_standard_line(const table& layout, int k, int column, int row, std::string& buffer,
                                    foreign_characters& foreign, const status_codes& codes) const {
  const std::size_t start = buffer.size();
  layout.cell_line_text(k, column, row, buffer, &foreign);
  // What is written again from start has its own foreign characters.
  auto back_to_start = [&] {
    buffer.resize(start);
    std::erase_if(foreign, [start](const platform::foreign_character& c) { return c.at >= start; });
  };
  const symbol* cell = row % 2 == 0 ? layout.cell(row, column) : nullptr;
  if (!cell) return;
  if (!cell->is_person()) {
    if (marks_->double_line(row, column) && buffer.size() > start + junction_at)
      buffer[start + junction_at] = doubled_junction(buffer[start + junction_at]);
    return;
  }
  const int line = shown_line_at(layout, k);
  if (line == 0) {
    if (!codes.proband && !codes.consultand) return;
    back_to_start();
    buffer.push_back(index_mark);
    // The mark has taken one of the 20 characters, which leaves 19 for the identifier.
    cell->render_text(0, 8, person_width - 1, 0, buffer, &foreign);
  } else if (line > 0 && line == marks_->status_line() - 1) {
    back_to_start();
    append_fitted(codes.written_words, buffer);
  }
}

int tre_file::end_band() {
  if (title) {
    write_line(*title);
    // The title goes straight to the screen, not through echo, so it is neither padded nor cut to
    // 79 characters.
    if (console_.screen) console_.screen(echo_line{*title + "\n", {}});
  }
  for (int k = 0; k < line_count_; ++k) {
    write_line(line_buffers_[std::size_t(k)]);
    echo(line_buffers_[std::size_t(k)], line_foreign_[std::size_t(k)]);
  }
  if (band_cut_ && !cut_noted_ && console_.notice) {
    console_.notice(format_text(
        "Lines of the text diagram are cut at %zu characters; show fewer generations to see them whole\n", line_limit));
    cut_noted_ = true;
  }
  return 1;
}
