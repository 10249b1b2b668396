#pragma once
// PostScript: each sprite becomes one or more images (the image operator with
// hexadecimal data, a set bit being white), placed on a page set up with the
// offsets, scales and rotation given.

#include <cstdint>

#include "printer/printer.h"

class ps_printer : public laser_printer {
 public:
  // Pixels of the largest image written as one.
  static constexpr std::int32_t pixels_per_image = 60000;

  // A y offset of exactly -99 stands for none: 72 in portrait, 720 in landscape.
  ps_printer(const std::string& file, bool portrait, float x_offset, float y_offset, float x_scale, float y_scale,
             float rotation);
  ~ps_printer() override;

  int print_rows(const picture_rows& source, int x, int y) override;
  int begin_page() override;
  int end_page() override;
  int form_feed() override;
  int send_line(int n) override;
  int end_line() override;

 protected:
  void finish() override;
  void send_lines(const std::uint8_t* lines, int count, int bytes) override;

 private:
  // The rows first_row .. first_row + rows - 1 of source (from the top) as one
  // image with its lower-left pixel at (px, py).
  int image(const picture_rows& source, int first_row, int rows, int px, int py);
  // What a line's bytes are xor-ed with to give white bits, as PostScript takes them.
  std::uint8_t to_white() const { return std::uint8_t(line_to_ink_ ^ 0xFF); }

  float x_offset_, y_offset_, x_scale_, y_scale_, rotation_angle_;
};
