#pragma once
// The bitmap diagram writer: paints a laid-out table as a monochrome picture.
// The picture is drawn one screen-sized tile at a time, on the graphics
// screen or on an unseen tile (tile_canvas); each finished tile is copied
// into the picture store (a sprite, or when memory is short a work file of
// the writer's own in the current folder), and save writes the whole
// picture as an MSP file. The table's cells draw
// themselves through the primitives (line, male, female, unknown_sex,
// spouse_line, text) into the rectangle that the writer gives each cell,
// with the sizes of diagram_sizes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/diagram_sizes.h"
#include "diagram/tile_canvas.h"
#include "diagram/tre_device.h"
#include "platform/files.h"
#include "platform/graphics/framebuffer.h"
#include "shared/sprite.h"

class bitmap;
class msp_file;
class symbol;

class msp_tre_file : public tre_device {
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

  // Shrinks the tile buffer to 1 row x 8 pixels and lets the band buffer go.
  int finish() override;
  // Draws the title if this tile carries it and copies the tile into the picture.
  int end_band() override;
  // Plans the tiles and creates the tile buffer and the picture store;
  // returns the number of tiles, or 0 after a report: a pair of columns or
  // of rows larger than the screen, a picture larger than an MSP file holds.
  int band_count(const table& layout, bool key_mode) override;
  // Sets up tile number band and clears the screen.
  int begin_band(const table& layout, bool key_mode, int band) override;
  // Places the cell and lets it draw itself, then draws its text lines and
  // the extra lines under it (and, in row 0, those above it).
  int draw_cell(const table& layout, int row, int column) override;
  // Writes the picture to the file name, replacing any file of that name
  // whole (through a symbolic link, the file it names), or into a device or
  // FIFO of that name. 1, also for the empty name; 0 when there is no
  // picture or after a report.
  int save() override;

  int line(float x1, float y1, float x2, float y2, int ink) override;
  int male(int diagnosis) override;
  int female(int diagnosis) override;
  int unknown_sex(int diagnosis) override;
  int spouse_line() override;
  int text(std::string_view text, int line_number) override;

  // The whole picture: none before band_count has made it.
  bitmap* picture() const { return store_.get(); }
  // Whether the picture store is the work file, and its name (empty when there is none).
  bool in_file() const { return store_file_ != nullptr; }
  std::string work_file() const { return work_file_ ? work_file_->path() : std::string(); }
  // Whether the rows of tiles go into the work file through the band buffer.
  bool through_band_buffer() const { return banded_; }
  int picture_width() const { return picture_width_; }
  int picture_height() const { return picture_height_; }
  int tile_rows() const { return tile_rows_; }
  int tile_columns() const { return tile_columns_; }
  // The current tile: its size and where it lies in the picture.
  int tile_width() const { return tile_width_; }
  int tile_height() const { return tile_height_; }
  int tile_x_offset() const { return tile_x_offset_; }
  int tile_y_offset() const { return tile_y_offset_; }
  const std::string& file_name() const { return file_name_; }

 private:
  // The cell being drawn, in screen pixels.
  struct cell_box {
    int x = 0, y = 0;  // lower-left pixel
    int width = 0, height = 0;
    int below = 0;  // how far a line ending at y = 0 reaches below the cell
  };
  enum class shape { square, circle, diamond };

  int extra_lines_under(const table& layout, int row) const;
  std::int64_t row_height(const table& layout, int row) const;
  int column_limit(const table& layout) const;
  std::int64_t column_pair_width(int column) const;
  // The rows that band_count measured, and a person row with the row under it.
  int rows_measured() const;
  std::int64_t row_pair_height(int row) const;
  int person_rows_drawn(const table& layout) const;
  int title_width(const std::string& title) const;

  bool make_store(int height, int width);
  // Writes the picture into the file open on fd (which it closes), showing
  // no message: 0, or the error number.
  int write_picture(int fd, const std::string& name);
  void draw_extra_lines(const table& layout, int list, int column);
  void draw_text_lines(const table& layout, const symbol& cell);
  void update_hop(const symbol& cell);
  void draw_title();
  void copy_tile();
  // Clears the rows y .. y + height - 1 of target from x to its right edge.
  static void clear_right_of(sprite& target, int x, int y, int height);

  // The outline of the shape of the current cell's size, its cell's lower-left corner at lower_left.
  void outline(tile_canvas& canvas, shape kind, platform::graphics::point lower_left,
               const platform::graphics::box& clip) const;
  void shade(shape kind, int diagnosis);
  std::vector<bool> inside_outline(shape kind, int margin) const;
  void death_mark(shape kind, int diagnosis);
  int middle_line_y(shape kind) const;
  int draw_symbol(shape kind, int diagnosis);

  std::unique_ptr<tile_canvas> canvas_;
  platform::graphics::box box_;  // the drawing area and clip box
  std::string file_name_;
  int generations_;
  diagram_sizes sizes_;
  bool sizes_usable_ = true;

  int tile_rows_ = 0;
  int tile_columns_ = 0;
  int tile_width_ = 0;
  int tile_height_ = 0;
  int tile_x_offset_ = 0;
  int tile_y_offset_ = 0;
  int picture_width_ = 0;
  int picture_height_ = 0;
  bool hop_ = false;
  cell_box cell_;
  sprite tile_;

  // Rows of the layout: the picture y (from the top) where each begins.
  std::vector<std::int64_t> row_tops_;
  // The table's title as the bottom tile row draws it, and where its tile lies.
  std::optional<std::string> picture_title_;
  int title_tile_ = 0;
  int title_x_offset_ = 0;
  // The current tile's place among the tiles.
  int band_across_ = 0;
  int band_down_ = 0;

  std::unique_ptr<bitmap> store_;
  sprite* store_sprite_ = nullptr;  // the store, when it is in memory
  msp_file* store_file_ = nullptr;  // the store, when it is the work file
  std::optional<platform::temporary_file> work_file_;
  // A row of tiles on its way into the work file.
  std::unique_ptr<sprite> band_;
  bool banded_ = false;
};
