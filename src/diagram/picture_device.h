#pragma once
// What the two picture writers share: the bitmap writer (msp_tre_file),
// which paints the picture pixel by pixel, and the SVG writer
// (svg_tre_file), which writes it as a vector drawing. Both draw the same
// picture: the layout's rows and columns at the sizes of diagram_sizes, in
// tiles of the screen's size (a tile is a band of the driver), each cell in
// the rectangle that its row and column give, the text lines under person
// symbols and the title at the bottom of the middle tile of the last row of
// tiles. This class does all of that and hands the strokes to the writer in
// the tile's coordinates: (0, 0) is the lower-left pixel of the screen, y
// grows upwards, and every stroke is clipped to the tile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/diagram_sizes.h"
#include "diagram/legend.h"
#include "diagram/tre_device.h"
#include "layout/standard_marks.h"
#include "layout/symbol.h"
#include "pedigree/status_codes.h"
#include "platform/graphics/framebuffer.h"

class symbol;
class tab_person;

class picture_device : public tre_device {
 public:
  // A writer whose tiles are at most the size of screen (the drawing area
  // and clip box of each tile). The file name is kept whole, however long a
  // path it is; empty: the picture is drawn but not saved. generations is
  // the number of person rows drawn. Sizes that no picture can be drawn with
  // are reported with code 1 and their fault (diagram_sizes::fault);
  // nothing can be drawn then.
  picture_device(const platform::graphics::box& screen, const std::string& file_name, int generations, bool conceal_sex,
                 bool conceal_diagnosis, const diagram_sizes& sizes);

  // Plans the tiles and makes the picture (make_picture); returns the
  // number of tiles, or 0 after a report: a pair of columns or of rows
  // larger than the screen, a picture that the writer cannot make.
  int band_count(const table& layout, bool key_mode) override;
  // Sets up tile number band and starts it (start_tile).
  int begin_band(const table& layout, bool key_mode, int band) override;
  // Places the cell and lets it draw itself, then draws its text lines and
  // the extra lines under it (and, in row 0, those above it).
  int draw_cell(const table& layout, int row, int column) override;
  // Draws the title if this tile carries it, and ends the tile (end_tile).
  int end_band() override;

  int line(float x1, float y1, float x2, float y2, int ink) override;
  int male(int diagnosis) override;
  int female(int diagnosis) override;
  int unknown_sex(int diagnosis) override;
  int spouse_line() override;
  int text(std::string_view text, int line_number, std::span<const platform::foreign_character> foreign = {}) override;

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
  // The title drawn at the bottom of the picture, if any (known from band_count on).
  const std::optional<std::string>& picture_title() const { return picture_title_; }

 protected:
  // The triangle, in the standard notation, of a pregnancy lost.
  enum class shape { square, circle, diamond, triangle };

  // The rectangle of the cell being drawn, in the tile's coordinates.
  struct cell_box {
    int x = 0, y = 0;  // lower-left pixel
    int width = 0, height = 0;
    int below = 0;  // how far a line ending at y = 0 reaches below the cell
  };

  // The points that a person symbol's outline is drawn from, for a cell of
  // size width x height with its lower-left pixel at (x0, y0): the square's
  // corners are left (x0, y0) and right (x0 + width - 1, y0 + height - 1);
  // the circle is the ellipse round centre with the radii; the diamond joins
  // left to top, right to top, left to bottom and right to bottom; the
  // triangle joins left to top, top to right and right to left (its apex
  // at the top, where a line of descent ends, its base two thirds of the
  // height below).
  struct outline_points {
    platform::graphics::point centre;
    int x_radius = 0, y_radius = 0;
    platform::graphics::point left, top, right, bottom;
  };
  static outline_points outline_of(shape kind, platform::graphics::point lower_left, int width, int height);
  // A pixel inside the outline that a flood fill of the inside starts from.
  static platform::graphics::point fill_seed(shape kind, platform::graphics::point lower_left, int width, int height);
  // The y of the line across the middle that bounds the filled upper half of class 2.
  int middle_line_y(shape kind) const;
  // How far the current cell's triangle reaches left and right of its apex
  // at y; and how far the line across its middle (class 2) runs, a pixel
  // further, so that it closes the upper half that is filled.
  int triangle_half_width(shape kind, int y) const;
  int middle_line_half_width(shape kind) const { return triangle_half_width(kind, middle_line_y(kind)) + 1; }
  // The slash of a dead person, from end to end: across a square from just
  // below its lower-left corner to just above its upper-right one, across the
  // other shapes from one pixel outside the cell's corners.
  struct slash {
    platform::graphics::point from, to;
  };
  slash death_slash(shape kind) const;
  // The shading patterns of the classes 3 to 9: one byte per row of the
  // cell (row j mod 8, counted from the bottom); bit i mod 8 (value 1 for i
  // mod 8 = 0) tells whether pixel column i of the shape keeps its ink.
  static constexpr std::uint8_t shading_patterns[7][8] = {
      {0x33, 0x33, 0xFF, 0xFF, 0x33, 0x33, 0xFF, 0xFF},  // 3
      {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},  // 4
      {0x33, 0x66, 0x00, 0x00, 0x33, 0x66, 0x00, 0x00},  // 5
      {0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33},  // 6
      {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33},  // 7
      {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},  // 8
      {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 9
  };
  // Whether a diagnosis is shaded (classes 1 to 9; 10 to 99 and negative
  // ones have the outline alone) and whether it marks a dead person.
  static int shading_of(int diagnosis) { return diagnosis % 100; }
  static bool is_shaded(int diagnosis) { return shading_of(diagnosis) >= 1 && shading_of(diagnosis) <= 9; }
  static bool is_dead(int diagnosis) { return diagnosis >= 100; }

  // The writer's part. make_picture is called once the picture's size is
  // known: false after a report (such as a picture larger than the writer
  // can make). start_tile begins each tile, end_tile ends it once its title
  // is drawn.
  virtual bool make_picture(std::int64_t height, std::int64_t width) = 0;
  virtual void start_tile() = 0;
  virtual void end_tile() = 0;
  // A solid line with both end points, in ink or in the background colour.
  virtual void draw_line(bool ink, platform::graphics::point from, platform::graphics::point to,
                         const platform::graphics::box& clip) = 0;
  // One pixel, in ink or in the background colour.
  virtual void draw_pixel(bool ink, platform::graphics::point at, const platform::graphics::box& clip) = 0;
  // The arc of the ellipse round centre, in tenths of a degree (0 to 3600: the whole ellipse).
  virtual void draw_arc(platform::graphics::point centre, int x_radius, int y_radius, int start_angle, int end_angle,
                        const platform::graphics::box& clip) = 0;
  // Code page 437 text in the character cell, its lower-left corner at
  // lower_left; foreign: the characters that code page 437 lacks, each
  // standing as "?" at its place in the text.
  virtual void draw_text(platform::graphics::point lower_left, std::string_view text,
                         const platform::graphics::box& clip,
                         std::span<const platform::foreign_character> foreign = {}) = 0;
  // The person symbol of the shape in the current cell: its outline, its
  // shading and its death mark.
  virtual void draw_symbol(shape kind, int diagnosis) = 0;

  const platform::graphics::box& screen_box() const { return box_; }
  const cell_box& cell() const { return cell_; }
  const diagram_sizes& sizes() const { return sizes_; }
  // The current tile's place: its column and its row among the tiles.
  int tile_across() const { return band_across_; }
  // The current tile holds nothing: it lies in the rows of the legend, right
  // of the legend and of the title (a picture of many tiles across).
  bool blank_tile() const { return blank_tile_; }
  int tile_down() const { return band_down_; }

 private:
  int extra_lines_under(const table& layout, int row) const;
  std::int64_t row_height(const table& layout, int row) const;
  int column_limit(const table& layout) const;
  std::int64_t column_pair_width(int column) const;
  // The rows that band_count measured, and a person row with the row under it.
  int rows_measured() const;
  std::int64_t row_pair_height(int row) const;
  int person_rows_drawn(const table& layout) const;
  int title_width(const std::string& title) const;

  void draw_extra_lines(const table& layout, int list, int column);
  void draw_text_lines(const table& layout, const symbol& cell);

  // The standard notation (marks_ set); the marks of the status codes, the
  // twins and the legend are drawn in standard_drawing.cpp.
  // The gap grows until the widest label line, and the relationships, fit
  // with a blank character to spare on each side; the columns of the
  // layout move right by column_shift_, leaving room for the generation
  // numerals at the left.
  void fit_standard_notation(const table& layout);
  std::size_t widest_label(const table& layout);
  // Above a person row, room for its relationships; between its symbols and
  // their labels, a line of room for the marks under them (the arrows of a
  // proband or consultand, the P, codes and bars).
  int relationship_room(int row) const;
  int marks_room(int row) const;
  // In a sibship row with twins drawn, room under the sibship line for
  // their lines from one point and the "?" under it.
  int twin_room(int row) const {
    return row >= 0 && std::size_t(row) < twin_rooms_.size() ? twin_rooms_[std::size_t(row)] : 0;
  }
  bool twins_drawn(int row) const { return row % 2 != 0 && row + 1 < pedigree_rows_; }
  // The rooms that hang under the cells of a row: those of the person row below it.
  int room_under(int row) const { return row % 2 != 0 ? relationship_room(row + 1) : 0; }
  // What the cell (none for an empty one) of the layout at the picture
  // column adds around itself (labels, arrow, relationship), also where it
  // lies beside the tile.
  void draw_standard_marks(const table& layout, int row, int column, const symbol* cell);
  void draw_standard_labels(const table& layout, const symbol& cell, int row);
  void draw_index_arrow(bool proband);
  void draw_numeral(int row);
  // What the cell about to be drawn takes from the marks: a person's codes
  // (its symbol's shape and death mark), a sibship piece's line of descent
  // (hidden under twins, dashed to a child adopted in) and the ends of a
  // sibship line with twins; end_standard_cell forgets them.
  void begin_standard_cell(int row, int column, const symbol& cell);
  // The codes of a person without any.
  static const status_codes& no_marks();
  void sibship_ends(const standard_marks::sibship& sibship);
  void end_standard_cell() {
    cell_codes_ = nullptr;
    descent_ = descent_style::plain;
    trimmed_ = false;
  }
  shape shape_drawn(shape kind) const;
  int diagnosis_drawn(int diagnosis) const;
  // The person's marks on and around the symbol of the current cell, of
  // that shape and shading: brackets, a carrier's dot, the line of a
  // presymptomatic carrier, the P of a pregnancy (beside the symbol where
  // its middle holds another mark; none for a pregnancy lost), the
  // asterisk, and under the symbol the code of a stillbirth or a loss, or
  // else the bars of no children and of infertility (right of a proband's P).
  void draw_person_marks(const status_codes& codes, bool inferred_carrier, shape kind, int diagnosis, bool proband);
  void draw_middle_marks(const status_codes& codes, bool inferred_carrier, shape kind, bool shaded, bool letter);
  void draw_marks_under(const status_codes& codes, bool proband);
  shape shape_of(const tab_person& person, const status_codes& codes) const;
  int diagnosis_shown(const tab_person& person) const;
  // Lines of ink, and of paper, in the current cell; paper only where it
  // lies well inside the outline of the shape, so that a mark shows against
  // the shading and the outline stays whole.
  void draw_segment(bool ink, platform::graphics::point from, platform::graphics::point to);
  void draw_mark_text(platform::graphics::point lower_left, std::string_view text);
  void draw_span(int y, int left, int right);
  void clear_inside(shape kind, int y, int left, int right);
  void clear_column_inside(shape kind, int x, int bottom, int top);
  bool well_inside(shape kind, const outline_points& outline, platform::graphics::point p) const;
  void draw_disc(platform::graphics::point centre, int radius, bool hollow);
  void draw_dashed(platform::graphics::point from, platform::graphics::point to);
  void draw_separation();
  // The twins of the sibship row, from one point of the sibship line each
  // set: for the monozygotic a bar between their lines, for twins of
  // unknown zygosity a "?" under the point.
  void draw_twins(int row);
  void draw_twin_lines(twin_kind kind, platform::graphics::point apex, const std::vector<int>& ends, int bottom,
                       const std::vector<bool>& dashed);
  // The x, in the tile, of the line of descent in the picture column, and
  // of the point that a set of twins hangs from.
  int descent_x(int column) const;
  int twin_point_x(const standard_marks::twin_set& set) const;
  // The legend below the pedigree, a pair of rows for each entry.
  void plan_legend(const table& layout);
  int legend_width() const;
  int legend_entry_height(const legend_entry& entry) const;
  void draw_legend_entry(const legend_entry& entry, int top);
  void draw_legend_couple(legend_symbol kind, platform::graphics::point lower_left);
  void draw_legend_twins(legend_symbol kind, platform::graphics::point lower_left);
  // The rectangle of the person or line cell at the row and picture column.
  void place_cell(int row, int column);
  void update_hop(const symbol& cell);
  void draw_title();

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
  // Standard notation: the columns before the layout's first, and whether
  // the cell being drawn has a double marriage line.
  int column_shift_ = 0;
  bool double_line_ = false;
  // The label lines of the person being drawn.
  std::vector<std::string_view> label_lines_;
  std::string label_scratch_;
  // The cell being drawn (begin_standard_cell): the person's codes, the
  // line of descent, and the ends (in the tile) of a sibship line with twins.
  // The codes of the person being drawn (none for another cell): no codes,
  // or person_codes_ where a status line or a proband column gives some.
  const status_codes* cell_codes_ = nullptr;
  status_codes person_codes_;
  enum class descent_style { plain, hidden, dashed };
  descent_style descent_ = descent_style::plain;
  bool trimmed_ = false;
  int trim_left_ = 0, trim_right_ = 0;
  // The ends of the last sibship line with twins met, in the picture.
  const standard_marks::sibship* trimmed_sibship_ = nullptr;
  std::int64_t sibship_left_ = 0, sibship_right_ = 0;
  // The rows of the pedigree drawn (2 for each generation); the legend's
  // entries, and the rows after these: a gap, an entry each, the title's.
  int pedigree_rows_ = 0;
  bool blank_tile_ = false;
  // By row: the room of the twins' lines (twin_room).
  std::vector<int> twin_rooms_;
  std::vector<legend_entry> legend_;
  int legend_columns_ = 0;

  // Rows of the layout: the picture y (from the top) where each begins.
  std::vector<std::int64_t> row_tops_;
  // The table's title as the bottom tile row draws it, and where its tile lies.
  std::optional<std::string> picture_title_;
  int title_tile_ = 0;
  int title_x_offset_ = 0;
  // The current tile's place among the tiles.
  int band_across_ = 0;
  int band_down_ = 0;
};
