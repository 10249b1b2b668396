#pragma once
// The text diagram writer. The table is printed turned on its side: each
// band is one table column, from the highest column down to column 0, and
// within a band the table's rows (the generations) run from left to right.
// Lines are code page 437 text; the file has CR LF line ends and may begin
// with the Epson codes that select the IBM graphics characters. Every line
// is also echoed to the screen, right-aligned in 79 columns (or whole, where
// the echo goes to no screen).

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/tre_device.h"
#include "layout/symbol.h"
#include "pedigree/status_codes.h"
#include "platform/replacement_file.h"

// One line of the echo: code page 437 text with its "\n", and the characters
// that code page 437 lacks (texts read from a UTF-8 file), each standing as
// "?" at its place in the text.
struct echo_line {
  std::string_view text;
  std::span<const platform::foreign_character> foreign;
  operator std::string_view() const { return text; }
};

// Where a text diagram goes besides its file.
struct tre_console {
  // The echo: each call is one line.
  std::function<void(const echo_line&)> screen;
  // A note for the user that is not an error: lines cut, a file that could
  // not be written. Each call is one line with its "\n".
  std::function<void(std::string_view)> notice;
  // The echo shows each line whole, as where it goes is no screen (a pipe,
  // a file), rather than right-aligned in the 79 columns of the screen.
  bool whole_lines = false;
};

// The screen echo to standard output and the notes to standard error.
tre_console standard_console();

class tre_file : public tre_device {
 public:
  // Characters of one band line; the rest of a longer line is cut (and the
  // cut noted once).
  static constexpr std::size_t line_limit = 240;
  static constexpr int line_buffer_count = 11;

  // A writer to the named file, showing at most `generations` generations
  // after the first. The empty name and "0" write no file, only the echo.
  // The file is written beside its target and replaces it, whole, when the
  // drawing finishes; an old file of that name stays as it was until then.
  // Through a symbolic link the file it names is replaced and the link
  // stays; a device or a FIFO is written into as the diagram is drawn.
  tre_file(const std::string& file_name, int generations, bool epson_codes, tre_console console = standard_console());
  tre_file(const tre_file&) = delete;
  tre_file& operator=(const tre_file&) = delete;
  // Without finish, nothing of the diagram is kept.
  ~tre_file() override;

  // Puts the finished file in place of its target. Returns 1: a file that
  // could not be written is only noted.
  int finish() override;
  int end_band() override;
  // One band per table column. A key shows no numbered lines: each of its
  // cells is one line, the cell's own.
  int band_count(const table& layout, bool key_mode) override;
  int begin_band(const table& layout, bool key_mode, int band) override;
  // Appends the lines of the cell to the band's line buffers.
  int draw_cell(const table& layout, int row, int column) override;
  // 1, or 0 when the diagram's file could not be written (a note has said so).
  int save() override { return unwritten_ ? 0 : 1; }

  // A text diagram draws no pictures; these are never called on it.
  int line(float, float, float, float, int) override { return 0; }
  int male(int) override { return 0; }
  int female(int) override { return 0; }
  int unknown_sex(int) override { return 0; }
  int spouse_line() override { return 0; }
  int text(std::string_view, int, std::span<const platform::foreign_character>) override { return 0; }

  // Whether the diagram is being written to a file.
  bool has_file() const { return file_ != nullptr; }

 private:
  // Line k of the cell in the standard notation: the classic line, with
  // "\x10" (a right-pointing triangle) before a proband's or consultand's
  // identifier, the status line's words but P and C (the other codes as
  // written), and the double line between spouses who share an ancestor.
  void append_standard_line(const table& layout, int k, int column, int row, std::string& buffer,
                            foreign_characters& foreign, const status_codes& codes) const;
  void write_line(std::string_view text);
  void echo(std::string_view text, const foreign_characters& foreign);
  void note_unwritten(int error);
  void discard_file();

  std::array<std::string, line_buffer_count> line_buffers_;
  // The foreign characters of each line, for the echo (the file holds "?").
  std::array<foreign_characters, line_buffer_count> line_foreign_;
  int generations_;
  bool key_mode_ = false;
  int line_count_ = 0;
  std::string target_;
  std::optional<platform::replacement_file> output_;  // the new file, while it is written
  std::FILE* file_ = nullptr;                         // output_'s stream
  int write_error_ = 0;
  bool unwritten_ = false;
  bool band_cut_ = false;
  bool cut_noted_ = false;
  tre_console console_;
};
