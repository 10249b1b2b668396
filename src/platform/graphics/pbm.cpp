/*
 * Writes the framebuffer as a PBM string, from the highest y down because the picture's first row
 * is its top.
 */
#include "platform/graphics/pbm.h"

#include <algorithm>

namespace platform::graphics {

std::string pbm_image(const framebuffer& screen) {
  const int width = screen.width(), row_bytes = (width + 7) / 8;
  std::string image = "P4\n" + std::to_string(width) + " " + std::to_string(screen.height()) + "\n";
  std::string bits(std::size_t(row_bytes), '\0');
  for (int y = screen.height() - 1; y >= 0; --y) {
    const colour* pixels = screen.row(y);
    std::fill(bits.begin(), bits.end(), '\0');
    // Bits left over in a row's last byte stay zero, since the row is cleared before each use.
    for (int x = 0; x < width; ++x)
      if (pixels[x] == black) bits[std::size_t(x / 8)] = char(bits[std::size_t(x / 8)] | (0x80 >> (x % 8)));
    image += bits;
  }
  return image;
}

}  // namespace platform::graphics
