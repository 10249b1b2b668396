#pragma once
// The diagram device: what a laid-out table is drawn through. The text
// writer (tre_file) prints it with box-drawing characters; the bitmap writer
// paints it into a picture, and the table's cells draw themselves through
// its primitives (cell_painter). The driver draw walks the table band by
// band; each device decides what a band is.

#include <optional>
#include <string>

#include "layout/cell_painter.h"

class table;
class standard_marks;

class tre_device : public cell_painter {
 public:
  tre_device(bool conceal_sex, bool conceal_diagnosis) : cell_painter(conceal_sex, conceal_diagnosis) {}

  // Draws the table: band_count, then for each band begin_band, draw_cell
  // for every row and column of the band (rows outside, columns inside),
  // end_band; finally finish, also when there is no band. Returns the
  // number of bands.
  int draw(const table& layout, bool key_mode);

  // Ends the drawing after the last band.
  virtual int finish() = 0;
  // Writes out the band just drawn.
  virtual int end_band() = 0;
  // Plans the bands; 0 when nothing can be drawn.
  virtual int band_count(const table& layout, bool key_mode) = 0;
  // Sets up band number `band`: its first and last rows and columns.
  virtual int begin_band(const table& layout, bool key_mode, int band) = 0;
  virtual int draw_cell(const table& layout, int row, int column) = 0;
  // Keeps the finished diagram; 1 on success.
  virtual int save() = 0;
  ~tre_device() override = default;

  // Draws in the standard pedigree notation with these marks (worked out for
  // the table to be drawn, and outliving the drawing); none, as at first:
  // the classic notation, exactly as ever.
  void set_marks(const standard_marks* marks) { marks_ = marks; }

 protected:
  // The cell being drawn (the driver's loop variables).
  int current_row = 0;
  int current_column = 0;
  // The current band, inclusive.
  int first_row = 0;
  int first_column = 0;
  int last_row = -1;
  int last_column = -1;
  int row_step = 1;
  int column_step = 1;
  // The title to be written with the current band.
  std::optional<std::string> title;
  const standard_marks* marks_ = nullptr;
};
