/*
 * Implements two drawing surfaces behind one interface: one passes each operation to a
 * framebuffer, the other sets bits in its own byte array. Callers count y upwards from the bottom
 * while rows are stored top first, so the bit version converts every y when it looks up a row. Its
 * drawing methods cut their work down to the clip box and the drawing area, because the helpers
 * that write whole bytes check no bounds themselves. A tile drawn this way is then copied into a
 * larger picture, through a buffer by default or directly between rows when both sides line up on
 * bytes.
 */
#include "diagram/tile_canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/font.h"
#include "platform/graphics/graphics_mode.h"
#include "platform/graphics/raster.h"
#include "shared/sprite.h"

using platform::graphics::box;
using platform::graphics::point;

// The buffer's former contents are lost. If the copy fails, poke is not called and the picture
// stays as it was.
int tile_canvas::copy_into(sprite& picture, const box& rectangle, int x, int y, sprite& buffer) {
  return copy_to(buffer, rectangle) && picture.poke(buffer, x, y);
}

// On the screen.

screen_tile::screen_tile(platform::graphics::framebuffer& display)
    : display_(display), screen_(display, -1, -1, -1, -1) {}

void screen_tile::draw_line(bool ink, point from, point to, const box& clip) {
  display_.draw_line(ink ? display_.foreground() : display_.background(), from, to, clip);
}

void screen_tile::draw_arc(point centre, int x_radius, int y_radius, int start_angle, int end_angle, const box& clip) {
  display_.draw_arc(display_.foreground(), centre, x_radius, y_radius, start_angle, end_angle, clip);
}

void screen_tile::draw_text(point lower_left, std::string_view text, const box& clip) {
  display_.draw_text(display_.foreground(), lower_left, text, clip);
}

void screen_tile::fill(point seed) { display_.flood_fill(seed, display_.foreground(), display_.foreground()); }

// Only pixels already in ink are rewritten, so an outline filled beforehand limits the shading to
// its own shape.
void screen_tile::keep_pattern(const box& cell, const std::uint8_t (&pattern)[8]) {
  const auto ink = display_.foreground(), paper = display_.background();
  for (int j = 0; j < cell.height(); ++j) {
    for (int i = 0; i < cell.width(); ++i) {
      const point p{cell.x1 + i, cell.y1 + j};
      if (display_.read_pixel(p) != ink) continue;
      display_.set_pixel(pattern[j % 8] & (1 << (i % 8)) ? ink : paper, p);
    }
  }
}

bool screen_tile::ink_at(point p) const { return display_.read_pixel(p) == display_.foreground(); }

void screen_tile::set(bool ink, point p) { display_.set_pixel(ink ? display_.foreground() : display_.background(), p); }

// peek takes positions relative to the screen box's corner, so that corner is subtracted: with a
// box starting at y = 80, a rectangle from y = 80 is read from 0.
int screen_tile::copy_to(sprite& destination, const box& rectangle) {
  const box whole = screen_.screen_box();
  return screen_.peek(destination, rectangle.x1 - whole.x1, rectangle.y1 - whole.y1, rectangle.x2 - whole.x1,
                      rectangle.y2 - whole.y1);
}

void screen_tile::show() { platform::graphics::present(); }

// In memory, one bit per pixel.

namespace {

// The bits of a byte for pixels first .. last (0 is the leftmost, the most significant).
std::uint8_t byte_mask(int first, int last) { return std::uint8_t((0xFF >> first) & (0xFF << (7 - last))); }

}  // namespace

// Sizes below 1 become 1, so there is at least one byte to point at. Row bytes round up: a width
// of 10 takes 2 bytes. The bits start as background.
bit_tile::bit_tile(int width, int height, int char_width, int char_height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      char_width_(char_width),
      char_height_(char_height),
      row_bytes_((std::size_t(width_) + 7) / 8),
      bits_(row_bytes_ * std::size_t(height_), 0) {}

void bit_tile::clear() { std::fill(bits_.begin(), bits_.end(), std::uint8_t(0)); }

// Needs left <= right. Within one byte a single mask serves: pixels 2 to 5 give 0x3C. Across
// bytes, pixels 3 to 12 give head 0x1F and tail 0xF8, and neighbouring pixels in those end bytes
// keep their values.
void bit_tile::put_run(bool ink, int y, int left, int right) {
  std::uint8_t* bytes = row(y);
  const int first = left >> 3, last = right >> 3;
  if (first == last) {
    const std::uint8_t mask = byte_mask(left & 7, right & 7);
    bytes[first] = ink ? bytes[first] | mask : bytes[first] & std::uint8_t(~mask);
    return;
  }
  const std::uint8_t head = byte_mask(left & 7, 7), tail = byte_mask(0, right & 7);
  bytes[first] = ink ? bytes[first] | head : bytes[first] & std::uint8_t(~head);
  // The count is 0 when the two end bytes are adjacent.
  std::memset(bytes + first + 1, ink ? 0xFF : 0x00, std::size_t(last - first - 1));
  bytes[last] = ink ? bytes[last] | tail : bytes[last] & std::uint8_t(~tail);
}

void bit_tile::draw_line(bool ink, point from, point to, const box& clip) {
  const box in = intersection(clip, area());
  if (from.y == to.y) {
    // A line across is one run, the same pixels as stepped.
    const int left = std::max(std::min(from.x, to.x), in.x1), right = std::min(std::max(from.x, to.x), in.x2);
    // With the ends cut to the clip box, a line wholly to one side of it leaves left greater than
    // right and draws nothing.
    if (from.y >= in.y1 && from.y <= in.y2 && left <= right) put_run(ink, from.y, left, right);
    return;
  }
  platform::graphics::line_pixels(from, to, [&](int x, int y) {
    if (in.contains(x, y)) put(ink, x, y);
  });
}

void bit_tile::draw_arc(point centre, int x_radius, int y_radius, int start_angle, int end_angle, const box& clip) {
  const box in = intersection(clip, area());
  platform::graphics::arc_pixels(centre, x_radius, y_radius, start_angle, end_angle, [&](int x, int y) {
    if (in.contains(x, y)) put(true, x, y);
  });
}

// Masking comes before the shift, so pixels outside clip become zero bits. The tests for a zero
// part then prevent touching a byte before the row's start or after its end.
void bit_tile::put_byte(std::uint8_t bits, int x, int y, const box& clip) {
  const int first = std::max(0, clip.x1 - x), last = std::min(7, clip.x2 - x);
  if (first > last) return;
  bits &= byte_mask(first, last);
  if (!bits) return;
  std::uint8_t* bytes = row(y);
  // x may lie left of the area; the bits kept never do.
  const int byte = x >= 0 ? x >> 3 : -((7 - x) >> 3);
  // For x = -3, byte is -1 and shift is 5. Clipping at 0 keeps only the low five bits, so the left
  // part is 0 and the right part, shifted up by 3, lands in byte 0.
  const int shift = x - byte * 8;
  if (const std::uint8_t left_part = std::uint8_t(bits >> shift)) bytes[byte] |= left_part;
  if (shift != 0)
    if (const std::uint8_t right_part = std::uint8_t(bits << (8 - shift))) bytes[byte + 1] |= right_part;
}

void bit_tile::draw_text(point lower_left, std::string_view text, const box& clip) {
  const box in = intersection(clip, area());
  const int rows = platform::graphics::glyph_rows(char_height_);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph_rows_top_first = platform::graphics::glyph(std::uint8_t(text[i]), char_height_);
    const int left = lower_left.x + int(i) * char_width_;
    if (left > in.x2 || left + 7 < in.x1) continue;
    for (int r = 0; r < rows; ++r) {
      // Glyph rows run downwards while y runs upwards: with 8 rows, row 0 goes to lower_left.y +
      // 7.
      const int y = lower_left.y + rows - 1 - r;
      if (y >= in.y1 && y <= in.y2 && glyph_rows_top_first[r]) put_byte(glyph_rows_top_first[r], left, y, in);
    }
  }
}

// Points outside the area count as boundary, which stops the fill at the edges and keeps each run
// within what put_run accepts.
void bit_tile::fill(point seed) {
  const box whole = area();
  platform::graphics::fill_region(
      seed, [&](int x, int y) { return !whole.contains(x, y) || ink(x, y); },
      [&](int y, int left, int right) { put_run(true, y, left, right); });
}

void bit_tile::keep_pattern(const box& cell, const std::uint8_t (&pattern)[8]) {
  const box in = intersection(cell, area());
  for (int y = in.y1; y <= in.y2; ++y) {
    // The pattern is counted from the cell's own corner, not the clipped one, so a cell partly
    // outside the area keeps its shading in step.
    const std::uint8_t row_pattern = pattern[(y - cell.y1) % 8];
    for (int x = in.x1; x <= in.x2; ++x)
      if (ink(x, y) && !(row_pattern & (1 << ((x - cell.x1) % 8)))) put(false, x, y);
  }
}

// The area test must come first, since ink would index outside the array.
bool bit_tile::ink_at(point p) const { return area().contains(p.x, p.y) && ink(p.x, p.y); }

void bit_tile::set(bool ink, point p) {
  if (area().contains(p.x, p.y)) put(ink, p.x, p.y);
}

// The rectangle must lie in the area with x1 a multiple of 8, because x1 / 8 drops any remainder.
// Rows are taken from y2 downwards, giving the destination its top row first.
int bit_tile::copy_to(sprite& destination, const box& rectangle) {
  if (!destination.set_size(rectangle.height(), rectangle.width())) return 0;
  const std::size_t bytes = std::size_t(destination.row_bytes());
  for (int k = 0; k < rectangle.height(); ++k)
    std::memcpy(destination.row(k), row(rectangle.y2 - k) + rectangle.x1 / 8, bytes);
  return 1;
}

int bit_tile::copy_into(sprite& picture, const box& rectangle, int x, int y, sprite& buffer) {
  // Copying whole bytes needs both left edges and the width to be multiples of 8, and both
  // rectangles to lie fully inside their pictures.
  const bool fits = x >= 0 && y >= 0 && x % 8 == 0 && rectangle.x1 % 8 == 0 && rectangle.width() % 8 == 0 &&
                    x + rectangle.width() <= picture.width() && y + rectangle.height() <= picture.height() &&
                    intersection(rectangle, area()) == rectangle;
  // Anything else is refused, and reported, as poke refuses it.
  if (!fits) return tile_canvas::copy_into(picture, rectangle, x, y, buffer);
  const std::size_t bytes = std::size_t(rectangle.width() / 8);
  // The stored row of the rectangle's top edge: for a picture 100 high, y = 20 and a height of 30
  // give 50, so rows 50 to 79 are overwritten.
  const int top = picture.height() - 1 - (y + rectangle.height() - 1);
  for (int k = 0; k < rectangle.height(); ++k)
    std::memcpy(picture.row(top + k) + x / 8, row(rectangle.y2 - k) + rectangle.x1 / 8, bytes);
  return 1;
}
