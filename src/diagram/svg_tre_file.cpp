#include "diagram/svg_tre_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/cp437.h"
#include "shared/error_reporter.h"

using platform::graphics::box;
using platform::graphics::point;

namespace {

// Written out in pieces of about this size.
constexpr std::size_t buffer_limit = std::size_t(1) << 20;

void append_number(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// value + 0.5: the centre of a pixel, or of a one-unit stroke along it.
void append_half(std::string& out, std::int64_t value) {
  if (value < 0) {
    // -3 + 0.5 is -2.5
    out += '-';
    append_number(out, -(value + 1));
  } else {
    append_number(out, value);
  }
  out += ".5";
}

// The centre of the pixel (x, y), as "x.5 y.5".
void append_pixel(std::string& out, std::int64_t x, std::int64_t y) {
  append_half(out, x);
  out += ' ';
  append_half(out, y);
}

// Text as XML character data or an attribute value: the characters that
// XML gives a meaning escaped, code page 437 written as its Unicode
// characters, each foreign character (at its place, counted from first) in
// place of its "?".
void append_escaped(std::string& out, std::string_view cp437, std::span<const platform::foreign_character> foreign = {},
                    std::size_t first = 0) {
  std::size_t next = 0;
  while (next < foreign.size() && foreign[next].at < first) ++next;
  for (std::size_t at = 0; at < cp437.size(); ++at) {
    const char c = cp437[at];
    if (next < foreign.size() && foreign[next].at == first + at) {
      platform::append_utf8(out, foreign[next++].character);
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: platform::append_utf8(out, platform::cp437_to_unicode(std::uint8_t(c)));
    }
  }
}

// The font is fitted to the character cell: a monospaced font's characters
// are about 0.6 of its size wide, and its ascent and descent together about
// its size high; the base line lies a quarter of the cell above its bottom,
// as the screen font's does. (The text's length is given too, for renderers
// that fit the text to it.)
double font_size(const diagram_sizes& sizes) {
  return std::min(sizes.character_width / 0.6, sizes.character_height * 0.95);
}

}  // namespace

svg_tre_file::svg_tre_file(int screen_width, int screen_height, const std::string& file_name, int generations,
                           bool conceal_sex, bool conceal_diagnosis, const diagram_sizes& sizes)
    : picture_device({0, 0, screen_width - 1, screen_height - 1}, file_name, generations, conceal_sex,
                     conceal_diagnosis, sizes) {}

svg_tre_file::~svg_tre_file() = default;

// Where things lie.

std::int64_t svg_tre_file::picture_x(int x) const { return std::int64_t(tile_x_offset()) + (x - screen_box().x1); }

std::int64_t svg_tre_file::picture_row(int y) const { return std::int64_t(tile_y_offset()) + (screen_box().y2 - y); }

void svg_tre_file::append_centre(std::string& out, point p) const {
  append_pixel(out, picture_x(p.x), picture_row(p.y));
}

point svg_tre_file::in_symbol(point p) const { return {p.x - cell().x, cell().y + cell().height - 1 - p.y}; }

// The file.

void svg_tre_file::write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= buffer_limit) write_out();
}

void svg_tre_file::write_out() {
  if (file_ && !write_error_ && !buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    write_error_ = errno ? errno : EIO;
  buffer_.clear();
}

bool svg_tre_file::make_picture(std::int64_t height, std::int64_t width) {
  constexpr std::int64_t largest = std::numeric_limits<int>::max();
  if (width > largest || height > largest)
    return errors.report(2, "The picture would be %lld x %lld pixels, too large to draw\n", (long long)width,
                         (long long)height);
  if (file_name().empty()) return true;
  output_.emplace();
  // Diagrams are written many at a time and can be drawn again: no wait for the disk.
  if (const int error = output_->open(file_name(), platform::replacement_file::durability::unsynced)) {
    output_.reset();
    return errors.report(error, "Could not save the picture as %s: %s\n", file_name().c_str(), std::strerror(error));
  }
  file_ = output_->stream();
  writing_ = true;

  std::string start =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
  std::string size;
  append_number(size, width);
  size += "\" height=\"";
  append_number(size, height);
  start += " width=\"" + size + "\" viewBox=\"0 0 ";
  append_number(start, width);
  start += ' ';
  append_number(start, height);
  start += "\">\n";
  if (const std::optional<std::string>& shown = picture_title()) {
    start += "<title>";
    append_escaped(start, *shown);
    start += "</title>\n";
  }
  // Paper, then ink: one-unit strokes through the pixels' centres, text in
  // the character cells.
  start += "<rect width=\"" + size + "\" fill=\"#fff\"/>\n";
  char font[32];
  std::snprintf(font, sizeof font, "%.2f", font_size(sizes()));
  start +=
      "<g fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-linecap=\"square\" font-family=\"monospace\" "
      "font-size=\"";
  start += font;
  start += "\" xml:space=\"preserve\">\n";
  write(start);
  return true;
}

// A blank tile (right of the legend) is left out of the drawing.
void svg_tre_file::start_tile() {
  if (!writing_ || blank_tile()) return;
  const box& area = screen_box();
  std::string start = "<clipPath id=\"tile";
  append_number(start, tile_number_);
  start += "\"><rect x=\"";
  append_number(start, tile_x_offset());
  start += "\" y=\"";
  append_number(start, tile_y_offset());
  start += "\" width=\"";
  append_number(start, std::min(tile_width(), area.width()));
  start += "\" height=\"";
  append_number(start, std::min(tile_height(), area.height()));
  start += "\"/></clipPath>\n<g clip-path=\"url(#tile";
  append_number(start, tile_number_);
  start += ")\">\n";
  write(start);
}

void svg_tre_file::end_tile() {
  if (!writing_ || blank_tile()) return;
  flush_strokes();
  if (!texts_.empty()) {
    write("<g fill=\"#000\" stroke=\"none\">\n");
    write(texts_);
    write("</g>\n");
    texts_.clear();
  }
  write("</g>\n");
  ++tile_number_;
}

int svg_tre_file::finish() {
  if (writing_ && !finished_) {
    write("</g>\n</svg>\n");
    write_out();
    finished_ = true;
  }
  return 1;
}

int svg_tre_file::save() {
  if (file_name().empty()) return 1;
  if (!writing_ || !finished_) return 0;
  int error = write_error_;
  if (!error && std::fflush(file_) != 0) error = errno ? errno : EIO;
  if (!error && std::ferror(file_)) error = EIO;
  file_ = nullptr;
  if (!error) error = output_->commit();
  output_.reset();
  writing_ = false;
  if (error)
    return errors.report(error, "Could not save the picture as %s: %s\n", file_name().c_str(), std::strerror(error));
  return 1;
}

// Strokes.

// Each kind of path pending is written as one element.
void svg_tre_file::flush_strokes() {
  auto flush = [this](std::string& path, const char* start) {
    if (path.empty()) return;
    buffer_ += start;
    buffer_ += path;
    write("\"/>\n");
    path.clear();
  };
  flush(pixels_, "<path fill=\"#000\" stroke=\"none\" d=\"");
  flush(strokes_, "<path d=\"");
  flush(erased_, "<path stroke=\"#fff\" d=\"");
  flush(erased_pixels_, "<path fill=\"#fff\" stroke=\"none\" d=\"");
}

// Paper paints over what is there and ink over paper, so the paths of one
// kind pending are written before one of the other is begun.
void svg_tre_file::begin_path(bool ink) {
  const bool other_pending = ink ? !erased_.empty() || !erased_pixels_.empty() : !strokes_.empty() || !pixels_.empty();
  if (other_pending) flush_strokes();
}

// A unit square on the pixel, filled: a stroke of no length shows nothing.
void svg_tre_file::draw_pixel(bool ink, point at, const box&) {
  if (!writing_) return;
  std::string square = "M";
  append_number(square, picture_x(at.x));
  square += ' ';
  append_number(square, picture_row(at.y));
  square += "h1v1h-1z";
  begin_path(ink);
  std::string& path = ink ? pixels_ : erased_pixels_;
  path += square;
  if (path.size() >= buffer_limit) flush_strokes();
}

void svg_tre_file::append_line(std::string& d, point from, point to) const {
  d += 'M';
  append_centre(d, from);
  if (from.y == to.y) {
    d += 'H';
    append_half(d, picture_x(to.x));
  } else if (from.x == to.x) {
    d += 'V';
    append_half(d, picture_row(to.y));
  } else {
    d += 'L';
    append_centre(d, to);
  }
}

void svg_tre_file::draw_line(bool ink, point from, point to, const box&) {
  if (!writing_) return;
  begin_path(ink);
  std::string& path = ink ? strokes_ : erased_;
  append_line(path, from, to);
  if (path.size() >= buffer_limit) flush_strokes();
}

// Angles are counted anticlockwise, as the picture's y grows upwards; a
// whole turn is drawn as two halves.
void svg_tre_file::draw_arc(point centre, int x_radius, int y_radius, int start_angle, int end_angle, const box&) {
  if (!writing_ || x_radius <= 0 || y_radius <= 0) return;
  if (end_angle - start_angle >= 3600) {
    draw_arc(centre, x_radius, y_radius, start_angle, start_angle + 1800, {});
    draw_arc(centre, x_radius, y_radius, start_angle + 1800, start_angle + 3600, {});
    return;
  }
  begin_path(true);
  const double cx = double(picture_x(centre.x)) + 0.5, cy = double(picture_row(centre.y)) + 0.5;
  auto at = [&](int tenths) {
    const double a = tenths / 10.0 * std::numbers::pi / 180.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %.3f", cx + x_radius * std::cos(a), cy - y_radius * std::sin(a));
    strokes_ += text;
  };
  strokes_ += 'M';
  at(start_angle);
  strokes_ += 'A';
  append_number(strokes_, x_radius);
  strokes_ += ' ';
  append_number(strokes_, y_radius);
  strokes_ += end_angle - start_angle > 1800 ? " 0 1 0 " : " 0 0 0 ";
  at(end_angle);
}

void svg_tre_file::draw_text(point lower_left, std::string_view text, const box&,
                             std::span<const platform::foreign_character> foreign) {
  if (!writing_) return;
  // Blanks at either end show nothing: the text starts at its first character that does.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::string_view shown = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  const int cw = sizes().character_width, ch = sizes().character_height;
  texts_ += "<text x=\"";
  append_number(texts_, picture_x(lower_left.x) + std::int64_t(first) * cw);
  texts_ += "\" y=\"";
  append_number(texts_, picture_row(lower_left.y) + 1 - ch / 4);
  texts_ += "\" textLength=\"";
  append_number(texts_, std::int64_t(shown.size()) * cw);
  texts_ += "\" lengthAdjust=\"spacingAndGlyphs\">";
  append_escaped(texts_, shown, foreign, first);
  texts_ += "</text>\n";
}

// Person symbols.

const char* svg_tre_file::letter_of(shape kind) {
  switch (kind) {
    case shape::square: return "m";
    case shape::circle: return "f";
    case shape::triangle: return "t";
    case shape::diamond: break;
  }
  return "u";
}

void svg_tre_file::draw_symbol(shape kind, int diagnosis) {
  if (!writing_) return;
  flush_strokes();
  const std::string name = define_symbol(kind, is_shaded(diagnosis) ? shading_of(diagnosis) : 0, is_dead(diagnosis));
  buffer_ += "<use xlink:href=\"#";
  buffer_ += name;
  buffer_ += "\" x=\"";
  append_number(buffer_, picture_x(cell().x));
  buffer_ += "\" y=\"";
  append_number(buffer_, picture_row(cell().y + cell().height - 1));
  write("\"/>\n");
}

// A symbol's own coordinates have its cell's top-left corner at (0, 0) and
// y growing downwards, so that one definition serves every cell (they are
// all of one size) and the patterns line up with each cell as the bitmap's do.

std::string svg_tre_file::shape_element(shape kind, std::string_view attributes) const {
  const outline_points p = outline_of(kind, {0, 0}, cell().width, cell().height);
  const int h = cell().height;
  auto local = [h](point q, std::string& out) { append_pixel(out, q.x, h - 1 - q.y); };
  std::string e;
  switch (kind) {
    case shape::square:
      e = "<rect x=\".5\" y=\".5\" width=\"";
      append_number(e, p.right.x);
      e += "\" height=\"";
      append_number(e, p.right.y);
      e += '"';
      break;
    case shape::circle:
      e = "<ellipse cx=\"";
      append_half(e, p.centre.x);
      e += "\" cy=\"";
      append_half(e, h - 1 - p.centre.y);
      e += "\" rx=\"";
      append_number(e, p.x_radius);
      e += "\" ry=\"";
      append_number(e, p.y_radius);
      e += '"';
      break;
    case shape::diamond:
    case shape::triangle:
      // The diamond's corners, or the triangle's (which has no bottom one).
      e = "<path d=\"M";
      local(p.left, e);
      e += 'L';
      local(p.top, e);
      e += 'L';
      local(p.right, e);
      if (kind == shape::diamond) {
        e += 'L';
        local(p.bottom, e);
      }
      e += "Z\"";
      break;
  }
  if (!attributes.empty()) e += ' ';
  e += attributes;
  e += "/>";
  return e;
}

// The region that class 2 fills: the inside above the middle line.
std::string svg_tre_file::upper_half_element(shape kind, std::string_view attributes) const {
  const outline_points p = outline_of(kind, {0, 0}, cell().width, cell().height);
  const int h = cell().height, middle = h - 1 - (middle_line_y(kind) - cell().y);
  std::string d;
  switch (kind) {
    case shape::square:
      d = "M.5 .5H";
      append_half(d, p.right.x);
      d += 'V';
      append_half(d, middle);
      d += "H.5Z";
      break;
    case shape::circle:
      d = "M";
      append_pixel(d, p.centre.x - p.x_radius, middle);
      d += 'A';
      append_number(d, p.x_radius);
      d += ' ';
      append_number(d, p.y_radius);
      d += " 0 0 1 ";
      append_pixel(d, p.centre.x + p.x_radius, middle);
      d += 'Z';
      break;
    case shape::diamond:
      d = "M";
      append_pixel(d, p.left.x, middle);
      d += 'L';
      append_pixel(d, p.top.x, h - 1 - p.top.y);
      d += 'L';
      append_pixel(d, p.right.x, middle);
      d += 'Z';
      break;
    case shape::triangle: {
      // The apex and the triangle's sides where the middle line meets them.
      const int half = middle_line_half_width(kind);
      d = "M";
      append_pixel(d, p.top.x - half, middle);
      d += 'L';
      append_pixel(d, p.top.x, h - 1 - p.top.y);
      d += 'L';
      append_pixel(d, p.top.x + half, middle);
      d += 'Z';
      break;
    }
  }
  std::string e = "<path d=\"" + d + "\" ";
  e += attributes;
  e += "/>";
  return e;
}

std::string svg_tre_file::slash_path(shape kind) const {
  const slash mark = death_slash(kind);
  const point from = in_symbol(mark.from), to = in_symbol(mark.to);
  std::string d = "M";
  append_pixel(d, from.x, from.y);
  d += 'L';
  append_pixel(d, to.x, to.y);
  return d;
}

// The shadings 3 to 9 as patterns: s3 to s9 ink where the bitmap keeps it,
// n3 to n9 their opposites on paper, which is what the slash of a dead
// person shows where it crosses the shading. Row t of a pattern, from its
// top, is row 7 - t of the bitmap's pattern, counted from the cell's
// bottom, as the pattern starts at the bottom edge of the cell.
void svg_tre_file::define_pattern(int shading) {
  const std::string name = "s" + std::to_string(shading);
  if (!defined_.insert(name).second) return;
  const std::uint8_t(&rows)[8] = shading_patterns[shading - 3];
  std::string defs;
  for (bool inked : {true, false}) {
    defs += "<pattern id=\"";
    defs += inked ? 's' : 'n';
    append_number(defs, shading);
    defs += "\" width=\"8\" height=\"8\" y=\"";
    append_number(defs, cell().height);
    defs += "\" patternUnits=\"userSpaceOnUse\">";
    if (!inked) defs += "<rect width=\"8\" height=\"8\" fill=\"#fff\" stroke=\"none\"/>";
    defs += "<path fill=\"#000\" stroke=\"none\" d=\"";
    for (int t = 0; t < 8; ++t) {
      const std::uint8_t row = rows[7 - t];
      for (int c = 0; c < 8;) {
        if (bool(row & (1 << c)) != inked) {
          ++c;
          continue;
        }
        int run = c;
        while (run < 8 && bool(row & (1 << run)) == inked) ++run;
        defs += 'M';
        append_number(defs, c);
        defs += ' ';
        append_number(defs, t);
        defs += 'h';
        append_number(defs, run - c);
        defs += "v1h-";
        append_number(defs, run - c);
        defs += 'z';
        c = run;
      }
    }
    defs += "\"/></pattern>";
  }
  write("<defs>" + defs + "</defs>\n");
}

// in-X: the inside of shape X, where the slash shows against the shading;
// up-X: the rows from the middle line up, which class 2 fills.
void svg_tre_file::define_shape_regions(shape kind) {
  const std::string letter = letter_of(kind);
  if (!defined_.insert("in-" + letter).second) return;
  const int h = cell().height, middle = h - 1 - (middle_line_y(kind) - cell().y);
  std::string defs = "<defs><clipPath id=\"in-" + letter + "\">" + shape_element(kind, "") + "</clipPath>";
  defs += "<clipPath id=\"up-" + letter + "\"><rect x=\"-1\" y=\"";
  append_number(defs, -h);
  defs += "\" width=\"";
  append_number(defs, cell().width + 2);
  defs += "\" height=\"";
  append_number(defs, h + middle + 1);
  defs += "\"/></clipPath></defs>\n";
  write(defs);
}

std::string svg_tre_file::define_symbol(shape kind, int shading, bool dead) {
  const std::string letter = letter_of(kind);
  std::string name = letter + char('0' + shading) + (dead ? "d" : "");
  if (defined_.count(name)) return name;
  if (shading >= 3) define_pattern(shading);
  if (dead && shading > 0) define_shape_regions(kind);
  defined_.insert(name);

  std::string g = "<defs><g id=\"" + name + "\">";
  if (shading == 1) g += shape_element(kind, "fill=\"#000\" stroke=\"none\"");
  if (shading == 2) {
    g += upper_half_element(kind, "fill=\"#000\" stroke=\"none\"");
    const int middle = cell().height - 1 - (middle_line_y(kind) - cell().y);
    // Across the cell; a triangle's only across the triangle.
    const int apex = (cell().width - 1) / 2, half = middle_line_half_width(kind);
    g += "<path d=\"M";
    if (kind == shape::triangle)
      append_half(g, apex - half);
    else
      g += ".5";
    g += ' ';
    append_half(g, middle);
    g += 'H';
    append_half(g, kind == shape::triangle ? apex + half : cell().width - 1);
    g += "\"/>";
  }
  if (shading >= 3) g += shape_element(kind, "fill=\"url(#s" + std::to_string(shading) + ")\" stroke=\"none\"");
  if (dead) {
    const std::string slash = slash_path(kind);
    g += "<path d=\"" + slash + "\"/>";
    if (shading > 0) {
      const std::string paint = shading >= 3 ? "url(#n" + std::to_string(shading) + ")" : "#fff";
      g += "<g clip-path=\"url(#in-" + letter + ")\">";
      if (shading == 2) g += "<g clip-path=\"url(#up-" + letter + ")\">";
      g += "<path stroke=\"" + paint + "\" d=\"" + slash + "\"/>";
      if (shading == 2) g += "</g>";
      g += "</g>";
    }
  }
  g += shape_element(kind, "");
  g += "</g></defs>\n";
  write(g);
  return name;
}
