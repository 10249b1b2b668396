/*
 * Draws into a byte-per-pixel picture held in memory. Shapes come from the pixel generators in
 * raster.h, which call back into plot, and plot drops whatever lies outside the clip box; block
 * operations cut their rectangle to the screen first and then work on whole rows. Memory holds the
 * top row first while y grows upwards, so rows are reached through row(y). Drawing raises
 * changes_, which tells an observer that the picture may differ, not that a pixel really changed.
 */
#include "platform/graphics/framebuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics/font.h"
#include "platform/graphics/raster.h"

namespace platform::graphics {

box intersection(const box& a, const box& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

framebuffer::framebuffer(int width, int height, int char_width, int char_height) {
  reset(width, height, char_width, char_height);
}

void framebuffer::reset(int width, int height, int char_width, int char_height) {
  // A size below 1 becomes 1, so the display box is never empty and there is at least one pixel to
  // point at.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  char_width_ = char_width;
  char_height_ = char_height;
  pixels_.assign(std::size_t(width_) * std::size_t(height_), background());
  ++changes_;
}

// A caller's clip box can only narrow the screen, never widen it; plot relies on this, since it
// writes without a further bounds check.
box framebuffer::clipped(std::optional<box> clip) const {
  return clip ? intersection(*clip, display_box()) : display_box();
}

void framebuffer::fill_box(colour c, const box& b) {
  const box area = intersection(b, display_box());
  // Leaving here keeps the row loop from running with a negative width, and an entirely hidden box
  // does not count as a change.
  if (area.empty()) return;
  for (int y = area.y1; y <= area.y2; ++y) std::fill_n(row(y) + area.x1, area.width(), c);
  ++changes_;
}

void framebuffer::draw_line(colour c, point from, point to, std::optional<box> clip) {
  const box area = clipped(clip);
  // The line is walked from end to end even where it is hidden, so its slope does not depend on
  // the clip box, but distant end points cost time.
  line_pixels(from, to, [&](int x, int y) { plot(c, x, y, area); });
  ++changes_;
}

// The sides share their corner pixels, which is harmless because plotting replaces the colour. The
// change counter rises by four, once for each line.
void framebuffer::draw_box(colour c, const box& b, std::optional<box> clip) {
  draw_line(c, {b.x1, b.y1}, {b.x2, b.y1}, clip);
  draw_line(c, {b.x2, b.y1}, {b.x2, b.y2}, clip);
  draw_line(c, {b.x2, b.y2}, {b.x1, b.y2}, clip);
  draw_line(c, {b.x1, b.y2}, {b.x1, b.y1}, clip);
}

void framebuffer::draw_arc(colour c, point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                           std::optional<box> clip) {
  const box area = clipped(clip);
  arc_pixels(centre, x_radius, y_radius, start_angle, end_angle, [&](int x, int y) { plot(c, x, y, area); });
  ++changes_;
}

void framebuffer::draw_text(colour c, point lower_left, std::string_view text, std::optional<box> clip) {
  const box area = clipped(clip);
  const int rows = glyph_rows(char_height_);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph_rows_top_first = glyph(std::uint8_t(text[i]), char_height_);
    const int left = lower_left.x + int(i) * char_width_;
    for (int r = 0; r < rows; ++r) {
      // Glyph data starts at the top while y grows upwards, so the row is mirrored: with 16 rows
      // and lower_left.y 100, r = 0 lands on y 115 and r = 15 on y 100.
      const int y = lower_left.y + rows - 1 - r;
      for (int bit = 0; bit < 8; ++bit)
        if (glyph_rows_top_first[r] & (0x80 >> bit)) plot(c, left + bit, y, area);
    }
  }
  ++changes_;
}

colour framebuffer::read_pixel(point p) const {
  return display_box().contains(p.x, p.y) ? row(p.y)[p.x] : background();
}

void framebuffer::set_pixel(colour c, point p) {
  plot(c, p.x, p.y, display_box());
  ++changes_;
}

void framebuffer::flood_fill(point seed, colour fill, colour boundary) {
  // The fill colour may differ from the boundary colour, so a filled pixel would not stop the
  // search by itself. This map marks it as done; without it the run search would keep finding the
  // same pixels and not end.
  std::vector<bool> filled(pixels_.size(), false);
  auto at = [&](int x, int y) { return std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x); };
  // A seed outside the screen or on a boundary pixel stops at once and fills nothing.
  fill_region(
      seed, [&](int x, int y) { return !display_box().contains(x, y) || row(y)[x] == boundary || filled[at(x, y)]; },
      [&](int y, int left, int right) {
        for (int x = left; x <= right; ++x) {
          row(y)[x] = fill;
          filled[at(x, y)] = true;
        }
      });
  ++changes_;
}

// The caller provides width times height bytes at out. A box wholly on the screen is copied row by
// row; otherwise pixels are read singly, and those off the screen come out as background.
void framebuffer::read_rectangle(const box& b, std::uint8_t* out) const {
  if (b.empty()) return;
  if (intersection(b, display_box()) == b) {
    for (int y = b.y2; y >= b.y1; --y, out += b.width()) std::memcpy(out, row(y) + b.x1, std::size_t(b.width()));
    return;
  }
  for (int y = b.y2; y >= b.y1; --y)
    for (int x = b.x1; x <= b.x2; ++x) *out++ = read_pixel({x, y});
}

std::vector<std::uint8_t> framebuffer::read_rectangle(const box& b) const {
  std::vector<std::uint8_t> bytes(b.empty() ? 0 : std::size_t(b.width()) * std::size_t(b.height()));
  if (!bytes.empty()) read_rectangle(b, bytes.data());
  return bytes;
}

void framebuffer::draw_bit_matrix(colour c, point lower_left, const std::uint8_t* rows, int bytes_per_row,
                                  int row_count) {
  const box area = display_box();
  for (int k = 0; k < row_count; ++k) {
    // The first row is the highest: with 8 rows and lower_left.y 20, k = 0 is drawn at y 27.
    const int y = lower_left.y + row_count - 1 - k;
    if (y < area.y1 || y > area.y2) continue;
    const std::uint8_t* bytes = rows + std::size_t(k) * std::size_t(bytes_per_row);
    for (int b = 0; b < bytes_per_row; ++b) {
      if (!bytes[b]) continue;
      for (int bit = 0; bit < 8; ++bit)
        if (bytes[b] & (0x80 >> bit)) plot(c, lower_left.x + b * 8 + bit, y, area);
    }
  }
  ++changes_;
}

void framebuffer::move_rectangle(const box& source, point destination) {
  // The source is clipped first, then its shifted image, so both ends of the copy lie on the
  // screen. Pixels whose source is off the screen leave their destination as it was.
  const box from = intersection(source, display_box());
  if (from.empty()) return;
  const int shift_x = destination.x - source.x1, shift_y = destination.y - source.y1;
  const box to =
      intersection({from.x1 + shift_x, from.y1 + shift_y, from.x2 + shift_x, from.y2 + shift_y}, display_box());
  if (to.empty()) return;
  // Rows are taken in the order that reads each source row before it is overwritten.
  auto move_row = [&](int y) {
    // The source column is found back from the clipped destination: moving x 0 to 99 by -10 leaves
    // columns 0 to 89, read from column 10 on. memmove is needed because a purely sideways move
    // overlaps within one row.
    std::memmove(row(y) + to.x1, row(y - shift_y) + (to.x1 - shift_x), std::size_t(to.width()));
  };
  // Moving up starts at the top row, since going upwards would overwrite source rows still to be
  // read; moving down or sideways starts at the bottom.
  if (shift_y > 0) {
    for (int y = to.y2; y >= to.y1; --y) move_row(y);
  } else {
    for (int y = to.y1; y <= to.y2; ++y) move_row(y);
  }
  ++changes_;
}

}  // namespace platform::graphics
