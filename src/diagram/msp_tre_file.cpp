#include "diagram/msp_tre_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>

#include "layout/symbol.h"
#include "layout/table.h"
#include "platform/files.h"
#include "platform/graphics/graphics_mode.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"

using platform::graphics::box;
using platform::graphics::framebuffer;
using platform::graphics::point;

namespace {

// The shading patterns of the classes 3 to 9: one byte per row of the cell
// (row j mod 8, counted from the bottom); bit i mod 8 (value 1 for i mod 8 =
// 0) tells whether pixel column i of the shape keeps its ink.
constexpr std::uint8_t patterns[7][8] = {
    {0x33, 0x33, 0xFF, 0xFF, 0x33, 0x33, 0xFF, 0xFF},  // 3
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},  // 4
    {0x33, 0x66, 0x00, 0x00, 0x33, 0x66, 0x00, 0x00},  // 5
    {0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33},  // 6
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33},  // 7
    {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},  // 8
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 9
};

constexpr int dead = 100;

// The largest number of characters of a text line under a symbol.
constexpr int text_line_limit = 20;

// A sprite of that size, or none when memory is short. A shortage here is no
// error (the work file takes the sprite's place): nothing is shown and the
// program goes on, but the code is recorded.
std::unique_ptr<sprite> quiet_sprite(int height, int width) {
  error_modes quiet;
  quiet.silent();
  std::unique_ptr<sprite> in_memory(new (std::nothrow) sprite);
  if (!in_memory || !in_memory->create(height, width)) return nullptr;
  return in_memory;
}

// Pairs of columns (or of rows), from index first on in steps of 2 while
// below end, laid one after another into tiles of at most limit pixels,
// each tile as many whole pairs as fit.
struct tile_plan {
  int tiles = 1;
  std::int64_t total = 0;  // pixels of all tiles
  bool fits = true;        // false: a pair alone is larger than a tile
};

template <class pair_size_of>
tile_plan plan_tiles(int end, pair_size_of pair_size, int limit) {
  tile_plan plan;
  std::int64_t tile = 0;
  for (int i = 0; i < end; i += 2) {
    const std::int64_t pair = pair_size(i);
    if (pair > limit) {
      plan.fits = false;
      return plan;
    }
    if (tile + pair > limit) {
      plan.total += tile;
      tile = pair;
      ++plan.tiles;
    } else {
      tile += pair;
    }
  }
  plan.total += tile;
  return plan;
}

// The tile that begins at index first: its size in pixels, and the index of
// its last column (or row).
template <class pair_size_of>
int fill_tile(int first, int end, pair_size_of pair_size, int limit, int& size) {
  int last = first;
  size = 0;
  while (last < end && size + pair_size(last) <= limit) {
    size += int(pair_size(last));
    last += 2;
  }
  return last - 1;
}

}  // namespace

msp_tre_file::msp_tre_file(const std::string& file_name, int generations, bool conceal_sex, bool conceal_diagnosis,
                           const diagram_sizes& sizes)
    : msp_tre_file(platform::graphics::screen(), file_name, generations, conceal_sex, conceal_diagnosis, sizes) {}

msp_tre_file::msp_tre_file(framebuffer& display, const std::string& file_name, int generations, bool conceal_sex,
                           bool conceal_diagnosis, const diagram_sizes& sizes)
    : tre_device(conceal_sex, conceal_diagnosis),
      display_(display),
      screen_(display, -1, -1, -1, -1),
      box_(screen_.screen_box()),
      file_name_(file_name),
      generations_(generations),
      sizes_(sizes) {
  if (const char* fault = sizes.fault()) {
    sizes_usable_ = false;
    errors.report(1, "%s", fault);
  }
}

msp_tre_file::~msp_tre_file() {
  store_.reset();
  store_file_ = nullptr;
  if (work_file_removal_) platform::cancel_exit_action(*work_file_removal_);
  if (!saved_as_work_file_) ::unlink(work_file_name);
}

// Sizes of the layout's rows and columns.

// The extra lines of list row + 1 hang under the row, so that they lie just
// above the next person row. (The last person row never has any: a person
// with a marriage or a long line to it has children in a later row.)
int msp_tre_file::extra_lines_under(const table& layout, int row) const {
  return row < 2 * layout.max_row() - 1 ? layout.extra_line_count(row + 1) : 0;
}

std::int64_t msp_tre_file::row_height(const table& layout, int row) const {
  std::int64_t height = row % 2 != 0
                            ? sizes_.gap_height
                            : sizes_.symbol_height + std::int64_t(layout.line_count()) * sizes_.character_height;
  height += std::int64_t(extra_lines_under(layout, row)) * sizes_.extra_line_height;
  if (row == 0) height += std::int64_t(layout.extra_line_count(0)) * sizes_.extra_line_height;
  return height;
}

// The columns drawn, in pairs of a person column and the gap after it.
int msp_tre_file::column_limit(const table& layout) const { return (layout.max_column() / 2) * 2 + 2; }

int msp_tre_file::column_pair_width(int column) const {
  return sizes_.column_width(column) + sizes_.column_width(column + 1);
}

int msp_tre_file::rows_measured() const { return row_tops_.empty() ? 0 : int(row_tops_.size()) - 1; }

std::int64_t msp_tre_file::row_pair_height(int row) const {
  return row_tops_[std::size_t(row) + 2] - row_tops_[std::size_t(row)];
}

int msp_tre_file::person_rows_drawn(const table& layout) const {
  return std::max(0, std::min(layout.max_row() + 1, generations_));
}

int msp_tre_file::title_width(const std::string& title) const {
  return ((int(title.size()) * sizes_.character_width - 1) / 8 + 1) * 8;
}

// The device operations.

int msp_tre_file::band_count(const table& layout, bool key_mode) {
  if (!sizes_usable_) return 0;
  const int screen_width = screen_.width(), screen_height = screen_.height();

  const tile_plan across = plan_tiles(
      column_limit(layout), [this](int c) { return column_pair_width(c); }, screen_width);
  if (!across.fits) return errors.report(2, "Symbol + gap width too wide to fit on screen");
  tile_columns_ = across.tiles;
  std::int64_t width = across.total;
  picture_title_ = key_mode ? std::nullopt : layout.title();
  if (key_mode) {
    width = (width + screen_width - 1) / screen_width * screen_width;
  } else if (picture_title_) {
    width = std::max<std::int64_t>(width, title_width(*picture_title_));
  }

  const int row_limit = 2 * person_rows_drawn(layout);
  row_tops_.assign(std::size_t(row_limit) + 1, 0);
  for (int r = 0; r < row_limit; ++r) row_tops_[std::size_t(r) + 1] = row_tops_[std::size_t(r)] + row_height(layout, r);
  const tile_plan down = plan_tiles(
      row_limit, [this](int r) { return row_pair_height(r); }, screen_height);
  if (!down.fits) return errors.report(2, "Symbol + gap + extra line height too wide to fit on screen");
  tile_rows_ = down.tiles;
  const std::int64_t height = down.total;

  if (width > msp_file::largest_size || height > msp_file::largest_size)
    return errors.report(2,
                         "The picture would be %lld x %lld pixels, larger than an MSP file can hold (%d x %d); "
                         "draw fewer generations or smaller symbols and gaps\n",
                         (long long)width, (long long)height, msp_file::largest_size, msp_file::largest_size);
  picture_width_ = int(width);
  picture_height_ = int(height);

  tile_.set_size(screen_height, screen_width);
  if (errors.code()) return 0;
  if (!make_store(picture_height_, picture_width_) || errors.code()) return 0;
  row_step = column_step = 1;
  return tile_columns_ * tile_rows_;
}

bool msp_tre_file::make_store(int height, int width) {
  std::unique_ptr<sprite> in_memory = quiet_sprite(height, width);
  if (in_memory && errors.code() != 8) {
    store_ = std::move(in_memory);
    return true;
  }
  errors.clear_code();
  in_memory.reset();
  std::unique_ptr<msp_file> work(new (std::nothrow) msp_file);
  if (!work) return errors.report(8, "Out of memory in msp_tre_file::band_count()");
  work_file_removal_ = platform::at_exit([] { ::unlink(work_file_name); });
  store_file_ = work.get();
  store_ = std::move(work);
  return store_file_->create(height, width, work_file_name);
}

int msp_tre_file::begin_band(const table& layout, bool key_mode, int band) {
  const int screen_width = screen_.width(), screen_height = screen_.height();
  const int across = band % tile_columns_, down = band / tile_columns_;
  band_across_ = across;
  band_down_ = down;
  const bool last_across = across == tile_columns_ - 1;
  title_tile_ = (tile_columns_ - 1) / 2;
  title = down == tile_rows_ - 1 && across == title_tile_ ? picture_title_ : std::nullopt;

  if (across != 0) {
    tile_x_offset_ += tile_width_;
    first_column = last_column + 1;
  } else {
    tile_x_offset_ = 0;
    first_column = 0;
    first_row = band == 0 ? 0 : last_row + 1;
    tile_y_offset_ = band == 0 ? 0 : tile_y_offset_ + tile_height_;
  }

  last_column = fill_tile(
      first_column, column_limit(layout), [this](int c) { return column_pair_width(c); }, screen_width, tile_width_);
  if (key_mode) {
    if (last_across) tile_width_ = screen_width;
  } else if (title) {
    title_x_offset_ = tile_x_offset_;
    // Only the last tile of its row may grow: later tiles start where its
    // columns end, and continue a title that is wider than its tile.
    if (last_across) tile_width_ = std::max(tile_width_, std::min(title_width(*title), screen_width));
  }

  last_row = fill_tile(
      first_row, rows_measured(), [this](int r) { return row_pair_height(r); }, screen_height, tile_height_);

  screen_.clear();
  return 1;
}

int msp_tre_file::draw_cell(const table& layout, int row, int column) {
  if (row < 0 || row >= rows_measured()) return 1;
  const symbol* cell = layout.cell(row, column);
  const int top = box_.y2;
  cell_.width = sizes_.column_width(column);
  cell_.height = row % 2 == 0 ? sizes_.symbol_height : sizes_.gap_height;
  cell_.x = int(sizes_.column_left(column) - tile_x_offset_);
  cell_.y = int(top + 1 + tile_y_offset_ - cell_.height - row_tops_[std::size_t(row)]);

  if (row == 0 && layout.extra_line_count(0) > 0) {
    cell_.y = top + 1;
    cell_.height = sizes_.extra_line_height;
    hop_ = false;
    draw_extra_lines(layout, 0, column);
    cell_.height = sizes_.symbol_height;
    cell_.y -= cell_.height;
  }

  cell_.below = (row % 2 != 0 ? 0 : layout.line_count() * sizes_.character_height) +
                extra_lines_under(layout, row) * sizes_.extra_line_height;
  hop_ = false;
  if (cell) {
    cell->draw_on(*this);
    if (cell->is_person()) draw_text_lines(layout, *cell);
  }

  if (extra_lines_under(layout, row) > 0) {
    cell_.height = sizes_.extra_line_height;
    hop_ = cell && cell->crossing() == 1;
    draw_extra_lines(layout, row + 1, column);
  }
  return 1;
}

// The extra lines of the list, one below the other from the cell's current
// place down; a vertical line in one of them that ends at y = 0 reaches the
// bottom of the last.
void msp_tre_file::draw_extra_lines(const table& layout, int list, int column) {
  const int count = layout.extra_line_count(list);
  for (int j = 0; j < count; ++j) {
    cell_.y -= sizes_.extra_line_height;
    cell_.below = (count - j - 1) * sizes_.extra_line_height;
    if (const symbol* element = layout.extra_cell(list, j, column)) {
      element->draw_on(*this);
      update_hop(*element);
    }
  }
}

void msp_tre_file::update_hop(const symbol& cell) {
  if (cell.crossing() == -1)
    hop_ = false;
  else if (cell.crossing() != 0)
    hop_ = true;
}

// The numbered lines under a person's symbol: the tail of the identifier
// (its last three characters with leading zeros suppressed, or as much as
// fits when it holds a "-"), then the text lines at the identifier's width,
// so that with the usual sizes they stay under the symbol, clear of the
// lines in the gaps; or "REP" for a person drawn again.
void msp_tre_file::draw_text_lines(const table& layout, const symbol& cell) {
  int width = std::min((sizes_.symbol_width + sizes_.gap_width) / std::max(1, sizes_.character_width), text_line_limit);
  int position = 1;
  for (int i = 0; i < table::numbered_lines; ++i) {
    if (!layout.is_line_shown(i)) continue;
    if (cell.mark == symbol::repeated_mark && i != 0) {
      text("REP", position);
      return;
    }
    std::string line;
    if (i != 0) {
      cell.render_text(0, 8, width, i, line);
    } else {
      std::string whole = " ";
      cell.render_text(0, 8, text_line_limit, 0, whole);
      whole += ' ';
      const std::size_t dash = whole.find('-');
      width = dash != std::string::npos ? std::min(width, int(whole.size() - dash) + 1) : std::min(width, 3);
      cell.render_text(0, 8, -width, 0, line);
    }
    text(line, position);
    ++position;
  }
}

int msp_tre_file::end_band() {
  draw_title();
  copy_tile();
  platform::graphics::present();
  return 1;
}

// The title lies at the bottom of its tile. A title wider than its tile is
// continued in the tiles to its right.
void msp_tre_file::draw_title() {
  const int bottom = std::max(box_.y2 - (tile_height_ - 1), box_.y1);
  if (title) {
    display_.draw_text(display_.foreground(), {box_.x1, bottom}, *title, box_);
  } else if (picture_title_ && band_down_ == tile_rows_ - 1 && band_across_ > title_tile_) {
    const int x = box_.x1 + title_x_offset_ - tile_x_offset_;
    if (x + title_width(*picture_title_) > box_.x1)
      display_.draw_text(display_.foreground(), {x, bottom}, *picture_title_, box_);
  }
}

void msp_tre_file::copy_tile() {
  if (tile_width_ <= 0 || tile_height_ <= 0 || !store_) return;
  const int top = box_.y2 - box_.y1;
  screen_.peek(tile_, 0, std::max(top - (tile_height_ - 1), 0), std::min(tile_width_ - 1, box_.x2 - box_.x1), top);
  store_->poke(tile_, tile_x_offset_, picture_height_ - tile_y_offset_ - tile_height_);
}

int msp_tre_file::finish() {
  tile_.create(1, 8);
  return 1;
}

int msp_tre_file::save() {
  if (!store_) return 0;
  if (file_name_.empty()) return 1;
  const int held = errors.code();
  if (store_file_) {
    store_.reset();
    store_file_ = nullptr;
    if (int error = platform::replace_file(work_file_name, file_name_))
      errors.report(error, "Could not save the picture as %s: %s\n", file_name_.c_str(), std::strerror(error));
  } else {
    tile_.create(1, 8);
    platform::temporary_file temporary(platform::temporary_beside(file_name_));
    int error = write_picture(temporary.path());
    if (!error) error = temporary.put_in_place(file_name_);
    if (error) errors.report(error, "Could not save the picture as %s: %s\n", file_name_.c_str(), std::strerror(error));
  }
  const bool failed = errors.code() != 0 && errors.code() != held;
  std::error_code unknown;
  if (!failed && std::filesystem::equivalent(file_name_, work_file_name, unknown)) saved_as_work_file_ = true;
  return failed ? 0 : 1;
}

int msp_tre_file::write_picture(const std::string& name) {
  // The messages would name this file, not the one the user asked for.
  error_modes quiet;
  quiet.printing(false);
  msp_file written;
  bool whole = written.create(picture_height_, picture_width_, name, msp_file::filling::by_caller);
  if (whole && picture_height_ > 0 && picture_width_ > 0) whole = written.poke(static_cast<sprite&>(*store_), 0, 0);
  return whole ? 0 : errno ? errno : EIO;
}

// The drawing primitives, in the current cell.

int msp_tre_file::line(float x1, float y1, float x2, float y2, int ink) {
  auto across = [this](float x) { return int(double(cell_.x) + double(x) * (cell_.width - 1)); };
  auto up = [this](float y) {
    return y == 0.0f ? cell_.y - cell_.below : int(double(cell_.y) + double(y) * (cell_.height - 1));
  };
  display_.draw_line(ink ? display_.foreground() : display_.background(), {across(x1), up(y1)}, {across(x2), up(y2)},
                     box_);
  return 1;
}

int msp_tre_file::male(int diagnosis) { return draw_symbol(shape::square, diagnosis); }
int msp_tre_file::female(int diagnosis) { return draw_symbol(shape::circle, diagnosis); }
int msp_tre_file::unknown_sex(int diagnosis) { return draw_symbol(shape::diamond, diagnosis); }

int msp_tre_file::draw_symbol(shape kind, int diagnosis) {
  outline(kind);
  shade(kind, diagnosis);
  death_mark(kind, diagnosis);
  return 1;
}

void msp_tre_file::outline(shape kind) {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const auto ink = display_.foreground();
  switch (kind) {
    case shape::square: display_.draw_box(ink, {x0, y0, x0 + w - 1, y0 + h - 1}, box_); break;
    case shape::circle: display_.draw_arc(ink, {x0 + w / 2, y0 + h / 2 - 1}, w / 2, h / 2, 0, 3600, box_); break;
    case shape::diamond: {
      const int t = y0 + h - 1;
      const point left{x0, t - h / 2}, up{x0 + w / 2, t}, right{x0 + 2 * (w / 2), t - h / 2},
          down{x0 + w / 2, t - 2 * (h / 2)};
      display_.draw_line(ink, left, up, box_);
      display_.draw_line(ink, right, up, box_);
      display_.draw_line(ink, left, down, box_);
      display_.draw_line(ink, right, down, box_);
      break;
    }
  }
}

int msp_tre_file::middle_line_y(shape kind) const {
  switch (kind) {
    case shape::square: return cell_.y + cell_.height / 2;
    case shape::circle: return cell_.y + cell_.height / 2 - 1;
    case shape::diamond: break;
  }
  return cell_.y + cell_.height - 1 - cell_.height / 2;
}

// Classes 10 to 99 (and negative ones) have no shading: the outline alone.
void msp_tre_file::shade(shape kind, int diagnosis) {
  const int shading = diagnosis % 100;
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const auto ink = display_.foreground(), paper = display_.background();
  if (shading == 1 || shading == 2) {
    if (shading == 2) display_.draw_line(ink, {x0, middle_line_y(kind)}, {x0 + w - 1, middle_line_y(kind)}, box_);
    display_.flood_fill({x0 + w / 2, y0 + h / 2 + 1}, ink, ink);
    return;
  }
  if (shading < 3 || shading > 9) return;
  display_.flood_fill({x0 + w / 2, y0 + h / 2}, ink, ink);
  const std::uint8_t* pattern = patterns[shading - 3];
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const point p{x0 + i, y0 + j};
      if (display_.read_pixel(p) != ink) continue;
      display_.set_pixel(pattern[j % 8] & (1 << (i % 8)) ? ink : paper, p);
    }
  }
  outline(kind);
}

void msp_tre_file::death_mark(shape kind, int diagnosis) {
  if (diagnosis < dead) return;
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  if (kind == shape::square) {
    display_.draw_line(display_.foreground(), {x0, y0 - std::max(1, w / 10)},
                       {x0 + w - 1, y0 + h - 1 + std::max(1, h / 10)});
  } else {
    display_.draw_line(display_.foreground(), {x0 - 1, y0 - 1}, {x0 + w, y0 + h}, box_);
  }
}

int msp_tre_file::spouse_line() {
  if (!hop_) return line(0, 0.5f, 1, 0.5f, 1);
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const auto ink = display_.foreground();
  const int y = y0 + h / 2 - 1;
  display_.draw_arc(ink, {x0 + w / 2, y}, w / 4, h / 4, 0, 1800, box_);
  display_.draw_line(ink, {x0, y}, {x0 + w / 2 - w / 4, y}, box_);
  display_.draw_line(ink, {x0 + w - 1, y}, {x0 + w / 2 + w / 4, y}, box_);
  return 1;
}

int msp_tre_file::text(std::string_view text, int line_number) {
  display_.draw_text(display_.foreground(), {cell_.x, cell_.y - line_number * sizes_.character_height - 2}, text, box_);
  return 1;
}
