/*
 * Copies a rectangle from its top band down, peeking each band into one reused sprite and poking
 * it before the next is read.
 */
#include "shared/transfer.h"

#include <algorithm>

#include "shared/sprite.h"

namespace {
constexpr int band_bytes = 1 << 20;
}

int copy_rectangle(bitmap& from, int x1, int y1, int x2, int y2, bitmap& to, int x, int y) {
  // A width of 8000 pixels gives 1000 bytes a row and 1048 rows a band; rows wider than a band
  // still go one at a time.
  const int rows_per_band = std::max(1, band_bytes / std::max(1, (x2 - x1 + 1) / 8));
  sprite band;
  int top = y2;
  do {
    int bottom = std::max(y1, top - rows_per_band + 1);
    if (!from.peek(band, x1, bottom, x2, top)) return 0;
    if (!to.poke(band, x, y + (bottom - y1))) return 0;
    top = bottom - 1;
  } while (top >= y1);
  return 1;
}
