#pragma once
// The graphics screen, or a rectangle of it, as a bitmap: pictures are read
// from it (peek) and drawn onto it (poke) like any other bitmap; a set bit
// is a pixel of the foreground colour.

#include "platform/graphics/framebuffer.h"
#include "shared/bitmap.h"

class bit_screen : public bitmap {
 public:
  // The screen rectangle x1..x2, y1..y2 (inclusive) of the graphics screen;
  // -1 stands for the display's edge on that side. (x1, y1) is the object's
  // (0, 0). A rectangle that is not inside the display is reported (code 1)
  // and the object is made all the same.
  bit_screen(int x1, int x2, int y1, int y2);
  bit_screen(platform::graphics::framebuffer& display, int x1, int x2, int y1, int y2);

  // Fills the rectangle with the colour; -1 is the background colour.
  void clear(int colour = -1);

  int poke(const sprite& source, int x, int y) override;
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override;
  int height() const override { return y2 - y1 + 1; }
  int width() const override { return x2 - x1 + 1; }

  // The rectangle in the screen's coordinates, for clearing, clipping and moving.
  const platform::graphics::box& screen_box() const { return box; }
  platform::graphics::framebuffer& display() const { return display_; }

  // Rectangles of at most this many pixels are read from the screen at once.
  static constexpr long whole_read_limit = 65535;

 private:
  platform::graphics::framebuffer& display_;
  int y1, x1, y2, x2;
  platform::graphics::box box;
};
