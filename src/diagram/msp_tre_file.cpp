#include "diagram/msp_tre_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "layout/symbol.h"
#include "layout/table.h"
#include "platform/files.h"
#include "platform/graphics/graphics_mode.h"
#include "platform/graphics/raster.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/picture_writer.h"

using platform::graphics::box;
using platform::graphics::framebuffer;
using platform::graphics::point;

namespace {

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
// From this size on a picture is kept in the work file even when memory has
// room for it: there each byte is written once, into the file, where in
// memory it is written into fresh pages (each one a fault of the system's,
// and the system clearing it first) and then copied into the file; and the
// run takes a few megabytes instead of the picture's size.
constexpr std::int64_t large_picture = std::int64_t(4) << 20;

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
    : picture_device(canvas->area(), file_name, generations, conceal_sex, conceal_diagnosis, sizes),
      canvas_(std::move(canvas)) {}

msp_tre_file::~msp_tre_file() {
  // The work file is closed before it goes; a file written as drawn and not saved goes.
  store_.reset();
  as_drawn_.reset();
}

// The device operations.

// A PNG picture is held to the sizes of an MSP file, which its picture
// store (in memory or in the work file) is.
bool msp_tre_file::make_picture(std::int64_t height, std::int64_t width) {
  if (width > msp_file::largest_size || height > msp_file::largest_size)
    return errors.report(2,
                         "The picture would be %lld x %lld pixels, larger than %s (%d x %d); "
                         "draw fewer generations or smaller symbols and gaps\n",
                         (long long)width, (long long)height,
                         picture_format_named(file_name()) == picture_format::png ? "a PNG picture is made here"
                                                                                  : "an MSP file can hold",
                         msp_file::largest_size, msp_file::largest_size);
  tile_.set_size(screen_box().height(), screen_box().width());
  if (errors.code()) return false;
  return make_store(int(height), int(width));
}

// In memory the picture is not cleared first: the tiles write every byte
// of it (see copy_tile). In the work file each row of tiles is gathered in
// the band buffer and written once, so that the file too has each byte
// written once, and none is written white first; when no band buffer can be
// had, the tiles are written one by one into a file made all white first.
// A large picture goes to the work file first (see large_picture), and to
// memory when the work file cannot be made. A PNG picture is compressed from
// its store, and one of up to four times that size is quicker in memory,
// where its rows need not be read back.
bool msp_tre_file::make_store(int height, int width) {
  const bool as_png = picture_format_named(file_name()) == picture_format::png;
  if (as_png && save_as_drawn_ && begin_as_drawn(height, width)) return true;
  if (std::int64_t(width / 8) * height >= (as_png ? 4 : 1) * large_picture) {
    bool made;
    {
      error_modes quiet;
      quiet.silent();
      made = make_work_store(height, width);
    }
    if (made) return true;
    errors.clear_code();
    drop_work_store();
  }
  if (std::unique_ptr<sprite> in_memory = quiet_sprite(height, width)) {
    store_sprite_ = in_memory.get();
    store_ = std::move(in_memory);
    return true;
  }
  return make_work_store(height, width);
}

bool msp_tre_file::make_work_store(int height, int width) {
  std::unique_ptr<msp_file> work(new (std::nothrow) msp_file);
  if (!work) return errors.report(8, "Out of memory in msp_tre_file::band_count()");
  const int band_rows = std::min(screen_box().height(), height);
  if (std::int64_t(width / 8) * band_rows <= band_limit) band_ = quiet_sprite(band_rows, width);
  banded_ = band_ != nullptr;
  work_file_ = std::make_unique<platform::temporary_file>(platform::temporary_beside(work_file_name));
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

bool msp_tre_file::begin_as_drawn(int height, int width) {
  const int band_rows = std::min(screen_box().height(), height);
  if (std::int64_t(width / 8) * band_rows > band_limit) return false;
  std::unique_ptr<sprite> band = quiet_sprite(band_rows, width);
  if (!band) return false;
  auto written = std::make_unique<picture_writer>(file_name(), picture_writer::durability::unsynced);
  if (written->in_place()) return false;
  {
    error_modes quiet;
    quiet.silent();
    if (!written->create(height, width)) {
      written.reset();
      errors.clear_code();
      return false;
    }
  }
  band_ = std::move(band);
  banded_ = true;
  as_drawn_ = std::move(written);
  return true;
}

// A failure is no error of the drawing's: the code it left is cleared (where
// none was held before), and save reports it.
void msp_tre_file::write_as_drawn(int top_y) {
  if (!as_drawn_) return;
  const int held = errors.code();
  error_modes quiet;
  quiet.silent();
  if (as_drawn_->write_ink_rows(top_y, band_->height(), [this](int k) { return band_->row(k); })) return;
  as_drawn_error_ = errno ? errno : EIO;
  if (held == 0) errors.clear_code();
  as_drawn_.reset();
}

int msp_tre_file::end_as_drawn() {
  int error = as_drawn_error_;
  if (as_drawn_ && !error) {
    const int held = errors.code();
    error_modes quiet;
    quiet.silent();
    if (!as_drawn_->finish()) error = errno ? errno : EIO;
    if (held == 0) errors.clear_code();
  }
  as_drawn_.reset();
  as_drawn_error_ = 0;
  return error;
}

void msp_tre_file::drop_work_store() {
  store_.reset();
  store_file_ = nullptr;
  work_file_.reset();
  band_.reset();
  banded_ = false;
}

void msp_tre_file::start_tile() { canvas_->clear(); }

void msp_tre_file::end_tile() {
  copy_tile();
  canvas_->show();
}

// The tile goes into the picture held in memory, or into the band buffer,
// which is written to the work file when the last tile of its row is in.
// Where the tiles of a row end short of the picture's right edge (a title
// wider than them, or a key as wide as whole screens), the rest of the row
// is cleared, so that every byte of the picture is written.
void msp_tre_file::copy_tile() {
  if (tile_width() <= 0 || tile_height() <= 0 || !(store_ || as_drawn_)) return;
  const box& area = screen_box();
  const box tile{area.x1, std::max(area.y2 - (tile_height() - 1), area.y1),
                 area.x1 + std::min(tile_width() - 1, area.width() - 1), area.y2};
  const int bottom = picture_height() - tile_y_offset() - tile_height();
  const bool row_done = tile_across() == tile_columns() - 1;
  if (store_sprite_ || band_) {
    // The band buffer holds one row of tiles, each its full height.
    if (band_ && tile_across() == 0) band_->set_size(tile_height(), picture_width());
    sprite& target = store_sprite_ ? *store_sprite_ : *band_;
    const int y = store_sprite_ ? bottom : 0;
    canvas_->copy_into(target, tile, tile_x_offset(), y, tile_);
    if (row_done) clear_right_of(target, tile_x_offset() + tile.width(), y, tile_height());
    if (row_done && as_drawn_) write_as_drawn(bottom + tile_height() - 1);
    if (row_done && band_ && store_) store_->poke(*band_, 0, bottom);
  } else {
    canvas_->copy_to(tile_, tile);
    store_->poke(tile_, tile_x_offset(), bottom);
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
// a device or a FIFO is written into, from the header to the last row in
// order. An MSP picture in the work file is put in the target's place as it
// is; a PNG one is written from it row by row.
int msp_tre_file::save() {
  const bool drawn_into_file = as_drawn_ || as_drawn_error_;
  if (!store_ && !drawn_into_file) return 0;
  if (file_name().empty()) return 1;
  const int held = errors.code();
  tile_.create(1, 8);
  const int error = drawn_into_file ? end_as_drawn() : keep_picture();
  work_file_.reset();
  if (error) errors.report(error, "Could not save the picture as %s: %s\n", file_name().c_str(), std::strerror(error));
  return errors.code() != 0 && errors.code() != held ? 0 : 1;
}

// Diagrams are written many at a time and can be drawn again: no wait for the disk.
int msp_tre_file::keep_picture() {
  picture_writer kept(file_name(), picture_writer::durability::unsynced);
  if (store_sprite_) return kept.write_whole(*store_sprite_);
  msp_file& in_file = *store_file_;
  const int error = kept.write_whole(in_file, std::move(work_file_));
  store_.reset();
  store_file_ = nullptr;
  return error;
}

// The drawing primitives, in the current cell.

void msp_tre_file::draw_line(bool ink, point from, point to, const box& clip) {
  canvas_->draw_line(ink, from, to, clip);
}

void msp_tre_file::draw_pixel(bool ink, point at, const box& clip) {
  if (clip.contains(at.x, at.y) && canvas_->area().contains(at.x, at.y)) canvas_->set(ink, at);
}

void msp_tre_file::draw_arc(point centre, int x_radius, int y_radius, int start_angle, int end_angle, const box& clip) {
  canvas_->draw_arc(centre, x_radius, y_radius, start_angle, end_angle, clip);
}

// The bitmap font has code page 437 alone: a foreign character shows as its "?".
void msp_tre_file::draw_text(point lower_left, std::string_view text, const box& clip,
                             std::span<const platform::foreign_character>) {
  canvas_->draw_text(lower_left, text, clip);
}

void msp_tre_file::draw_symbol(shape kind, int diagnosis) {
  outline(*canvas_, kind, {cell().x, cell().y}, screen_box());
  shade(kind, diagnosis);
  death_mark(kind, diagnosis);
}

void msp_tre_file::outline(tile_canvas& canvas, shape kind, point lower_left, const box& clip) const {
  const outline_points p = outline_of(kind, lower_left, cell().width, cell().height);
  switch (kind) {
    case shape::square: {
      const point corner_right_down{p.right.x, p.left.y}, corner_left_up{p.left.x, p.right.y};
      canvas.draw_line(true, p.left, corner_right_down, clip);
      canvas.draw_line(true, corner_right_down, p.right, clip);
      canvas.draw_line(true, p.right, corner_left_up, clip);
      canvas.draw_line(true, corner_left_up, p.left, clip);
      break;
    }
    case shape::circle: canvas.draw_arc(p.centre, p.x_radius, p.y_radius, 0, 3600, clip); break;
    case shape::diamond:
      canvas.draw_line(true, p.left, p.top, clip);
      canvas.draw_line(true, p.right, p.top, clip);
      canvas.draw_line(true, p.left, p.bottom, clip);
      canvas.draw_line(true, p.right, p.bottom, clip);
      break;
    case shape::triangle:
      canvas.draw_line(true, p.left, p.top, clip);
      canvas.draw_line(true, p.top, p.right, clip);
      canvas.draw_line(true, p.right, p.left, clip);
      break;
  }
}

void msp_tre_file::shade(shape kind, int diagnosis) {
  if (!is_shaded(diagnosis)) return;
  const int shading = shading_of(diagnosis);
  const int x0 = cell().x, y0 = cell().y, w = cell().width, h = cell().height;
  if (kind == shape::triangle) {
    // Only the triangle's own line across (the cell's would run outside it).
    const outline_points p = outline_of(kind, {x0, y0}, w, h);
    const int middle = middle_line_y(kind), half = middle_line_half_width(kind);
    if (shading == 2) canvas_->draw_line(true, {p.top.x - half, middle}, {p.top.x + half, middle}, screen_box());
    canvas_->fill(shading == 2 ? point{p.top.x, (p.top.y + middle) / 2} : fill_seed(kind, {x0, y0}, w, h));
    if (shading >= 3) {
      canvas_->keep_pattern({x0, y0, x0 + w - 1, y0 + h - 1}, shading_patterns[shading - 3]);
      outline(*canvas_, kind, {x0, y0}, screen_box());
    }
    return;
  }
  if (shading == 1 || shading == 2) {
    if (shading == 2)
      canvas_->draw_line(true, {x0, middle_line_y(kind)}, {x0 + w - 1, middle_line_y(kind)}, screen_box());
    canvas_->fill({x0 + w / 2, y0 + h / 2 + 1});
    return;
  }
  canvas_->fill({x0 + w / 2, y0 + h / 2});
  canvas_->keep_pattern({x0, y0, x0 + w - 1, y0 + h - 1}, shading_patterns[shading - 3]);
  outline(*canvas_, kind, {x0, y0}, screen_box());
}

// The pixels strictly inside the outline of the symbol in the current cell:
// the region that its shading fills. Their rows from y0 - margin up, each
// the cell's width + 2 x margin from x0 - margin on.
std::vector<bool> msp_tre_file::inside_outline(shape kind, int margin) const {
  const int width = cell().width + 2 * margin, height = cell().height + 2 * margin;
  bit_tile alone(width, height, 8, 8);
  outline(alone, kind, {margin, margin}, alone.area());
  alone.fill(fill_seed(kind, {margin, margin}, cell().width, cell().height));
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
  if (!is_dead(diagnosis)) return;
  const int x0 = cell().x, y0 = cell().y, w = cell().width, h = cell().height;
  const slash mark = death_slash(kind);
  constexpr int margin = 2;
  const std::vector<bool> inside = inside_outline(kind, margin);
  const int inside_width = w + 2 * margin, inside_height = h + 2 * margin;
  const box in = intersection(screen_box(), canvas_->area());
  platform::graphics::line_pixels(mark.from, mark.to, [&](int x, int y) {
    if (!in.contains(x, y)) return;
    const int ix = x - x0 + margin, iy = y - y0 + margin;
    const bool within = ix >= 0 && iy >= 0 && ix < inside_width && iy < inside_height &&
                        inside[std::size_t(iy) * std::size_t(inside_width) + std::size_t(ix)];
    canvas_->set(!(within && canvas_->ink_at({x, y})), {x, y});
  });
}
