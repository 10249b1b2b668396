#include "diagram/msp_tre_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "layout/symbol.h"
#include "layout/table.h"
#include "platform/files.h"
#include "platform/graphics/graphics_mode.h"
#include "platform/graphics/raster.h"
#include "shared/error_reporter.h"
#include "shared/invert.h"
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

// A sprite of that size, its pixels not yet set, or none when memory is
// short. A shortage here is no error (the work file, or the tiles written
// one by one, take its place): nothing is shown, and the code is cleared.
std::unique_ptr<sprite> quiet_sprite(int height, int width) {
  std::unique_ptr<sprite> made;
  {
    error_modes quiet;
    quiet.silent();
    made.reset(new (std::nothrow) sprite);
    if (made && !made->set_size(height, width)) made.reset();
  }
  if (!made) errors.clear_code();
  return made;
}

// The largest band buffer, in bytes: a row of tiles the full width of the picture.
constexpr std::int64_t band_limit = std::int64_t(4) << 20;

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
    : msp_tre_file(std::make_unique<screen_tile>(display), file_name, generations, conceal_sex, conceal_diagnosis,
                   sizes) {}

msp_tre_file::msp_tre_file(std::unique_ptr<tile_canvas> canvas, const std::string& file_name, int generations,
                           bool conceal_sex, bool conceal_diagnosis, const diagram_sizes& sizes)
    : tre_device(conceal_sex, conceal_diagnosis),
      canvas_(std::move(canvas)),
      box_(canvas_->area()),
      file_name_(file_name),
      generations_(generations),
      sizes_(sizes) {
  if (const char* fault = sizes.fault()) {
    sizes_usable_ = false;
    errors.report(1, "%s", fault);
  }
}

msp_tre_file::~msp_tre_file() {
  // The work file is closed before it goes.
  store_.reset();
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

std::int64_t msp_tre_file::column_pair_width(int column) const {
  return std::int64_t(sizes_.column_width(column)) + sizes_.column_width(column + 1);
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
  const int screen_width = box_.width(), screen_height = box_.height();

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

// In memory the picture is not cleared first: the tiles write every byte
// of it (see copy_tile). In the work file each row of tiles is gathered in
// the band buffer and written once, so that the file too has each byte
// written once, and none is written white first; when no band buffer can be
// had, the tiles are written one by one into a file made all white first.
bool msp_tre_file::make_store(int height, int width) {
  if (std::unique_ptr<sprite> in_memory = quiet_sprite(height, width)) {
    store_sprite_ = in_memory.get();
    store_ = std::move(in_memory);
    return true;
  }
  std::unique_ptr<msp_file> work(new (std::nothrow) msp_file);
  if (!work) return errors.report(8, "Out of memory in msp_tre_file::band_count()");
  const int band_rows = std::min(box_.height(), height);
  if (std::int64_t(width / 8) * band_rows <= band_limit) band_ = quiet_sprite(band_rows, width);
  banded_ = band_ != nullptr;
  work_file_.emplace(platform::temporary_beside(work_file_name));
  const int made = work_file_->create_for_update();
  if (made < 0) {
    const int error = errno;
    return errors.report(error, "Could not open %s: %s\n", work_file_->path().c_str(), std::strerror(error));
  }
  store_file_ = work.get();
  store_ = std::move(work);
  return store_file_->create(height, width, made, work_file_->path(),
                             band_ ? msp_file::filling::by_caller : msp_file::filling::white);
}

int msp_tre_file::begin_band(const table& layout, bool key_mode, int band) {
  const int screen_width = box_.width(), screen_height = box_.height();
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

  canvas_->clear();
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
// fits when it holds a "-"), then the text lines, each as many characters as
// a symbol and its gap hold (at most 20); or "REP" for a person drawn again.
void msp_tre_file::draw_text_lines(const table& layout, const symbol& cell) {
  const int width =
      int(std::min<std::int64_t>(sizes_.pair_width() / std::max(1, sizes_.character_width), text_line_limit));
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
      const int id_width =
          dash != std::string::npos ? std::min(width, int(whole.size() - dash) + 1) : std::min(width, 3);
      cell.render_text(0, 8, -id_width, 0, line);
    }
    text(line, position);
    ++position;
  }
}

int msp_tre_file::end_band() {
  draw_title();
  copy_tile();
  canvas_->show();
  return 1;
}

// The title lies at the bottom of its tile. A title wider than its tile is
// continued in the tiles to its right.
void msp_tre_file::draw_title() {
  const int bottom = std::max(box_.y2 - (tile_height_ - 1), box_.y1);
  if (title) {
    canvas_->draw_text({box_.x1, bottom}, *title, box_);
  } else if (picture_title_ && band_down_ == tile_rows_ - 1 && band_across_ > title_tile_) {
    const int x = box_.x1 + title_x_offset_ - tile_x_offset_;
    if (x + title_width(*picture_title_) > box_.x1) canvas_->draw_text({x, bottom}, *picture_title_, box_);
  }
}

// The tile goes into the picture held in memory, or into the band buffer,
// which is written to the work file when the last tile of its row is in.
// Where the tiles of a row end short of the picture's right edge (a title
// wider than them, or a key as wide as whole screens), the rest of the row
// is cleared, so that every byte of the picture is written.
void msp_tre_file::copy_tile() {
  if (tile_width_ <= 0 || tile_height_ <= 0 || !store_) return;
  const box tile{box_.x1, std::max(box_.y2 - (tile_height_ - 1), box_.y1),
                 box_.x1 + std::min(tile_width_ - 1, box_.width() - 1), box_.y2};
  const int bottom = picture_height_ - tile_y_offset_ - tile_height_;
  const bool row_done = band_across_ == tile_columns_ - 1;
  if (store_sprite_ || band_) {
    // The band buffer holds one row of tiles, each its full height.
    if (band_ && band_across_ == 0) band_->set_size(tile_height_, picture_width_);
    sprite& target = store_sprite_ ? *store_sprite_ : *band_;
    const int y = store_sprite_ ? bottom : 0;
    canvas_->copy_into(target, tile, tile_x_offset_, y, tile_);
    if (row_done) clear_right_of(target, tile_x_offset_ + tile.width(), y, tile_height_);
    if (row_done && band_) store_->poke(*band_, 0, bottom);
  } else {
    canvas_->copy_to(tile_, tile);
    store_->poke(tile_, tile_x_offset_, bottom);
  }
}

void msp_tre_file::clear_right_of(sprite& target, int x, int y, int height) {
  if (x >= target.width()) return;
  const std::size_t from = std::size_t(x / 8), bytes = std::size_t(target.row_bytes()) - from;
  for (int k = target.height() - y - height; k < target.height() - y; ++k) std::memset(target.row(k) + from, 0, bytes);
}

int msp_tre_file::finish() {
  tile_.create(1, 8);
  band_.reset();
  return 1;
}

// Through a symbolic link the file it names is replaced and the link stays;
// a device or a FIFO is written into, from the header to the last row in order.
int msp_tre_file::save() {
  if (!store_) return 0;
  if (file_name_.empty()) return 1;
  const int held = errors.code();
  const platform::output_target where = platform::output_target_for(file_name_);
  tile_.create(1, 8);
  int error = 0;
  if (where.in_place) {
    const int fd = platform::open_in_place(where.path);
    error = fd < 0 ? errno : write_picture(fd, where.path);
  } else if (store_file_) {
    store_.reset();
    store_file_ = nullptr;
    error = work_file_->put_in_place(where.path);
  } else {
    platform::temporary_file temporary(platform::temporary_beside(where.path));
    const int fd = temporary.create();
    error = fd < 0 ? errno : write_picture(fd, temporary.path());
    if (!error) error = temporary.put_in_place(where.path);
  }
  work_file_.reset();
  if (error) errors.report(error, "Could not save the picture as %s: %s\n", file_name_.c_str(), std::strerror(error));
  return errors.code() != 0 && errors.code() != held ? 0 : 1;
}

// The picture is copied from the store in runs of rows from the top down,
// so that an output that cannot seek takes them in order.
int msp_tre_file::write_picture(int fd, const std::string& name) {
  // The messages would name this file, not the one the user asked for.
  error_modes quiet;
  quiet.printing(false);
  msp_file written;
  bool whole = written.create(picture_height_, picture_width_, fd, name, msp_file::filling::by_caller);
  if (whole && store_sprite_) {
    whole = picture_height_ == 0 || picture_width_ == 0 || written.poke(*store_sprite_, 0, 0);
  } else if (whole && picture_width_ > 0) {
    const int rows_per_run = std::max(1, (1 << 20) / (picture_width_ / 8 > 0 ? picture_width_ / 8 : 1));
    sprite rows;
    for (int top = picture_height_ - 1; whole && top >= 0; top -= rows_per_run) {
      const int bottom = std::max(0, top - rows_per_run + 1);
      whole = store_->peek(rows, 0, bottom, picture_width_ - 1, top) && written.poke(rows, 0, bottom);
    }
  }
  written.close();
  return whole ? 0 : errno ? errno : EIO;
}

// The drawing primitives, in the current cell.

int msp_tre_file::line(float x1, float y1, float x2, float y2, int ink) {
  auto across = [this](float x) { return int(double(cell_.x) + double(x) * (cell_.width - 1)); };
  auto up = [this](float y) {
    return y == 0.0f ? cell_.y - cell_.below : int(double(cell_.y) + double(y) * (cell_.height - 1));
  };
  canvas_->draw_line(ink != 0, {across(x1), up(y1)}, {across(x2), up(y2)}, box_);
  return 1;
}

int msp_tre_file::male(int diagnosis) { return draw_symbol(shape::square, diagnosis); }
int msp_tre_file::female(int diagnosis) { return draw_symbol(shape::circle, diagnosis); }
int msp_tre_file::unknown_sex(int diagnosis) { return draw_symbol(shape::diamond, diagnosis); }

int msp_tre_file::draw_symbol(shape kind, int diagnosis) {
  outline(*canvas_, kind, {cell_.x, cell_.y}, box_);
  shade(kind, diagnosis);
  death_mark(kind, diagnosis);
  return 1;
}

void msp_tre_file::outline(tile_canvas& canvas, shape kind, point lower_left, const box& clip) const {
  const int x0 = lower_left.x, y0 = lower_left.y, w = cell_.width, h = cell_.height;
  switch (kind) {
    case shape::square: {
      const int x1 = x0 + w - 1, y1 = y0 + h - 1;
      canvas.draw_line(true, {x0, y0}, {x1, y0}, clip);
      canvas.draw_line(true, {x1, y0}, {x1, y1}, clip);
      canvas.draw_line(true, {x1, y1}, {x0, y1}, clip);
      canvas.draw_line(true, {x0, y1}, {x0, y0}, clip);
      break;
    }
    case shape::circle: canvas.draw_arc({x0 + w / 2, y0 + h / 2 - 1}, w / 2, h / 2, 0, 3600, clip); break;
    case shape::diamond: {
      const int t = y0 + h - 1;
      const point left{x0, t - h / 2}, up{x0 + w / 2, t}, right{x0 + 2 * (w / 2), t - h / 2},
          down{x0 + w / 2, t - 2 * (h / 2)};
      canvas.draw_line(true, left, up, clip);
      canvas.draw_line(true, right, up, clip);
      canvas.draw_line(true, left, down, clip);
      canvas.draw_line(true, right, down, clip);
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
  if (shading == 1 || shading == 2) {
    if (shading == 2) canvas_->draw_line(true, {x0, middle_line_y(kind)}, {x0 + w - 1, middle_line_y(kind)}, box_);
    canvas_->fill({x0 + w / 2, y0 + h / 2 + 1});
    return;
  }
  if (shading < 3 || shading > 9) return;
  canvas_->fill({x0 + w / 2, y0 + h / 2});
  canvas_->keep_pattern({x0, y0, x0 + w - 1, y0 + h - 1}, patterns[shading - 3]);
  outline(*canvas_, kind, {x0, y0}, box_);
}

// The pixels strictly inside the outline of the symbol in the current cell:
// the region that its shading fills. Their rows from y0 - margin up, each
// the cell's width + 2 x margin from x0 - margin on.
std::vector<bool> msp_tre_file::inside_outline(shape kind, int margin) const {
  const int width = cell_.width + 2 * margin, height = cell_.height + 2 * margin;
  bit_tile alone(width, height, 8, 8);
  outline(alone, kind, {margin, margin}, alone.area());
  alone.fill({margin + cell_.width / 2, margin + cell_.height / 2 + 1});
  bit_tile outline_only(width, height, 8, 8);
  outline(outline_only, kind, {margin, margin}, outline_only.area());
  std::vector<bool> inside(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      inside[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          alone.ink_at({x, y}) && !outline_only.ink_at({x, y});
  return inside;
}

// The slash of a dead person, drawn last. Where it crosses the inside of
// the symbol it shows against the shading: a pixel there that already has
// ink loses it. Everywhere else (and on an unshaded symbol) it is ink.
void msp_tre_file::death_mark(shape kind, int diagnosis) {
  if (diagnosis < dead) return;
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  point from{x0 - 1, y0 - 1}, to{x0 + w, y0 + h};
  box clip = box_;
  if (kind == shape::square) {
    from = {x0, y0 - std::max(1, w / 10)};
    to = {x0 + w - 1, y0 + h - 1 + std::max(1, h / 10)};
    clip = canvas_->area();
  }
  constexpr int margin = 2;
  const std::vector<bool> inside = inside_outline(kind, margin);
  const int inside_width = w + 2 * margin, inside_height = h + 2 * margin;
  const box in = intersection(clip, canvas_->area());
  platform::graphics::line_pixels(from, to, [&](int x, int y) {
    if (!in.contains(x, y)) return;
    const int ix = x - x0 + margin, iy = y - y0 + margin;
    const bool within = ix >= 0 && iy >= 0 && ix < inside_width && iy < inside_height &&
                        inside[std::size_t(iy) * std::size_t(inside_width) + std::size_t(ix)];
    canvas_->set(!(within && canvas_->ink_at({x, y})), {x, y});
  });
}

int msp_tre_file::spouse_line() {
  if (!hop_) return line(0, 0.5f, 1, 0.5f, 1);
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const int y = y0 + h / 2 - 1;
  canvas_->draw_arc({x0 + w / 2, y}, w / 4, h / 4, 0, 1800, box_);
  canvas_->draw_line(true, {x0, y}, {x0 + w / 2 - w / 4, y}, box_);
  canvas_->draw_line(true, {x0 + w - 1, y}, {x0 + w / 2 + w / 4, y}, box_);
  return 1;
}

int msp_tre_file::text(std::string_view text, int line_number) {
  canvas_->draw_text({cell_.x, cell_.y - line_number * sizes_.character_height - 2}, text, box_);
  return 1;
}
