#pragma once
// The graphics screen's picture: one byte per pixel holding its colour,
// (0, 0) at the lower-left pixel, y growing upwards. Every drawing operation
// is done here in software, in replace mode; whatever falls outside the
// screen (or outside a clip box) is left out.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::graphics {

using colour = std::uint8_t;
inline constexpr colour black = 0;   // the background
inline constexpr colour white = 15;  // the foreground

struct point {
  int x = 0;
  int y = 0;
};

// A rectangle, corners included: x1 <= x2 and y1 <= y2 unless it is empty.
struct box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool empty() const { return x2 < x1 || y2 < y1; }
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool operator==(const box&) const = default;
};

box intersection(const box& a, const box& b);

class framebuffer {
 public:
  framebuffer(int width, int height, int char_width, int char_height);

  // A new size and character cell; the screen is cleared.
  void reset(int width, int height, int char_width, int char_height);

  int width() const { return width_; }
  int height() const { return height_; }
  box display_box() const { return {0, 0, width_ - 1, height_ - 1}; }
  // The character cell with its lower-left corner at (0, 0).
  box char_box() const { return {0, 0, char_width_ - 1, char_height_ - 1}; }
  int char_width() const { return char_width_; }
  int char_height() const { return char_height_; }
  colour background() const { return black; }
  colour foreground() const { return white; }

  void fill_box(colour c, const box& b);
  void clear() { fill_box(background(), display_box()); }
  // A solid line with both end points.
  void draw_line(colour c, point from, point to, std::optional<box> clip = std::nullopt);
  // The four sides of the box.
  void draw_box(colour c, const box& b, std::optional<box> clip = std::nullopt);
  // The part of the ellipse round centre from start_angle to end_angle, in
  // tenths of a degree counted anticlockwise from the positive x axis (0 to
  // 3600 is the whole ellipse, 0 to 1800 its upper half).
  void draw_arc(colour c, point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                std::optional<box> clip = std::nullopt);
  // Code page 437 characters in the character cell, the first with its
  // lower-left corner at lower_left; only the glyphs' pixels are drawn.
  void draw_text(colour c, point lower_left, std::string_view text, std::optional<box> clip = std::nullopt);

  // Outside the screen: the background.
  colour read_pixel(point p) const;
  void set_pixel(colour c, point p);

  // Fills the 4-connected region round seed that is bounded by pixels of
  // the boundary colour (and by the screen's edges).
  void flood_fill(point seed, colour fill, colour boundary);

  // One byte per pixel, the top row of the box first; the box must lie on the screen.
  void read_rectangle(const box& b, std::uint8_t* out) const;
  std::vector<std::uint8_t> read_rectangle(const box& b) const;

  // Draws each 1 bit of rows (row_count rows of bytes_per_row bytes, the
  // first row at the top, the most significant bit leftmost) in colour, the
  // matrix's lower-left corner at lower_left; 0 bits are left as they are.
  void draw_bit_matrix(colour c, point lower_left, const std::uint8_t* rows, int bytes_per_row, int row_count);

  // Copies the source box so that its lower-left corner lands on
  // destination; source and destination may overlap.
  void move_rectangle(const box& source, point destination);

  // The pixels of screen row y (0 is the bottom row).
  const colour* row(int y) const { return pixels_.data() + std::size_t(height_ - 1 - y) * std::size_t(width_); }
  // Counts every change, so that a presenter can tell when to draw again.
  std::uint64_t changes() const { return changes_; }

 private:
  colour* row(int y) { return pixels_.data() + std::size_t(height_ - 1 - y) * std::size_t(width_); }
  box clipped(std::optional<box> clip) const;
  void plot(colour c, int x, int y, const box& clip) {
    if (clip.contains(x, y)) row(y)[x] = c;
  }

  int width_ = 0, height_ = 0, char_width_ = 8, char_height_ = 16;
  std::vector<colour> pixels_;
  std::uint64_t changes_ = 0;
};

}  // namespace platform::graphics
