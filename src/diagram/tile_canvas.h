#pragma once
// What the bitmap diagram writer draws each tile on: the graphics screen,
// where the user may watch the tiles being drawn (screen_tile), or, when
// nothing is shown, a picture of the screen's size at one bit per pixel that
// nobody sees (bit_tile), which is far quicker to draw on. Both give the same
// pixels. Coordinates are the screen's: (0, 0) is the lower-left pixel; ink
// is the foreground colour, the rest the background.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "screen/bit_screen.h"

class sprite;

class tile_canvas {
 public:
  tile_canvas() = default;
  tile_canvas(const tile_canvas&) = delete;
  tile_canvas& operator=(const tile_canvas&) = delete;
  virtual ~tile_canvas() = default;

  // The whole drawing area: every operation is clipped to it.
  virtual platform::graphics::box area() const = 0;
  virtual int char_width() const = 0;
  virtual int char_height() const = 0;

  // All background.
  virtual void clear() = 0;
  // A solid line with both end points, in ink or in the background colour.
  virtual void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                         const platform::graphics::box& clip) = 0;
  // The arc of the ellipse round centre, in tenths of a degree (0 to 3600: the whole ellipse).
  virtual void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                        const platform::graphics::box& clip) = 0;
  // Code page 437 text in the character cell, its lower-left corner at lower_left.
  virtual void draw_text(platform::graphics::point lower_left, std::string_view text,
                         const platform::graphics::box& clip) = 0;
  // Fills with ink the 4-connected region round seed that ink bounds.
  virtual void fill(platform::graphics::point seed) = 0;
  // Each inked pixel of the cell keeps its ink where the pattern has its
  // bit: bit (i mod 8) of byte (j mod 8) for pixel (x1 + i, y1 + j).
  virtual void keep_pattern(const platform::graphics::box& cell, const std::uint8_t (&pattern)[8]) = 0;

  virtual bool ink_at(platform::graphics::point p) const = 0;
  virtual void set(bool ink, platform::graphics::point p) = 0;

  // Reads the rectangle, whole bytes wide, into destination as a bitmap's
  // peek does (row 0 is its top row). 1, or 0 after a report.
  virtual int copy_to(sprite& destination, const platform::graphics::box& rectangle) = 0;
  // Writes the rectangle into picture with its lower-left pixel at (x, y),
  // as picture.poke would write a copy of it (made in buffer). 1, or 0 after a report.
  virtual int copy_into(sprite& picture, const platform::graphics::box& rectangle, int x, int y, sprite& buffer);
  // Brings what the user sees up to date.
  virtual void show() {}
};

// The graphics screen (or another framebuffer), shown as it is drawn.
class screen_tile final : public tile_canvas {
 public:
  explicit screen_tile(platform::graphics::framebuffer& display);

  platform::graphics::box area() const override { return screen_.screen_box(); }
  int char_width() const override { return display_.char_width(); }
  int char_height() const override { return display_.char_height(); }
  void clear() override { screen_.clear(); }
  void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                 const platform::graphics::box& clip) override;
  void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                const platform::graphics::box& clip) override;
  void draw_text(platform::graphics::point lower_left, std::string_view text,
                 const platform::graphics::box& clip) override;
  void fill(platform::graphics::point seed) override;
  void keep_pattern(const platform::graphics::box& cell, const std::uint8_t (&pattern)[8]) override;
  bool ink_at(platform::graphics::point p) const override;
  void set(bool ink, platform::graphics::point p) override;
  int copy_to(sprite& destination, const platform::graphics::box& rectangle) override;
  void show() override;

 private:
  platform::graphics::framebuffer& display_;
  bit_screen screen_;
};

// A picture nobody sees, one bit per pixel (set: ink), each row whole bytes,
// the top row first and the leftmost pixel in the most significant bit.
class bit_tile final : public tile_canvas {
 public:
  bit_tile(int width, int height, int char_width, int char_height);

  platform::graphics::box area() const override { return {0, 0, width_ - 1, height_ - 1}; }
  int char_width() const override { return char_width_; }
  int char_height() const override { return char_height_; }
  void clear() override;
  void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                 const platform::graphics::box& clip) override;
  void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                const platform::graphics::box& clip) override;
  void draw_text(platform::graphics::point lower_left, std::string_view text,
                 const platform::graphics::box& clip) override;
  void fill(platform::graphics::point seed) override;
  void keep_pattern(const platform::graphics::box& cell, const std::uint8_t (&pattern)[8]) override;
  bool ink_at(platform::graphics::point p) const override;
  void set(bool ink, platform::graphics::point p) override;
  int copy_to(sprite& destination, const platform::graphics::box& rectangle) override;
  // Straight from row to row, without the buffer.
  int copy_into(sprite& picture, const platform::graphics::box& rectangle, int x, int y, sprite& buffer) override;

 private:
  std::uint8_t* row(int y) { return bits_.data() + std::size_t(height_ - 1 - y) * row_bytes_; }
  const std::uint8_t* row(int y) const { return bits_.data() + std::size_t(height_ - 1 - y) * row_bytes_; }
  bool ink(int x, int y) const { return row(y)[x >> 3] & (0x80 >> (x & 7)); }
  void put(bool ink, int x, int y) {
    std::uint8_t& byte = row(y)[x >> 3];
    const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
    byte = ink ? byte | bit : byte & std::uint8_t(~bit);
  }
  // The pixels left to right .. right of row y, all in the area.
  void put_run(bool ink, int y, int left, int right);
  // ORs the eight pixels of bits (most significant first) at x in row y,
  // keeping those in clip.
  void put_byte(std::uint8_t bits, int x, int y, const platform::graphics::box& clip);

  int width_, height_, char_width_, char_height_;
  std::size_t row_bytes_;
  std::vector<std::uint8_t> bits_;
};
