#pragma once
// The graphics screen as a terminal shows it in pixels: one byte a pixel, 1
// for lit (white) and 0 for the black background, the top row first, scaled
// down by a whole factor where the terminal has no room for it.

#include <cstdint>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

struct pixel_image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> lit;  // width x height, row by row from the top

  const std::uint8_t* row(int top) const { return lit.data() + std::size_t(top) * std::size_t(width); }
  bool operator==(const pixel_image&) const = default;
};

// A part of a pixel_image: columns left to left + width - 1, rows top to top + height - 1.
struct pixel_area {
  int left = 0, top = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The screen shrunk by factor in both directions: a pixel is lit when any
// pixel of the screen that it covers is, so that thin lines stay.
pixel_image scaled_screen(const framebuffer& screen, int factor);

// The least whole factor (1 or more) that shrinks width x height to fit in
// room_width x room_height.
int shrink_factor(int width, int height, int room_width, int room_height);

// The smallest area on a grid of cells cell_width x cell_height that holds
// every pixel in which the two images (of one size) differ; empty when none does.
pixel_area changed_cells(const pixel_image& before, const pixel_image& now, int cell_width, int cell_height);

}  // namespace platform::graphics
