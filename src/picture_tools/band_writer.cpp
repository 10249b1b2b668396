/*
 * Appends bands to a picture whose rows are numbered from the bottom, remembering only how many
 * rows are written. Bands must therefore arrive from the top down; a failed write leaves the count
 * as it was.
 */
#include "picture_tools/band_writer.h"

#include <algorithm>
#include <cstring>

int rows_per_band(int width) { return std::max(1, (1 << 20) / std::max(1, width / 8)); }

int band_writer::write(const sprite& band) {
  // In a picture 100 high with 30 rows written, a band of 20 goes to y = 50 and fills rows 69 down
  // to 50.
  int y = picture_.height() - rows_written_ - band.height();
  if (!picture_.poke(band, 0, y)) return 0;
  rows_written_ += band.height();
  return 1;
}

int band_writer::write_white(int rows) {
  sprite white;
  for (int left = rows; left > 0;) {
    int band_rows = std::min(left, rows_per_band(picture_.width()));
    // One white band serves every round; only a shorter last one makes it anew.
    if (white.height() != band_rows && !make_band(white, band_rows, picture_.width())) return 0;
    if (!write(white)) return 0;
    left -= band_rows;
  }
  return 1;
}

int make_band(sprite& band, int rows, int width) {
  if (!band.set_size(rows, width)) return 0;
  for (int k = 0; k < rows; ++k) std::memset(band.row(k), 0, std::size_t(band.row_bytes()));
  return 1;
}

void place(const sprite& part, sprite& band, int x, int first_row) {
  std::size_t bytes = std::size_t(part.row_bytes());
  for (int k = 0; k < part.height(); ++k) std::memcpy(band.row(first_row + k) + x / 8, part.row(k), bytes);
}
