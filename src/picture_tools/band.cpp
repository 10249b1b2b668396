/*
 * Sizes a band by the picture memory budget, whitens parts of its rows and hands them to the
 * picture writer.
 */
#include "picture_tools/band.h"

#include <algorithm>
#include <cstring>

#include "shared/picture_memory.h"

int rows_per_band(int width) { return picture_memory::band_rows(width); }

int band::make(int width, int rows) {
  const int most = rows_per_band(width);
  return store_.set_size(rows < 0 ? most : std::min(rows, most), width);
}

void band::fill_white(int first_row, int count, int x, int width) {
  // A negative width would turn into a huge byte count in the cast below.
  if (width <= 0) return;
  for (int k = first_row; k < first_row + count; ++k) std::memset(row(k) + x / 8, 0xFF, std::size_t(width / 8));
}

int band::write(picture_writer& picture, int top_y, int count) {
  return picture.write_rows(top_y, count, [this](int k) { return row(k); });
}
