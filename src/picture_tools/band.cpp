#include "picture_tools/band.h"

#include <algorithm>
#include <cstring>

#include "shared/picture_memory.h"

int rows_per_band(int width) {
  const std::size_t row_bytes = std::size_t(std::max(1, width / 8));
  const std::size_t room = std::min<std::size_t>(std::size_t(1) << 20, picture_memory::left());
  return int(std::max<std::size_t>(1, room / row_bytes));
}

int band::make(int width) { return store_.set_size(rows_per_band(width), width); }

void band::fill_white(int first_row, int count, int x, int width) {
  if (width <= 0) return;
  for (int k = first_row; k < first_row + count; ++k) std::memset(row(k) + x / 8, 0xFF, std::size_t(width / 8));
}

int band::write(msp_file& picture, int top_y, int count) {
  return picture.write_rows(top_y, count, [this](int k) { return row(k); });
}
