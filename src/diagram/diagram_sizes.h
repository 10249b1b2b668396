#pragma once
// The sizes of a pedigree picture, in pixels, as one value: those the
// settings give and the character cell of the graphics screen it is drawn
// on. A table column is symbol_width wide when even and gap_width when odd;
// a table row is symbol_height high plus a character height for each text
// line shown when even, gap_height when odd, plus extra_line_height for each
// extra line drawn under it (and above row 0).

#include <cstdint>

struct diagram_sizes {
  int symbol_height = 0;
  int symbol_width = 0;
  int gap_height = 0;
  int gap_width = 0;
  int extra_line_height = 0;
  // The text lines under the symbols and the title are written in this cell.
  int character_width = 0;
  int character_height = 0;

  // Why no picture can be drawn with these sizes, or none: symbol width plus
  // gap width must be a multiple of 8, and no size may be negative.
  const char* fault() const;

  int column_width(int column) const { return column % 2 == 0 ? symbol_width : gap_width; }
  // A person column and the gap after it; the sum of any sizes fits.
  std::int64_t pair_width() const { return std::int64_t(symbol_width) + gap_width; }
  // The picture x of the left edge of table column column.
  std::int64_t column_left(int column) const {
    return std::int64_t(column / 2) * pair_width() + (column % 2 != 0 ? symbol_width : 0);
  }
};
