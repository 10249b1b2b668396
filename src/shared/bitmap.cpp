/*
 * Holds the argument checks shared by the picture kinds, with y counted from the bottom. A refusal
 * is reported and comes back as 0.
 */
#include "shared/bitmap.h"

#include "shared/error_reporter.h"
#include "shared/sprite.h"

int bitmap::check_peek(const sprite&, int x1, int y1, int x2, int y2) const { return check_rectangle(x1, y1, x2, y2); }

int bitmap::check_rectangle(int x1, int y1, int x2, int y2) const {
  if (x1 < 0 || y1 < 0 || x2 > width() - 1 || y2 > height() - 1)
    return errors.report(1, "Argument out of bounds in peek()");
  // Both ends belong to the rectangle: 0 to 7 is 8 pixels.
  if ((x2 - x1 + 1) % 8 != 0) return errors.report(2, "Width not divisible by 8 in peek()");
  if (x2 < x1 || y2 < y1) return errors.report(3, "Arguments inverted in peek()");
  return 1;
}

int bitmap::check_poke(const sprite& source, int x, int y) const {
  if (x < 0 || y < 0 || x > width() - 1 || y > height() - 1)
    return errors.report(1, "Argument out of bounds in poke()");
  if (x + source.width() > width() || y + source.height() > height())
    return errors.report(1, "Sprite too big in poke()");
  return 1;
}

int bitmap::prepare_peek(sprite& destination, int x1, int y1, int x2, int y2) const {
  // Checked before resizing, so a refused rectangle leaves the destination's size alone.
  if (!check_peek(destination, x1, y1, x2, y2)) return 0;
  return destination.set_size(y2 - y1 + 1, x2 - x1 + 1);
}
