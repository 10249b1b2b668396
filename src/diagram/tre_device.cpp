/*
 * Runs the drawing sequence whose steps the devices supply. The steps' results are ignored here,
 * so a device has to remember a failure itself and report it from save.
 */
#include "diagram/tre_device.h"

#include <algorithm>

int tre_device::draw(const table& layout, bool key_mode) {
  int bands = band_count(layout, key_mode);
  for (int band = 0; band < bands; ++band) {
    begin_band(layout, key_mode, band);
    // A step below 1 would never end the band.
    int down = std::max(row_step, 1), across = std::max(column_step, 1);
    for (current_row = first_row; current_row <= last_row; current_row += down)
      for (current_column = first_column; current_column <= last_column; current_column += across)
        draw_cell(layout, current_row, current_column);
    end_band();
  }
  finish();
  return bands;
}
