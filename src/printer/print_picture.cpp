/*
 * Sends a picture to a printer, in one print_rows call when its rows can be had in memory, else
 * piece by piece through print_in_strips. The picture_file overload tries the MSP route first,
 * then a copy, then strips. Results come from errors.code(), not from what print_rows or poke
 * return.
 */
#include "printer/print_picture.h"

#include <algorithm>

#include "shared/error_reporter.h"
#include "shared/picture_memory.h"
#include "shared/sprite.h"

namespace {

// Strips of 8 rows upright, turned ones of columns columns (a multiple of 8).
int print_in_strips(bitmap& picture, printer& device, bool portrait, int columns = 8) {
  sprite strip;
  const int height = picture.height(), width = picture.width();
  if (portrait) {
    // Rows count from the bottom, so the walk starts at the highest: a height of 20 gives rows 12
    // to 19, 4 to 11, then 0 to 3.
    for (int top = height - 1; top >= 0; top -= 8) {
      const int bottom = std::max(top - 7, 0);
      if (picture.peek(strip, 0, bottom, width - 1, top)) device.poke(strip, 0, bottom);
      if (errors.code() != 0) return 0;
    }
  } else {
    for (int left = 0; left <= width - 1; left += columns) {
      if (picture.peek(strip, left, 0, std::min(left + columns, width) - 1, height - 1)) device.poke(strip, left, 0);
      if (errors.code() != 0) return 0;
    }
  }
  return 1;
}

}  // namespace

int print_picture(msp_file& picture, printer& device) {
  if (std::unique_ptr<msp_mapping> mapping = picture.map_rows()) {
    device.print_rows(mapping->rows(), 0, 0);
    return errors.code() == 0;
  }
  return print_in_strips(picture, device, device.is_portrait());
}

int print_picture(picture_file& picture, printer& device) {
  if (msp_file* msp = picture.as_msp_file()) return print_picture(*msp, device);
  if (std::unique_ptr<sprite> copy = copy_in_memory(picture)) {
    device.print_rows(picture_rows(*copy), 0, 0);
    return errors.code() == 0;
  }
  if (errors.code() != 0 || !picture.check_whole()) return 0;
  // Each strip of columns is a reading of the whole file: as few of them as the budget allows.
  const std::size_t room = std::min<std::size_t>(picture_memory::left(), std::size_t(64) << 20);
  // Eight pixels of a row take a byte, so room / height is how many byte columns fit: 64 MiB over
  // 100000 rows gives 671, or 5368 columns.
  const int columns = int(8 * std::clamp<std::size_t>(room / std::size_t(std::max(picture.height(), 1)), 1,
                                                      std::size_t(std::max(picture.width() / 8, 1))));
  return print_in_strips(picture, device, device.is_portrait(), columns);
}
