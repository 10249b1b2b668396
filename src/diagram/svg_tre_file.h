#pragma once
// The SVG diagram writer: writes a laid-out table as an SVG 1.1 drawing of
// the picture that the bitmap writer paints, at the same geometry: one user
// unit is one pixel, the viewBox is the picture's size, every stroke is one
// unit wide through the centres of the pixels that the bitmap writer sets,
// and each tile's strokes are clipped to the tile as the bitmap writer's
// are. Person symbols are defined once for each shape, shading and death
// mark and then placed by reference; the shadings 3 to 9 are patterns of
// the bitmap's 8 x 8 cells, lined up with each symbol's lower-left corner
// as the bitmap's are. Text lines are code page 437 text written as
// Unicode, in a monospaced font fitted to the character cells of the
// graphics screen. The drawing goes to a file beside the target that
// replaces it on save, so an old file of that name stays whole until then;
// a device or a FIFO is written into as the picture is drawn.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "diagram/picture_device.h"
#include "platform/replacement_file.h"

class svg_tre_file : public picture_device {
 public:
  // A writer of pictures in tiles of the size of screen_width x
  // screen_height, with the character cell of sizes: those of the graphics
  // screen, which need not be in graphics mode. The arguments are those of
  // the bitmap writer. The file is made when the picture's size is known
  // (band_count); an empty name draws nothing anywhere.
  svg_tre_file(int screen_width, int screen_height, const std::string& file_name, int generations, bool conceal_sex,
               bool conceal_diagnosis, const diagram_sizes& sizes);
  svg_tre_file(const svg_tre_file&) = delete;
  svg_tre_file& operator=(const svg_tre_file&) = delete;
  // Without save, nothing of the drawing is kept.
  ~svg_tre_file() override;

  // Ends the drawing.
  int finish() override;
  // Puts the drawing in place of its target. 1, also for the empty name; 0
  // when nothing was drawn or after a report.
  int save() override;

 private:
  // Makes the file and writes the drawing's start; refuses (with a report)
  // a file that cannot be made, and a picture whose sides do not fit an int.
  bool make_picture(std::int64_t height, std::int64_t width) override;
  // A group clipped to the tile.
  void start_tile() override;
  // The tile's texts, and the end of its group.
  void end_tile() override;
  void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                 const platform::graphics::box& clip) override;
  void draw_pixel(bool ink, platform::graphics::point at, const platform::graphics::box& clip) override;
  void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                const platform::graphics::box& clip) override;
  void draw_text(platform::graphics::point lower_left, std::string_view text, const platform::graphics::box& clip,
                 std::span<const platform::foreign_character> foreign = {}) override;
  void draw_symbol(shape kind, int diagnosis) override;

  // Where a pixel of the tile lies in the picture: its column, and its row from the top.
  std::int64_t picture_x(int x) const;
  std::int64_t picture_row(int y) const;
  // The centre of the pixel, in the picture, appended as "x y".
  void append_centre(std::string& out, platform::graphics::point p) const;
  // A line from pixel to pixel as path data.
  void append_line(std::string& d, platform::graphics::point from, platform::graphics::point to) const;
  // The strokes so far, as one path of each kind; written out before anything else is.
  void flush_strokes();
  void begin_path(bool ink);
  // The letter that names the definitions of a shape: m, f, u.
  static const char* letter_of(shape kind);
  // The definitions that a symbol of this kind refers to, written before its first use.
  std::string define_symbol(shape kind, int shading, bool dead);
  void define_pattern(int shading);
  void define_shape_regions(shape kind);
  // The outline of the shape, or its upper half, in the symbol's own
  // coordinates (its cell's top-left corner at 0, 0) as an element with
  // the attributes given.
  std::string shape_element(shape kind, std::string_view attributes) const;
  std::string upper_half_element(shape kind, std::string_view attributes) const;
  std::string slash_path(shape kind) const;
  // The symbol's own coordinates of a point of the current cell.
  platform::graphics::point in_symbol(platform::graphics::point p) const;

  // Adds text to what is written (which other pieces may have been added
  // to directly), and writes it out once there is enough.
  void write(std::string_view text);
  void write_out();

  std::optional<platform::replacement_file> output_;
  std::FILE* file_ = nullptr;  // output_'s stream
  int write_error_ = 0;
  bool writing_ = false;  // the file is open and the drawing goes into it
  bool finished_ = false;
  std::string buffer_;
  // The current tile: its number, its strokes in ink, and its texts.
  int tile_number_ = 0;
  std::string strokes_;
  // The pixels in ink so far, as one filled path written with the strokes;
  // the lines and pixels of paper so far (only one colour is ever pending).
  std::string pixels_;
  std::string erased_;
  std::string erased_pixels_;
  std::string texts_;
  // What has been defined so far, by name.
  std::set<std::string> defined_;
};
