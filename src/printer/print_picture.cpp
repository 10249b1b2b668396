#include "printer/print_picture.h"

#include <algorithm>

#include "shared/error_reporter.h"
#include "shared/sprite.h"

namespace {

int print_in_strips(bitmap& picture, printer& device, bool portrait) {
  sprite strip;
  const int height = picture.height(), width = picture.width();
  if (portrait) {
    for (int top = height - 1; top >= 0; top -= 8) {
      const int bottom = std::max(top - 7, 0);
      if (picture.peek(strip, 0, bottom, width - 1, top)) device.poke(strip, 0, bottom);
      if (errors.code() != 0) return 0;
    }
  } else {
    for (int left = 0; left <= width - 1; left += 8) {
      if (picture.peek(strip, left, 0, left + 7, height - 1)) device.poke(strip, left, 0);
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
