#pragma once
// Keys: the legend of a diagram's symbols, read from a small text file and
// drawn by the same writers that draw pedigrees. A key is a layout table
// filled cell by cell: each key line is a person cell, referring to a
// made-up male person with the line's diagnosis, and a text cell beside it;
// an optional title stands above them.
//
// The key file: the first line is the title, unless it begins (after white
// space) with a whole number other than 0, when it is the first key line.
// Each key line is a whole number (the diagnosis: its class, the number mod
// 100, chooses the shading, 100 or more adds the death mark), any blanks,
// then the text to show. Reading stops after the 11th key line, at the end of
// the file or at an empty line. Lines are read 120 characters at a time: the
// rest of a longer line is read as the next line.

#include <array>
#include <cstddef>

#include "layout/table.h"
#include "pedigree/person.h"

class data_file;

// A person shown in a key: gender 'M', the diagnosis of its key line, no
// identifier, parents or text lines. It behaves as any tab_person.
class key_person : public tab_person {
 public:
  key_person() = default;
  ~key_person() override = default;
};

class keytable {
 public:
  static constexpr int levels = 12;
  static constexpr int places = 4;
  static constexpr int most_key_lines = 11;
  // Characters of a key file read as one line; a line end right after
  // them belongs to that line.
  static constexpr std::size_t line_limit = 120;
  // Characters kept of a title or a key text; the rest is cut.
  static constexpr std::size_t text_limit = 80;
  // Where the cells stand: the title in grid row 0, key line i (from 1) in grid row 2i.
  static constexpr int person_column = 0;
  static constexpr int text_column = 2;
  // The highest column index a key uses: its text column and the gap after it.
  static constexpr int last_column = 3;

  keytable();
  keytable(const keytable&) = delete;
  keytable& operator=(const keytable&) = delete;
  // The cells are released while the persons they show still exist.
  ~keytable();

  // Reads the key file and fills the table. 1 when the key was read; 0
  // after a report: code 1 for an empty file, 2 for a title with no line
  // after it, 3 "Bad key line format: %s" for a key line without a number
  // (or with one outside 16 bits) or without text, 8 for memory.
  // A file that only UTF-8 explains is read as UTF-8 (data_file::read_utf8_files):
  // its texts keep the characters that code page 437 lacks for the SVG writer
  // and the echo.
  int input(data_file& file);

  // What draw_diagram draws.
  table& layout() { return table_; }
  const table& layout() const { return table_; }
  const key_person& person(int index) const { return key_persons_[std::size_t(index)]; }
  // Whether a title or a key text was longer than text_limit and was cut.
  bool texts_cut() const { return texts_cut_; }

 private:
  // A line read, and the foreign characters in it, their places counted from its start.
  struct key_file_line {
    std::string text;
    foreign_characters foreign;
  };
  static bool read_line(data_file& file, key_file_line& line);
  int place_title(const key_file_line& line);
  int place_key_line(int index, const key_file_line& line);
  // The cell of a text that starts at `from` in the line.
  std::unique_ptr<string_symbol> text_cell(const key_file_line& line, std::string_view text);

  table table_;
  std::array<key_person, most_key_lines> key_persons_;
  bool texts_cut_ = false;
};
