#pragma once
// The tools write their new picture from the top down, a band of whole rows
// at a time, so that the file is written once, in order. A band holds its
// rows as the file does (a set bit is white paper): the rows of the inputs
// are read straight into their places, white fills the rest, and the band is
// written with one call.

#include <cstdint>

#include "shared/picture_writer.h"
#include "shared/sprite.h"

// Rows per band for pictures of this width: about a megabyte of them, or as
// many as the picture memory budget has room for, at least one.
int rows_per_band(int width);

class band {
 public:
  // A band of rows_per_band(width) rows of width pixels, or of at most
  // rows. 1, or 0 after a report (code 8 when not even one row can be had).
  int make(int width, int rows = -1);
  int rows() const { return store_.height(); }
  std::uint8_t* row(int k) { return store_.row(k); }

  // Makes the rows first_row to first_row + count - 1 white from pixel x
  // (a multiple of 8) for width pixels.
  void fill_white(int first_row, int count, int x, int width);
  // Writes the first count rows as the picture's rows from top_y down. 1, or
  // 0 after a report.
  int write(picture_writer& picture, int top_y, int count);

 private:
  sprite store_;  // bytes in the file's sense, not ink
};
