#include "diagram/picture_device.h"

#include <algorithm>

#include "layout/standard_marks.h"
#include "layout/symbol.h"
#include "layout/table.h"
#include "shared/error_reporter.h"

using platform::graphics::box;
using platform::graphics::point;

namespace {

// The largest number of characters of a text line under a symbol.
constexpr int text_line_limit = 20;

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

picture_device::picture_device(const box& screen, const std::string& file_name, int generations, bool conceal_sex,
                               bool conceal_diagnosis, const diagram_sizes& sizes)
    : tre_device(conceal_sex, conceal_diagnosis),
      box_(screen),
      file_name_(file_name),
      generations_(generations),
      sizes_(sizes) {
  if (const char* fault = sizes.fault()) {
    sizes_usable_ = false;
    errors.report(1, "%s", fault);
  }
}

// Sizes of the layout's rows and columns.

// The extra lines of list row + 1 hang under the row, so that they lie just
// above the next person row. (The last person row never has any: a person
// with a marriage or a long line to it has children in a later row.)
int picture_device::extra_lines_under(const table& layout, int row) const {
  return row < 2 * layout.max_row() - 1 ? layout.extra_line_count(row + 1) : 0;
}

std::int64_t picture_device::row_height(const table& layout, int row) const {
  std::int64_t height = row % 2 != 0
                            ? sizes_.gap_height + twin_room(row)
                            : sizes_.symbol_height + std::int64_t(layout.line_count()) * sizes_.character_height;
  height += std::int64_t(extra_lines_under(layout, row)) * sizes_.extra_line_height;
  if (row == 0) height += std::int64_t(layout.extra_line_count(0)) * sizes_.extra_line_height;
  return height + relationship_room(row) + marks_room(row);
}

// The columns drawn, in pairs of a person column and the gap after it.
int picture_device::column_limit(const table& layout) const {
  return std::max((layout.max_column() / 2) * 2 + 2 + column_shift_, legend_columns_);
}

std::int64_t picture_device::column_pair_width(int column) const {
  return std::int64_t(sizes_.column_width(column)) + sizes_.column_width(column + 1);
}

int picture_device::rows_measured() const { return row_tops_.empty() ? 0 : int(row_tops_.size()) - 1; }

std::int64_t picture_device::row_pair_height(int row) const {
  return row_tops_[std::size_t(row) + 2] - row_tops_[std::size_t(row)];
}

int picture_device::person_rows_drawn(const table& layout) const {
  return std::max(0, std::min(layout.max_row() + 1, generations_));
}

int picture_device::title_width(const std::string& title) const {
  return ((int(title.size()) * sizes_.character_width - 1) / 8 + 1) * 8;
}

// The device operations.

int picture_device::band_count(const table& layout, bool key_mode) {
  if (!sizes_usable_) return 0;
  if (marks_) {
    fit_standard_notation(layout);
    legend_ = legend_for(layout, *marks_, 2 * person_rows_drawn(layout), conceal_diagnosis());
    legend_columns_ = legend_.empty() ? 0 : int(2 * ((legend_width() + sizes_.pair_width() - 1) / sizes_.pair_width()));
  }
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

  pedigree_rows_ = 2 * person_rows_drawn(layout);
  trimmed_sibship_ = nullptr;
  twin_rooms_.assign(std::size_t(pedigree_rows_), 0);
  for (int r = 1; marks_ && r < pedigree_rows_; r += 2)
    if (twins_drawn(r) && marks_->has_twins(r)) twin_rooms_[std::size_t(r)] = sizes_.character_height + 8;
  row_tops_.assign(std::size_t(pedigree_rows_) + 1, 0);
  for (int r = 0; r < pedigree_rows_; ++r)
    row_tops_[std::size_t(r) + 1] = row_tops_[std::size_t(r)] + row_height(layout, r);
  if (!legend_.empty()) plan_legend(layout);
  const tile_plan down = plan_tiles(
      rows_measured(), [this](int r) { return row_pair_height(r); }, screen_height);
  if (!down.fits) return errors.report(2, "Symbol + gap + extra line height too wide to fit on screen");
  tile_rows_ = down.tiles;
  const std::int64_t height = down.total;

  if (!make_picture(height, width) || errors.code()) return 0;
  picture_width_ = int(width);
  picture_height_ = int(height);
  row_step = column_step = 1;
  return tile_columns_ * tile_rows_;
}

int picture_device::begin_band(const table& layout, bool key_mode, int band) {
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

  blank_tile_ = first_row >= pedigree_rows_ && !legend_.empty() && tile_x_offset_ > legend_width() && !title &&
                !(picture_title_ && band_down_ == tile_rows_ - 1 && band_across_ > title_tile_ &&
                  tile_x_offset_ < title_x_offset_ + title_width(*picture_title_));
  start_tile();
  return 1;
}

int picture_device::draw_cell(const table& layout, int row, int column) {
  if (row < 0 || row >= rows_measured()) return 1;
  if (row >= pedigree_rows_) {
    const std::size_t entry = std::size_t(row - pedigree_rows_) / 2;
    if (row % 2 == 0 && column == first_column && entry >= 1 && entry <= legend_.size())
      draw_legend_entry(legend_[entry - 1], int(box_.y2 + 1 + tile_y_offset_ - row_tops_[std::size_t(row)]));
    return 1;
  }
  // Labels and arrows of the cells beside the tile reach into it.
  if (marks_ && column == first_column)
    for (int beside = column - 2; beside < column; ++beside)
      draw_standard_marks(layout, row, beside, layout.cell(row, beside - column_shift_));
  const symbol* cell = layout.cell(row, column - column_shift_);
  place_cell(row, column);

  if (row == 0 && layout.extra_line_count(0) > 0) {
    cell_.y = box_.y2 + 1;
    cell_.height = sizes_.extra_line_height;
    hop_ = false;
    draw_extra_lines(layout, 0, column);
    cell_.height = sizes_.symbol_height;
    cell_.y -= cell_.height + relationship_room(0);
  }

  cell_.below = (row % 2 != 0 ? 0 : layout.line_count() * sizes_.character_height + marks_room(row)) +
                extra_lines_under(layout, row) * sizes_.extra_line_height + room_under(row);
  hop_ = false;
  double_line_ = marks_ && cell && marks_->double_line(row, column - column_shift_);
  if (marks_ && cell && (row % 2 != 0 || cell->is_person())) begin_standard_cell(row, column - column_shift_, *cell);
  if (cell) {
    cell->draw_on(*this);
    if (cell->is_person() && !marks_) draw_text_lines(layout, *cell);
  }
  if (marks_ && cell && row % 2 == 0 && marks_->separated(row, column - column_shift_)) draw_separation();
  double_line_ = false;
  if (marks_) {
    if (column == first_column && row % 2 != 0) draw_twins(row);
    if (column == 0 && row % 2 == 0) draw_numeral(row);
    draw_standard_marks(layout, row, column, cell);
    end_standard_cell();
    if (column == last_column)
      draw_standard_marks(layout, row, column + 1, layout.cell(row, column + 1 - column_shift_));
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
void picture_device::draw_extra_lines(const table& layout, int list, int column) {
  const int count = layout.extra_line_count(list);
  for (int j = 0; j < count; ++j) {
    cell_.y -= sizes_.extra_line_height;
    cell_.below = (count - j - 1) * sizes_.extra_line_height;
    cell_.below += list % 2 == 0 ? relationship_room(list) : 0;
    if (const symbol* element = layout.extra_cell(list, j, column - column_shift_)) {
      element->draw_on(*this);
      update_hop(*element);
    }
  }
}

void picture_device::update_hop(const symbol& cell) {
  if (cell.crossing() == -1)
    hop_ = false;
  else if (cell.crossing() != 0)
    hop_ = true;
}

// The numbered lines under a person's symbol: the tail of the identifier
// (its last three characters with leading zeros suppressed, or as much as
// fits when it holds a "-"), then the text lines, each as many characters as
// a symbol and its gap hold (at most 20); or "REP" for a person drawn again.
void picture_device::draw_text_lines(const table& layout, const symbol& cell) {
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
    foreign_characters foreign;
    if (i != 0) {
      cell.render_text(0, 8, width, i, line, &foreign);
    } else {
      std::string whole = " ";
      cell.render_text(0, 8, text_line_limit, 0, whole);
      whole += ' ';
      const std::size_t dash = whole.find('-');
      const int id_width =
          dash != std::string::npos ? std::min(width, int(whole.size() - dash) + 1) : std::min(width, 3);
      cell.render_text(0, 8, -id_width, 0, line, &foreign);
    }
    text(line, position, foreign);
    ++position;
  }
}

int picture_device::end_band() {
  draw_title();
  end_tile();
  return 1;
}

// The title lies at the bottom of its tile. A title wider than its tile is
// continued in the tiles to its right.
void picture_device::draw_title() {
  const int bottom = std::max(box_.y2 - (tile_height_ - 1), box_.y1);
  if (title) {
    draw_text({box_.x1, bottom}, *title, box_);
  } else if (picture_title_ && band_down_ == tile_rows_ - 1 && band_across_ > title_tile_) {
    const int x = box_.x1 + title_x_offset_ - tile_x_offset_;
    if (x + title_width(*picture_title_) > box_.x1) draw_text({x, bottom}, *picture_title_, box_);
  }
}

// The drawing primitives, in the current cell.

int picture_device::line(float x1, float y1, float x2, float y2, int ink) {
  auto across = [this](float x) { return int(double(cell_.x) + double(x) * (cell_.width - 1)); };
  auto up = [this](float y) {
    return y == 0.0f ? cell_.y - cell_.below : int(double(cell_.y) + double(y) * (cell_.height - 1));
  };
  if (double_line_ && y1 == 0.5f && y2 == 0.5f) {
    // Two parallel lines, one pixel row apart from the middle on each side.
    for (int offset : {-1, 1}) draw_line(ink != 0, {across(x1), up(y1) + offset}, {across(x2), up(y2) + offset}, box_);
    return 1;
  }
  point from{across(x1), up(y1)}, to{across(x2), up(y2)};
  // A sibship piece's line of descent down to its child.
  if (descent_ != descent_style::plain && x1 == 0.5f && x2 == 0.5f && y1 == 0.5f && y2 == 0.0f) {
    if (descent_ == descent_style::dashed) draw_dashed(from, to);
    return 1;
  }
  if (trimmed_ && y1 == 0.5f && y2 == 0.5f) {
    if (from.x > to.x) std::swap(from, to);
    from.x = std::max(from.x, trim_left_);
    to.x = std::min(to.x, trim_right_);
    if (from.x > to.x) return 1;
  }
  draw_line(ink != 0, from, to, box_);
  return 1;
}

int picture_device::male(int diagnosis) {
  draw_symbol(shape_drawn(shape::square), diagnosis_drawn(diagnosis));
  return 1;
}

int picture_device::female(int diagnosis) {
  draw_symbol(shape_drawn(shape::circle), diagnosis_drawn(diagnosis));
  return 1;
}

int picture_device::unknown_sex(int diagnosis) {
  draw_symbol(shape_drawn(shape::diamond), diagnosis_drawn(diagnosis));
  return 1;
}

picture_device::outline_points picture_device::outline_of(shape kind, point lower_left, int width, int height) {
  const int x0 = lower_left.x, y0 = lower_left.y, w = width, h = height;
  outline_points points;
  switch (kind) {
    case shape::square:
      points.left = {x0, y0};
      points.right = {x0 + w - 1, y0 + h - 1};
      break;
    case shape::circle:
      points.centre = {x0 + w / 2, y0 + h / 2 - 1};
      points.x_radius = w / 2;
      points.y_radius = h / 2;
      break;
    case shape::diamond: {
      const int t = y0 + h - 1;
      points.left = {x0, t - h / 2};
      points.top = {x0 + w / 2, t};
      points.right = {x0 + 2 * (w / 2), t - h / 2};
      points.bottom = {x0 + w / 2, t - 2 * (h / 2)};
      break;
    }
    case shape::triangle: {
      const int t = y0 + h - 1, base = t - 2 * h / 3;
      points.top = {x0 + (w - 1) / 2, t};
      points.left = {points.top.x - w / 3, base};
      points.right = {points.top.x + w / 3, base};
      break;
    }
  }
  return points;
}

point picture_device::fill_seed(shape kind, point lower_left, int width, int height) {
  if (kind != shape::triangle) return {lower_left.x + width / 2, lower_left.y + height / 2 + 1};
  const outline_points p = outline_of(kind, lower_left, width, height);
  return {p.top.x, (p.top.y + 2 * p.left.y) / 3 + 1};
}

int picture_device::middle_line_y(shape kind) const {
  switch (kind) {
    case shape::square: return cell_.y + cell_.height / 2;
    case shape::circle: return cell_.y + cell_.height / 2 - 1;
    case shape::triangle: {
      const outline_points p = outline_of(kind, {cell_.x, cell_.y}, cell_.width, cell_.height);
      return (p.top.y + p.left.y) / 2;
    }
    case shape::diamond: break;
  }
  return cell_.y + cell_.height - 1 - cell_.height / 2;
}

int picture_device::triangle_half_width(shape kind, int y) const {
  const outline_points p = outline_of(kind, {cell_.x, cell_.y}, cell_.width, cell_.height);
  return (p.right.x - p.left.x) * (p.top.y - y) / std::max(1, 2 * (p.top.y - p.left.y));
}

picture_device::slash picture_device::death_slash(shape kind) const {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  if (kind == shape::square) return {{x0, y0 - std::max(1, w / 10)}, {x0 + w - 1, y0 + h - 1 + std::max(1, h / 10)}};
  return {{x0 - 1, y0 - 1}, {x0 + w, y0 + h}};
}

int picture_device::spouse_line() {
  if (trimmed_ && (cell_.x + cell_.width - 1 < trim_left_ || cell_.x > trim_right_)) return 1;
  if (!hop_) return line(0, 0.5f, 1, 0.5f, 1);
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const int offsets[] = {-1, 1};
  const int lines = double_line_ ? 2 : 1;
  for (int i = 0; i < lines; ++i) {
    const int y = y0 + h / 2 - 1 + (double_line_ ? offsets[i] : 0);
    draw_arc({x0 + w / 2, y}, w / 4, h / 4, 0, 1800, box_);
    draw_line(true, {x0, y}, {x0 + w / 2 - w / 4, y}, box_);
    draw_line(true, {x0 + w - 1, y}, {x0 + w / 2 + w / 4, y}, box_);
  }
  return 1;
}

int picture_device::text(std::string_view text, int line_number, std::span<const platform::foreign_character> foreign) {
  draw_text({cell_.x, cell_.y - line_number * sizes_.character_height - 2}, text, box_, foreign);
  return 1;
}

// The standard notation.

int picture_device::relationship_room(int row) const {
  return marks_ && row % 2 == 0 && marks_->has_relationships(row) ? sizes_.character_height + 4 : 0;
}

int picture_device::marks_room(int row) const {
  return marks_ && row % 2 == 0 && marks_->has_marks_under(row) ? sizes_.character_height : 0;
}

std::size_t picture_device::widest_label(const table& layout) {
  std::size_t widest = 0;
  const int rows = std::min(2 * person_rows_drawn(layout), layout.rows_in_use());
  for (int row = 0; row < rows; row += 2) {
    const cell_row* cells = layout.row_cells(row);
    if (!cells) continue;
    for (int column : cells->columns()) {
      const symbol* cell = layout.cell(row, column);
      if (!cell->is_person()) continue;
      marks_->label_lines(layout, static_cast<const person_ptr&>(*cell), label_lines_, label_scratch_);
      for (std::string_view line : label_lines_) widest = std::max(widest, line.size());
    }
  }
  return widest;
}

// The pair of a symbol and its gap holds the widest line and a blank on each
// side, so that labels centred under their symbols neither touch nor reach
// the lines of descent in the middle of the gaps; a relationship, centred
// on the gap between two spouses, stays between their symbols' middles.
// The numerals of the generations stand in whole pairs at the left, clear of
// the labels of the first column.
void picture_device::fit_standard_notation(const table& layout) {
  const std::int64_t widest = std::int64_t(std::max(widest_label(layout), marks_->longest_relationship()));
  const std::int64_t needed = ((widest + 2) * sizes_.character_width + 7) / 8 * 8;
  if (needed > sizes_.pair_width()) sizes_.gap_width = int(needed - sizes_.symbol_width);
  std::size_t numeral = 0;
  for (int generation = 1; generation <= person_rows_drawn(layout); ++generation)
    numeral = std::max(numeral, standard_marks::roman(generation).size());
  const std::int64_t room = (std::int64_t(numeral) + 2) * sizes_.character_width + sizes_.gap_width / 2;
  column_shift_ = int(2 * ((room + sizes_.pair_width() - 1) / std::max<std::int64_t>(sizes_.pair_width(), 1)));
}

void picture_device::place_cell(int row, int column) {
  cell_.width = sizes_.column_width(column);
  cell_.height = row % 2 == 0 ? sizes_.symbol_height : sizes_.gap_height + twin_room(row);
  cell_.x = int(sizes_.column_left(column) - tile_x_offset_);
  cell_.y = int(box_.y2 + 1 + tile_y_offset_ - cell_.height - row_tops_[std::size_t(row)]) - relationship_room(row);
}

void picture_device::draw_standard_marks(const table& layout, int row, int column, const symbol* cell) {
  if (!cell || column < 0 || row % 2 != 0) return;
  const cell_box kept = cell_;
  place_cell(row, column);
  if (row == 0) cell_.y -= layout.extra_line_count(0) * sizes_.extra_line_height;
  if (cell->is_person()) {
    draw_standard_labels(layout, *cell, row);
  } else if (const std::string* relationship = marks_->relationship(row, column - column_shift_)) {
    const int x = cell_.x + cell_.width / 2 - int(relationship->size()) * sizes_.character_width / 2;
    draw_text({x, cell_.y + sizes_.symbol_height + 2}, *relationship, box_);
  }
  cell_ = kept;
}

// Each line centred under the symbol; in a row with arrows, below the room
// that the "P" of a proband takes.
void picture_device::draw_standard_labels(const table& layout, const symbol& cell, int row) {
  const person_ptr& shown = static_cast<const person_ptr&>(cell);
  int position = marks_room(row) > 0 ? 2 : 1;
  // The codes of the cell being drawn are read already; those of a cell
  // beside the tile are read here.
  status_codes beside;
  const status_codes* codes_of_cell = cell_codes_;
  if (!codes_of_cell) {
    codes_of_cell = &no_marks();
    if (marks_->may_have_codes(shown.subject())) {
      beside = marks_->codes_of(shown.subject());
      codes_of_cell = &beside;
    }
  }
  marks_->label_lines(layout, shown, *codes_of_cell, label_lines_, label_scratch_);
  for (std::string_view line : label_lines_) {
    const int x = cell_.x + (sizes_.symbol_width - int(line.size()) * sizes_.character_width) / 2;
    if (!line.empty()) draw_text({x, cell_.y - position * sizes_.character_height - 2}, line, box_);
    ++position;
  }
  const tab_person& subject = shown.subject();
  const status_codes& codes = *codes_of_cell;
  const bool full_place = shown.mark != symbol::repeated_mark;
  const bool inferred = marks_->inferred_carrier(subject);
  if (codes_of_cell != &no_marks() || inferred)
    draw_person_marks(codes, inferred, shape_of(subject, codes), diagnosis_shown(subject), full_place && codes.proband);
  if (full_place && (codes.proband || codes.consultand)) draw_index_arrow(codes.proband);
}

// A short arrow from below on the left to the symbol's lower-left corner,
// its head two strokes along the corner's edges; the proband's "P" under the
// symbol, right of the arrow's tail. It keeps clear of a line of descent in
// the middle of the gap to the left.
void picture_device::draw_index_arrow(bool proband) {
  const int x0 = cell_.x, y0 = cell_.y;
  const int length = std::clamp(sizes_.gap_width / 2 - 2, 2, 8);
  const int head = std::max(2, length / 2);
  draw_line(true, {x0 - length, y0 - length}, {x0 - 1, y0 - 1}, box_);
  draw_line(true, {x0 - 1 - head, y0 - 1}, {x0 - 1, y0 - 1}, box_);
  draw_line(true, {x0 - 1, y0 - 1 - head}, {x0 - 1, y0 - 1}, box_);
  if (proband) draw_text({x0 + 1, y0 - sizes_.character_height - 2}, "P", box_);
}

// The generation's numeral at the left, level with the middle of its symbols.
void picture_device::draw_numeral(int row) {
  const int y = cell_.y + (sizes_.symbol_height - sizes_.character_height) / 2;
  draw_text({cell_.x + sizes_.character_width / 2, y}, standard_marks::roman(row / 2 + 1), box_);
}
