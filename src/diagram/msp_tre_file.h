#pragma once
// The bitmap diagram writer: paints a laid-out table as a monochrome picture.
// The picture is drawn one screen-sized tile at a time, on the graphics
// screen or on an unseen tile (tile_canvas); each finished tile is copied
// into the picture store (a sprite, or for a large picture or when memory is
// short a work file of the writer's own in the current folder), and save writes the whole
// picture as an MSP file, or as a 1-bit PNG picture of the same pixels when
// its name ends in ".png" (in any case); a PNG picture that is only to be
// saved may instead go into its file as it is drawn (save_as_drawn). Where each cell, text line and
// title lies is picture_device's; this writer sets the pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/picture_device.h"
#include "diagram/tile_canvas.h"
#include "platform/files.h"
#include "platform/graphics/framebuffer.h"
#include "shared/sprite.h"

class bitmap;
class msp_file;
class picture_writer;

class msp_tre_file : public picture_device {
 public:
  // What the name of the work file, the picture store when memory is short,
  // is made from: each writer makes one of its own in the current folder,
  // which never outlives the writer nor the program.
  static constexpr const char* work_file_name = "TEMPBUFF.MSP";

  // A writer drawing on the graphics screen (which must be in graphics mode)
  // or on the given screen; the character cell of sizes is that screen's.
  // The file name is kept whole, however long a path it is; empty: the
  // picture is drawn but not saved. generations is the number of person rows
  // drawn. Sizes that no picture can be drawn with are reported with code 1
  // and their fault (diagram_sizes::fault); nothing can be drawn then.
  msp_tre_file(const std::string& file_name, int generations, bool conceal_sex, bool conceal_diagnosis,
               const diagram_sizes& sizes);
  msp_tre_file(platform::graphics::framebuffer& display, const std::string& file_name, int generations,
               bool conceal_sex, bool conceal_diagnosis, const diagram_sizes& sizes);
  // A writer drawing its tiles on the canvas (such as a bit_tile, when
  // nothing is to be shown while the picture is drawn).
  msp_tre_file(std::unique_ptr<tile_canvas> canvas, const std::string& file_name, int generations, bool conceal_sex,
               bool conceal_diagnosis, const diagram_sizes& sizes);
  // Deletes the picture store, and the work file unless it was saved.
  ~msp_tre_file() override;

  // The picture is only to be saved, never shown (before draw): a PNG
  // picture is then written into its file as its rows of tiles are drawn,
  // through the band buffer, and never held whole (picture() gives none),
  // where the file can be begun and the band buffer had; else it is kept
  // as ever. A file written in place (a device, a FIFO) is kept as ever.
  void save_as_drawn() { save_as_drawn_ = true; }

  // Shrinks the tile buffer to 1 row x 8 pixels and lets the band buffer go.
  int finish() override;
  // Writes the picture to the file name through a picture_writer,
  // replacing any file of that name whole (through a symbolic link, the file
  // it names), or into a device or FIFO of that name: an MSP file, or a PNG
  // picture for a name that ends in ".png"; a folder or a file that may not
  // be written is refused. 1, also for the empty name; 0 when there is no
  // picture or after a report.
  int save() override;

  // The whole picture: none before band_count has made it, nor, when it is
  // the work file, once save has written it, nor for a PNG picture saved as
  // it is drawn.
  bitmap* picture() const { return store_.get(); }
  // Whether the picture store is the work file, and its name (empty when there is none).
  bool in_file() const { return store_file_ != nullptr; }
  std::string work_file() const { return work_file_ ? work_file_->path() : std::string(); }
  // Whether the rows of tiles go into the work file through the band buffer.
  bool through_band_buffer() const { return banded_; }

 private:
  // The tile buffer and the picture store, for a picture no larger than an
  // MSP file holds.
  bool make_picture(std::int64_t height, std::int64_t width) override;
  // Clears the screen.
  void start_tile() override;
  // Copies the tile into the picture.
  void end_tile() override;
  void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                 const platform::graphics::box& clip) override;
  void draw_pixel(bool ink, platform::graphics::point at, const platform::graphics::box& clip) override;
  void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                const platform::graphics::box& clip) override;
  void draw_text(platform::graphics::point lower_left, std::string_view text, const platform::graphics::box& clip,
                 std::span<const platform::foreign_character> foreign = {}) override;
  void draw_symbol(shape kind, int diagnosis) override;

  bool make_store(int height, int width);
  // The work file as the picture store, with the band buffer when there is
  // room for it. False after a report.
  bool make_work_store(int height, int width);
  // The PNG file written as drawn, begun, with the band buffer. False
  // (nothing reported) where it cannot be.
  bool begin_as_drawn(int height, int width);
  // The band buffer's rows into the file written as drawn, from top_y down;
  // a failure is kept for save to report.
  void write_as_drawn(int top_y);
  // The file written as drawn, ended and put in its place: 0, or the error number.
  int end_as_drawn();
  // The work file and what came with it, gone.
  void drop_work_store();
  // Writes the picture to the file name, or puts the work file in its
  // place, showing no message: 0, or the error number.
  int keep_picture();
  void copy_tile();
  // Clears the rows y .. y + height - 1 of target from x to its right edge.
  static void clear_right_of(sprite& target, int x, int y, int height);

  // The outline of the shape of the current cell's size, its cell's lower-left corner at lower_left.
  void outline(tile_canvas& canvas, shape kind, platform::graphics::point lower_left,
               const platform::graphics::box& clip) const;
  void shade(shape kind, int diagnosis);
  std::vector<bool> inside_outline(shape kind, int margin) const;
  void death_mark(shape kind, int diagnosis);

  std::unique_ptr<tile_canvas> canvas_;
  sprite tile_;

  std::unique_ptr<bitmap> store_;
  sprite* store_sprite_ = nullptr;  // the store, when it is in memory
  msp_file* store_file_ = nullptr;  // the store, when it is the work file
  std::unique_ptr<platform::temporary_file> work_file_;
  // A row of tiles on its way into the work file, or into the file written as drawn.
  std::unique_ptr<sprite> band_;
  bool banded_ = false;

  bool save_as_drawn_ = false;
  std::unique_ptr<picture_writer> as_drawn_;  // the PNG file written as the picture is drawn
  int as_drawn_error_ = 0;                    // why it could not be written: the system's error number
};
