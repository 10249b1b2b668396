#pragma once
// The tools write a new picture from the top down, a band of whole rows at a
// time, so that the file is written once, in order. Bands are composed in
// memory from the parts of the inputs, with white where nothing goes.

#include "shared/msp_file.h"
#include "shared/sprite.h"

// Rows per band for pictures of this width: about a megabyte of them.
int rows_per_band(int width);

class band_writer {
 public:
  // picture was created with its rows left to the caller.
  explicit band_writer(msp_file& picture) : picture_(picture) {}

  // The next band, as wide as the picture. 1, or 0 after a report.
  int write(const sprite& band);
  // The next rows, white. 1, or 0 after a report.
  int write_white(int rows);

 private:
  msp_file& picture_;
  int rows_written_ = 0;
};

// Makes band a cleared band of rows x width (all white paper), keeping its
// store where it is large enough. 1, or 0 after a report.
int make_band(sprite& band, int rows, int width);

// Copies every row of part into band, from band row first_row on, at pixel x
// (a multiple of 8).
void place(const sprite& part, sprite& band, int x, int first_row);
