// The picture writers' marks of the status codes, the twins and the legend
// in the standard notation: picture_device members that draw through the
// writers' lines, arcs and texts.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "diagram/picture_device.h"
#include "layout/symbol.h"
#include "layout/table.h"
#include "pedigree/person.h"

using platform::graphics::box;
using platform::graphics::point;

namespace {

// How far paper is kept from a symbol's outline where a mark shows against
// its shading.
constexpr double clearance = 2.0;

// Positive for a point on the inside of the edge from a to b of an outline
// that runs clockwise (y upwards): its distance from the edge's line.
double inside_of_edge(point a, point b, point p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  return length == 0 ? 0 : -(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// The farthest column from the centre of a disc of that radius in a row dy
// from its centre, or -1 when the row misses it.
int disc_reach(double radius, int dy) {
  const double left = radius * radius - double(dy) * dy;
  return left < 0 ? -1 : int(std::floor(std::sqrt(left)));
}

const char* code_under(const status_codes& codes) {
  if (codes.stillbirth) return "SB";
  switch (codes.loss) {
    case pregnancy_loss::miscarriage: return "SAB";
    case pregnancy_loss::termination: return "TOP";
    case pregnancy_loss::ectopic: return "ECT";
    case pregnancy_loss::none: break;
  }
  return nullptr;
}

bool has_marks_under(legend_symbol symbol) {
  switch (symbol) {
    case legend_symbol::proband:
    case legend_symbol::consultand:
    case legend_symbol::stillbirth:
    case legend_symbol::miscarriage:
    case legend_symbol::termination:
    case legend_symbol::ectopic:
    case legend_symbol::no_children:
    case legend_symbol::infertility: return true;
    default: return false;
  }
}

bool is_twins(legend_symbol symbol) {
  return symbol == legend_symbol::monozygotic_twins || symbol == legend_symbol::dizygotic_twins ||
         symbol == legend_symbol::unknown_twins;
}

// The one code that a legend entry's symbol shows.
status_codes codes_shown(legend_symbol symbol) {
  status_codes codes;
  switch (symbol) {
    case legend_symbol::adopted_in: codes.adopted_in = true; break;
    case legend_symbol::adopted_out: codes.adopted_out = true; break;
    case legend_symbol::pregnancy: codes.pregnancy = true; break;
    case legend_symbol::stillbirth: codes.stillbirth = true; break;
    case legend_symbol::miscarriage: codes.loss = pregnancy_loss::miscarriage; break;
    case legend_symbol::termination: codes.loss = pregnancy_loss::termination; break;
    case legend_symbol::ectopic: codes.loss = pregnancy_loss::ectopic; break;
    case legend_symbol::carrier: codes.carrier = true; break;
    case legend_symbol::presymptomatic: codes.presymptomatic = true; break;
    case legend_symbol::no_children: codes.no_children = true; break;
    case legend_symbol::infertility: codes.infertility = true; break;
    case legend_symbol::evaluated: codes.evaluated = true; break;
    default: break;
  }
  return codes;
}

twin_kind kind_of_twins(legend_symbol symbol) {
  if (symbol == legend_symbol::monozygotic_twins) return twin_kind::monozygotic;
  if (symbol == legend_symbol::dizygotic_twins) return twin_kind::dizygotic;
  return twin_kind::unknown;
}

}  // namespace

// The cell about to be drawn.

const status_codes& picture_device::no_marks() {
  static const status_codes none;
  return none;
}

int picture_device::descent_x(int column) const {
  return int(sizes_.column_left(column) + (sizes_.column_width(column) - 1) / 2 - tile_x_offset_);
}

void picture_device::begin_standard_cell(int row, int column, const symbol& cell) {
  if (cell.is_person()) {
    const tab_person& subject = static_cast<const person_ptr&>(cell).subject();
    cell_codes_ = &no_marks();
    if (marks_->may_have_codes(subject)) {
      person_codes_ = marks_->codes_of(subject);
      cell_codes_ = &person_codes_;
    }
  }
  if (row % 2 == 0 || (!marks_->has_twins(row) && !marks_->has_dashed_drops(row))) return;
  const standard_marks::sibship* sibship = twins_drawn(row) ? marks_->sibship_at(row, column) : nullptr;
  if (sibship && standard_marks::holds_twin(*sibship, column))
    descent_ = descent_style::hidden;
  else if (marks_->dashed_drop(row, column))
    descent_ = descent_style::dashed;
  if (!sibship) return;
  if (sibship != trimmed_sibship_) {
    trimmed_sibship_ = sibship;
    sibship_ends(*sibship);
  }
  trimmed_ = true;
  trim_left_ = int(sibship_left_ - tile_x_offset_);
  trim_right_ = int(sibship_right_ - tile_x_offset_);
}

// The sibship line runs between its outermost lines of descent: the twins'
// points, the other children's lines, the parents' line (in the picture).
void picture_device::sibship_ends(const standard_marks::sibship& sibship) {
  int left = INT_MAX, right = INT_MIN;
  auto reach = [&](int x) {
    left = std::min(left, x);
    right = std::max(right, x);
  };
  for (int child : sibship.children)
    if (!standard_marks::holds_twin(sibship, child)) reach(descent_x(child + column_shift_));
  for (const standard_marks::twin_set& set : sibship.twins) reach(twin_point_x(set));
  if (sibship.descent_column >= 0) reach(descent_x(sibship.descent_column + column_shift_));
  sibship_left_ = std::int64_t(left) + tile_x_offset_;
  sibship_right_ = std::int64_t(right) + tile_x_offset_;
}

int picture_device::twin_point_x(const standard_marks::twin_set& set) const {
  return (descent_x(set.columns.front() + column_shift_) + descent_x(set.columns.back() + column_shift_)) / 2;
}

picture_device::shape picture_device::shape_drawn(shape kind) const {
  return cell_codes_ && cell_codes_->loss != pregnancy_loss::none ? shape::triangle : kind;
}

// A stillbirth and a termination carry the death mark.
int picture_device::diagnosis_drawn(int diagnosis) const {
  const bool dies = cell_codes_ && (cell_codes_->stillbirth || cell_codes_->loss == pregnancy_loss::termination);
  return dies && diagnosis >= 0 && diagnosis < 100 ? diagnosis + 100 : diagnosis;
}

picture_device::shape picture_device::shape_of(const tab_person& person, const status_codes& codes) const {
  if (codes.loss != pregnancy_loss::none) return shape::triangle;
  if (conceal_sex() || person.gender == 'X') return shape::diamond;
  return person.gender == 'M' ? shape::square : shape::circle;
}

int picture_device::diagnosis_shown(const tab_person& person) const {
  return conceal_diagnosis() ? person.diagnosis / 100 * 100 : person.diagnosis;
}

// Ink and paper.

bool picture_device::well_inside(shape kind, const outline_points& o, point p) const {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  switch (kind) {
    case shape::square:
      return p.x >= x0 + clearance && p.x <= x0 + w - 1 - clearance && p.y >= y0 + clearance &&
             p.y <= y0 + h - 1 - clearance;
    case shape::circle: {
      const double rx = o.x_radius - clearance, ry = o.y_radius - clearance;
      if (rx <= 0 || ry <= 0) return false;
      const double dx = (p.x - o.centre.x) / rx, dy = (p.y - o.centre.y) / ry;
      return dx * dx + dy * dy <= 1;
    }
    case shape::diamond:
      return inside_of_edge(o.left, o.top, p) >= clearance && inside_of_edge(o.top, o.right, p) >= clearance &&
             inside_of_edge(o.right, o.bottom, p) >= clearance && inside_of_edge(o.bottom, o.left, p) >= clearance;
    case shape::triangle:
      return inside_of_edge(o.left, o.top, p) >= clearance && inside_of_edge(o.top, o.right, p) >= clearance &&
             inside_of_edge(o.right, o.left, p) >= clearance;
  }
  return false;
}

// A line of one pixel is drawn as that pixel (a stroke of no length may
// show nothing in a drawing).
void picture_device::draw_segment(bool ink, point from, point to) {
  if (from.x == to.x && from.y == to.y)
    draw_pixel(ink, from, box_);
  else
    draw_line(ink, from, to, box_);
}

// A text of the marks, only in a tile it reaches into (each tile writes
// the texts it draws).
void picture_device::draw_mark_text(point lower_left, std::string_view text) {
  const int width = int(text.size()) * sizes_.character_width;
  if (lower_left.x > box_.x2 || lower_left.x + width <= box_.x1 || lower_left.y > box_.y2 ||
      lower_left.y + sizes_.character_height <= box_.y1)
    return;
  draw_text(lower_left, text, box_);
}

void picture_device::clear_column_inside(shape kind, int x, int bottom, int top) {
  const outline_points o = outline_of(kind, {cell_.x, cell_.y}, cell_.width, cell_.height);
  for (int y = bottom; y <= top; ++y) {
    if (!well_inside(kind, o, {x, y})) continue;
    int end = y;
    while (end + 1 <= top && well_inside(kind, o, {x, end + 1})) ++end;
    draw_segment(false, {x, y}, {x, end});
    y = end;
  }
}

void picture_device::draw_span(int y, int left, int right) {
  if (left <= right) draw_segment(true, {left, y}, {right, y});
}

void picture_device::clear_inside(shape kind, int y, int left, int right) {
  const outline_points o = outline_of(kind, {cell_.x, cell_.y}, cell_.width, cell_.height);
  for (int x = left; x <= right; ++x) {
    if (!well_inside(kind, o, {x, y})) continue;
    int end = x;
    while (end + 1 <= right && well_inside(kind, o, {end + 1, y})) ++end;
    draw_segment(false, {x, y}, {end, y});
    x = end;
  }
}

// A disc of whole rows of pixels, the centres within radius + 1/2; hollow,
// only its rim, one pixel wide.
void picture_device::draw_disc(point centre, int radius, bool hollow) {
  for (int dy = -radius; dy <= radius; ++dy) {
    const int outer = disc_reach(radius + 0.5, dy);
    if (outer < 0) continue;
    const int inner = hollow ? disc_reach(radius - 0.5, dy) : -1;
    const int y = centre.y + dy;
    if (inner < 0) {
      draw_span(y, centre.x - outer, centre.x + outer);
    } else {
      draw_span(y, centre.x - outer, centre.x - inner - 1);
      draw_span(y, centre.x + inner + 1, centre.x + outer);
    }
  }
}

// Dashes of three pixels and gaps of two along the longer axis.
void picture_device::draw_dashed(point from, point to) {
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  auto at = [&](int step) {
    if (steps == 0) return from;
    return point{from.x + int(std::lround(double(to.x - from.x) * step / steps)),
                 from.y + int(std::lround(double(to.y - from.y) * step / steps))};
  };
  for (int step = 0; step <= steps; step += 5) draw_segment(true, at(step), at(std::min(step + 2, steps)));
}

// A person's marks.

void picture_device::draw_person_marks(const status_codes& codes, bool inferred_carrier, shape kind, int diagnosis,
                                       bool proband) {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const bool bracketed = codes.adopted_in || codes.adopted_out;
  if (bracketed) {
    for (const auto& [edge, inward] : {std::pair{x0 - 3, 1}, std::pair{x0 + w + 2, -1}}) {
      draw_segment(true, {edge, y0 - 2}, {edge, y0 + h + 1});
      draw_segment(true, {edge, y0 - 2}, {edge + 2 * inward, y0 - 2});
      draw_segment(true, {edge, y0 + h + 1}, {edge + 2 * inward, y0 + h + 1});
    }
  }
  // Beside the symbol, at its right: the asterisk low, the P of a pregnancy
  // that has another mark in its middle (or the death slash) high, above a
  // marriage line.
  const int beside = x0 + w + (bracketed ? 5 : 1);
  if (codes.evaluated) draw_mark_text({beside, y0 - 4}, "*");
  const bool middle_taken = codes.presymptomatic || codes.carrier || inferred_carrier || is_dead(diagnosis);
  // A pregnancy lost, or a stillbirth, is drawn as that, not as a pregnancy.
  const bool pregnant = codes.pregnancy && codes.loss == pregnancy_loss::none && !codes.stillbirth;
  if (pregnant && middle_taken) draw_mark_text({beside, y0 + h / 2 - 3}, "P");
  draw_middle_marks(codes, inferred_carrier, kind, is_shaded(diagnosis), pregnant && !middle_taken);
  draw_marks_under(codes, proband);
}

// In the middle of the symbol, with a margin of paper against its shading:
// the line of a presymptomatic carrier, a carrier's dot (a ring where it is
// inferred), or the P of a pregnancy.
void picture_device::draw_middle_marks(const status_codes& codes, bool inferred_carrier, shape kind, bool shaded,
                                       bool letter) {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width, h = cell_.height;
  const outline_points o = outline_of(kind, {x0, y0}, w, h);
  const point centre{x0 + (w - 1) / 2, kind == shape::triangle ? (o.top.y + 2 * o.left.y) / 3 : y0 + (h - 1) / 2};
  if (codes.presymptomatic) {
    const int bottom = kind == shape::triangle ? o.left.y : y0, top = y0 + h - 1;
    if (shaded)
      for (int x : {centre.x - 1, centre.x + 1}) clear_column_inside(kind, x, bottom + 1, top - 1);
    draw_segment(true, {centre.x, bottom + 1}, {centre.x, top - 1});
  }
  if (codes.carrier || inferred_carrier) {
    const int radius = std::max(1, std::min(w, h) / 8);
    if (shaded)
      for (int dy = -radius - 2; dy <= radius + 2; ++dy) {
        const int reach = disc_reach(radius + 2.5, dy);
        if (reach >= 0) clear_inside(kind, centre.y + dy, centre.x - reach, centre.x + reach);
      }
    draw_disc(centre, radius, !codes.carrier);
  }
  if (letter) {
    const int cw = sizes_.character_width, ch = sizes_.character_height;
    const point at{x0 + (w - cw) / 2, y0 + (h - ch) / 2};
    if (shaded)
      for (int y = at.y; y < at.y + ch; ++y) clear_inside(kind, y, at.x - 1, at.x + cw - 1);
    draw_mark_text(at, "P");
  }
}

// Under the symbol, in the row's line of marks, right of a proband's P: the
// code of a stillbirth or a pregnancy lost, or else the bars of no children
// or of infertility.
void picture_device::draw_marks_under(const status_codes& codes, bool proband) {
  const int x0 = cell_.x, y0 = cell_.y, w = cell_.width;
  const int cw = sizes_.character_width, ch = sizes_.character_height;
  const int proband_right = x0 + 1 + cw;
  if (const char* code = code_under(codes)) {
    const int length = int(std::char_traits<char>::length(code));
    int x = x0 + (w - length * cw) / 2;
    if (proband) x = std::max(x, proband_right + cw);
    draw_mark_text({x, y0 - ch - 2}, code);
    return;
  }
  if (codes.no_children || codes.infertility) {
    const int middle = x0 + (w - 1) / 2, end = y0 - ch / 2;
    int left = middle - w / 4;
    if (proband) left = std::max(left, proband_right + 1);
    draw_segment(true, {middle, y0 - 1}, {middle, end});
    draw_span(end, left, middle + w / 4);
    if (codes.infertility) draw_span(end - 3, left, middle + w / 4);
  }
}

// Two short slanted strokes across the marriage line, right of its line of descent.
void picture_device::draw_separation() {
  const int middle = int(double(cell_.y) + 0.5 * (cell_.height - 1));
  for (double at : {0.65, 0.85}) {
    const int x = int(double(cell_.x) + at * (cell_.width - 1));
    draw_segment(true, {x - 1, middle - 4}, {x + 1, middle + 4});
  }
}

// Twins.

// The lines slant from the point to the foot of the sibship row's cell and
// go straight down from there, as the other children's lines do, across the
// extra lines and the room of the relationships under it.
void picture_device::draw_twins(int row) {
  if (!twins_drawn(row)) return;
  const int apex_y = int(double(cell_.y) + 0.5 * (cell_.height - 1));
  const int bottom = cell_.y, end = cell_.y - cell_.below;
  std::vector<int> ends;
  std::vector<bool> dashed;
  // The sibships, left to right, that reach into the tile's columns.
  const std::vector<standard_marks::sibship>& sibships = marks_->sibships_with_twins(row);
  const int first = first_column - column_shift_ - 1, last = last_column - column_shift_ + 1;
  auto sibship = std::lower_bound(sibships.begin(), sibships.end(), first,
                                  [](const standard_marks::sibship& s, int column) { return s.last_column < column; });
  for (; sibship != sibships.end() && sibship->first_column <= last; ++sibship)
    for (const standard_marks::twin_set& set : sibship->twins) {
      ends.clear();
      dashed.clear();
      for (int column : set.columns) {
        ends.push_back(descent_x(column + column_shift_));
        dashed.push_back(marks_->dashed_drop(row, column));
      }
      if (ends.back() < box_.x1 - 1 || ends.front() > box_.x2 + 1) continue;
      draw_twin_lines(set.kind, {twin_point_x(set), apex_y}, ends, bottom, dashed);
      for (std::size_t i = 0; i < ends.size() && end < bottom; ++i) {
        if (dashed[i])
          draw_dashed({ends[i], bottom}, {ends[i], end});
        else
          draw_segment(true, {ends[i], bottom}, {ends[i], end});
      }
    }
}

// The lines from the point down to the twins' symbols (at ends, bottom),
// dashed to one adopted in; for the monozygotic the bar between the
// outermost lines half way down, for twins of unknown zygosity a "?" under
// the point.
void picture_device::draw_twin_lines(twin_kind kind, point apex, const std::vector<int>& ends, int bottom,
                                     const std::vector<bool>& dashed) {
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (dashed[i])
      draw_dashed(apex, {ends[i], bottom});
    else
      draw_segment(true, apex, {ends[i], bottom});
  }
  const int depth = apex.y - bottom;
  if (kind == twin_kind::monozygotic && depth > 0) {
    const int y = apex.y - depth / 2;
    auto on_line = [&](int x) { return apex.x + int(std::lround(double(x - apex.x) * (apex.y - y) / depth)); };
    draw_segment(true, {on_line(ends.front()), y}, {on_line(ends.back()), y});
  }
  if (kind == twin_kind::unknown)
    draw_mark_text({apex.x - sizes_.character_width / 2, apex.y - sizes_.character_height - 5}, "?");
}

// The legend: a gap under the pedigree, then its entries one under the
// other at the left, each its symbol and its text in a column beside the
// symbols; the title's line, when there is a title, under them.

namespace {

// The symbols' room: a couple (two symbols a symbol apart) or two twins.
int sample_width(const diagram_sizes& sizes) {
  return std::max(3 * sizes.symbol_width, 2 * sizes.symbol_width + 2 * sizes.character_width);
}

// Left of the symbols, room for the arrows and the brackets.
int legend_left(const diagram_sizes& sizes) { return 2 * sizes.character_width; }

// Above the symbol of an adoption, a short line to the parents.
bool has_line_above(legend_symbol symbol) {
  return symbol == legend_symbol::adopted_in || symbol == legend_symbol::adopted_out;
}

int twin_depth(const diagram_sizes& sizes) { return sizes.character_height + 8; }

}  // namespace

void picture_device::plan_legend(const table&) {
  auto add_pair = [this](std::int64_t height) {
    row_tops_.push_back(row_tops_.back() + height);
    row_tops_.push_back(row_tops_.back());
  };
  add_pair(sizes_.character_height);
  for (const legend_entry& entry : legend_) add_pair(legend_entry_height(entry));
  if (picture_title_) add_pair(sizes_.character_height + 2);
}

int picture_device::legend_width() const {
  std::size_t longest = 0;
  for (const legend_entry& entry : legend_) longest = std::max(longest, entry.text.size());
  const int cw = sizes_.character_width;
  return legend_left(sizes_) + sample_width(sizes_) + 2 * cw + int(longest) * cw + cw;
}

int picture_device::legend_entry_height(const legend_entry& entry) const {
  int height = sizes_.symbol_height + sizes_.character_height / 2;
  if (has_marks_under(entry.symbol)) height += sizes_.character_height;
  if (is_twins(entry.symbol)) height += twin_depth(sizes_) + 4;
  if (has_line_above(entry.symbol)) height += sizes_.character_height;
  return height;
}

void picture_device::draw_legend_entry(const legend_entry& entry, int top) {
  const int cw = sizes_.character_width, sw = sizes_.symbol_width, sh = sizes_.symbol_height;
  const int x = legend_left(sizes_) - tile_x_offset_;
  // Only in the tiles it reaches into.
  if (x - legend_left(sizes_) > box_.x2 || x + legend_width() < box_.x1) return;
  int y = top - sh;
  if (is_twins(entry.symbol)) y -= twin_depth(sizes_) + 4;
  if (has_line_above(entry.symbol)) {
    y -= sizes_.character_height;
    const point from{x + (sw - 1) / 2, top - 1}, to{from.x, y + sh + 2};
    if (entry.symbol == legend_symbol::adopted_in)
      draw_dashed(from, to);
    else
      draw_segment(true, from, to);
  }
  const cell_box kept = cell_;
  cell_ = {x, y, sw, sh, 0};
  const shape square = conceal_sex() ? shape::diamond : shape::square;
  switch (entry.symbol) {
    case legend_symbol::diagnosis_class: draw_symbol(square, entry.diagnosis_class); break;
    case legend_symbol::deceased: draw_symbol(square, 100); break;
    case legend_symbol::proband:
    case legend_symbol::consultand:
      draw_symbol(square, 0);
      draw_index_arrow(entry.symbol == legend_symbol::proband);
      break;
    case legend_symbol::consanguinity:
    case legend_symbol::separated: draw_legend_couple(entry.symbol, {x, y}); break;
    case legend_symbol::monozygotic_twins:
    case legend_symbol::dizygotic_twins:
    case legend_symbol::unknown_twins: draw_legend_twins(entry.symbol, {x, y}); break;
    default: {
      const status_codes codes = codes_shown(entry.symbol);
      const bool lost = codes.loss != pregnancy_loss::none;
      const shape kind = lost ? shape::triangle : square;
      const int diagnosis = codes.stillbirth || codes.loss == pregnancy_loss::termination ? 100 : 0;
      draw_symbol(kind, diagnosis);
      draw_person_marks(codes, entry.symbol == legend_symbol::inferred_carrier, kind, diagnosis, false);
    }
  }
  cell_ = kept;
  draw_mark_text({x + sample_width(sizes_) + 2 * cw, y + (sh - sizes_.character_height) / 2}, entry.text);
}

// A man and a woman joined as in the pedigree: by a double line, or by a
// line with the strokes of a relationship ended.
void picture_device::draw_legend_couple(legend_symbol kind, point lower_left) {
  const int sw = sizes_.symbol_width, sh = sizes_.symbol_height;
  const shape square = conceal_sex() ? shape::diamond : shape::square;
  const shape circle = conceal_sex() ? shape::diamond : shape::circle;
  draw_symbol(square, 0);
  cell_.x = lower_left.x + 2 * sw;
  draw_symbol(circle, 0);
  const int middle = lower_left.y + (sh - 1) / 2, left = lower_left.x + sw, right = lower_left.x + 2 * sw - 1;
  if (kind == legend_symbol::consanguinity) {
    for (int offset : {-1, 1}) draw_segment(true, {left, middle + offset}, {right, middle + offset});
    return;
  }
  draw_segment(true, {left, middle}, {right, middle});
  cell_ = {left, lower_left.y, sw, sh, 0};
  draw_separation();
}

// Two twins hanging from one point, with a short line above it.
void picture_device::draw_legend_twins(legend_symbol kind, point lower_left) {
  const int sw = sizes_.symbol_width, sh = sizes_.symbol_height, gap = 2 * sizes_.character_width;
  const shape square = conceal_sex() ? shape::diamond : shape::square;
  draw_symbol(square, 0);
  cell_.x = lower_left.x + sw + gap;
  draw_symbol(square, 0);
  const int first = lower_left.x + (sw - 1) / 2, second = first + sw + gap;
  const point apex{(first + second) / 2, lower_left.y + sh + twin_depth(sizes_) - 1};
  draw_segment(true, apex, {apex.x, apex.y + 4});
  draw_twin_lines(kind_of_twins(kind), apex, {first, second}, lower_left.y + sh, {false, false});
}
