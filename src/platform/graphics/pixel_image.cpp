/*
 * Prepares the screen for presenters that draw it smaller or in parts. scaled_screen reduces the
 * framebuffer to lit or unlit pixels with the top row first, shrink_factor finds the reduction
 * that fits a given room, and changed_cells compares two such images to limit what is redrawn.
 */
#include "platform/graphics/pixel_image.h"

#include <algorithm>
#include <cstring>

namespace platform::graphics {

pixel_image scaled_screen(const framebuffer& screen, int factor) {
  factor = std::max(1, factor);
  pixel_image image;
  // Rounding up keeps the pixels of an incomplete last block: 641 across at factor 2 gives 321.
  image.width = (screen.width() + factor - 1) / factor;
  image.height = (screen.height() + factor - 1) / factor;
  image.lit.assign(std::size_t(image.width) * std::size_t(image.height), 0);
  for (int top = 0; top < screen.height(); ++top) {
    const colour* pixels = screen.row(screen.height() - 1 - top);
    std::uint8_t* target = image.lit.data() + std::size_t(top / factor) * std::size_t(image.width);
    if (factor == 1) {
      for (int x = 0; x < screen.width(); ++x) target[x] = pixels[x] != black;
    } else {
      // One lit pixel lights its whole block, so thin lines survive the reduction.
      for (int x = 0; x < screen.width(); ++x) target[x / factor] |= pixels[x] != black;
    }
  }
  return image;
}

int shrink_factor(int width, int height, int room_width, int room_height) {
  room_width = std::max(1, room_width);
  room_height = std::max(1, room_height);
  const int across = (width + room_width - 1) / room_width, down = (height + room_height - 1) / room_height;
  // The tighter direction decides: 640 x 480 in 300 x 400 needs 3 across and 2 down, so 3.
  return std::max({1, across, down});
}

// Both images must have the same size, as rows are compared by now's width.
pixel_area changed_cells(const pixel_image& before, const pixel_image& now, int cell_width, int cell_height) {
  int first_row = -1, last_row = -1, left = now.width, right = -1;
  for (int top = 0; top < now.height; ++top) {
    const std::uint8_t *was = before.row(top), *is = now.row(top);
    if (std::memcmp(was, is, std::size_t(now.width)) == 0) continue;
    if (first_row < 0) first_row = top;
    last_row = top;
    // The scans need no bounds check because the rows are known to differ somewhere.
    int x = 0;
    while (was[x] == is[x]) ++x;
    left = std::min(left, x);
    x = now.width - 1;
    while (was[x] == is[x]) --x;
    right = std::max(right, x);
  }
  if (first_row < 0) return {};
  pixel_area area;
  // The area grows outwards to whole cells, cut at the image's edge: with cells 8 wide, changes
  // from 13 to 20 give left 8 and width 16.
  area.left = left / cell_width * cell_width;
  area.top = first_row / cell_height * cell_height;
  area.width = std::min(now.width, (right / cell_width + 1) * cell_width) - area.left;
  area.height = std::min(now.height, (last_row / cell_height + 1) * cell_height) - area.top;
  return area;
}

}  // namespace platform::graphics
