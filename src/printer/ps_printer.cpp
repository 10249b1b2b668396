/*
 * Writes pictures as PostScript text. print_rows cuts a large picture into strips, and image wraps
 * each strip in its own gsave and grestore with the placement before the data. The data comes from
 * raster, which calls back into send_lines; this fills the output buffer many lines at a time with
 * the same text that send_line and end_line give for one. Both depend on line_to_ink_ through
 * to_white, so lines are sent from within raster.
 */
#include "printer/ps_printer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "printer/picture_kernels.h"

namespace {

// Appends the numbers, each followed by its text.
void append(std::string& text, std::initializer_list<std::pair<int, const char*>> parts) {
  for (auto [number, after] : parts) {
    // A 32-bit int takes at most 11 characters, as in -2147483648, so the conversion cannot run
    // out of room.
    char digits[16];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    text += after;
  }
}

}  // namespace

ps_printer::ps_printer(const std::string& file, bool portrait, float x_offset, float y_offset, float x_scale,
                       float y_scale, float rotation)
    : laser_printer(file, portrait),
      x_offset_(x_offset),
      y_offset_(y_offset == -99.0f ? (portrait ? 72.0f : 720.0f) : y_offset),
      x_scale_(x_scale),
      y_scale_(y_scale),
      rotation_angle_(rotation) {}

ps_printer::~ps_printer() = default;

int ps_printer::begin_page() {
  // The doubled percent sign prints as one. translate stands before scale, so the offsets are not
  // scaled; the gsave is undone by end_page.
  print("%%!\r\ngsave\r\n%f %f translate\r\n%f %f scale\r\n%f rotate\r\n", double(x_offset_), double(y_offset_),
        double(x_scale_), double(y_scale_), double(rotation_angle_));
  page_started_ = true;
  return 1;
}

int ps_printer::end_page() {
  print("grestore\r\n");
  page_ended_ = true;
  return 1;
}

int ps_printer::form_feed() {
  if (!page_ended_) end_page();
  print("\r\nshowpage\r\n");
  return 1;
}

void ps_printer::finish() {
  if (!page_ended_) end_page();
}

int ps_printer::send_line(int n) {
  const std::size_t bytes = std::size_t(n / 8);
  if (!out_) return 1;
  // With line_to_ink_ 0, an ink byte F0 is xor-ed with FF and written as 0f.
  fastest_picture_kernels().hex(line_, bytes, reinterpret_cast<char*>(out_->space(2 * bytes)), to_white());
  out_->advance(2 * bytes);
  return 1;
}

void ps_printer::send_lines(const std::uint8_t* lines, int count, int bytes) {
  if (!out_) return;
  const picture_kernels& kernels = fastest_picture_kernels();
  const std::size_t line_bytes = std::size_t(bytes), text_bytes = 2 * line_bytes + 2;
  // In parts of at most about a block, each part a whole number of lines.
  const int lines_per_part = int(std::max<std::size_t>(1, (1 << 18) / text_bytes));
  // Lines of 300 bytes make 602 characters, so a part holds 262144 / 602 = 435 of them. A line
  // longer than a block still goes out, as a part of one.
  for (int first = 0; first < count; first += lines_per_part) {
    const int part = std::min(lines_per_part, count - first);
    auto* to = reinterpret_cast<char*>(out_->space(std::size_t(part) * text_bytes));
    const std::uint8_t* from = lines + std::size_t(first) * line_bytes;
    if (line_bytes == 1) {  // the lines of a turned strip
      kernels.hex_lines(from, std::size_t(part), to, to_white());
    } else {
      for (int k = 0; k < part; ++k, from += line_bytes, to += text_bytes) {
        kernels.hex(from, line_bytes, to, to_white());
        to[text_bytes - 2] = '\r';
        to[text_bytes - 1] = '\n';
      }
    }
    out_->advance(std::size_t(part) * text_bytes);
  }
}

int ps_printer::end_line() {
  write("\r\n", 2);
  return 1;
}

int ps_printer::print_rows(const picture_rows& source, int x, int y) {
  start_page();
  const int height = source.height(), width = source.width();
  // The product is taken in 64 bits so that it cannot overflow, and a width of 0 leaves here
  // before the division below.
  if (std::int64_t(height) * width < pixels_per_image || width <= 0) return image(source, 0, height, x, y);
  // Strips from the top. In landscape every strip but the top one is a whole
  // number of bytes high, so that no strip's padding falls on another strip.
  int strip = std::max(1, pixels_per_image / width);
  int first = std::min(strip, height);
  if (!portrait_) {
    strip = std::max(8, strip / 8 * 8);
    // At 1000 by 150 pixels the strip is 60 rows, cut to 56 in landscape: the top one takes 38 and
    // two of 56 follow. Upright they are 60, 60 and 30.
    first = height % strip == 0 ? std::min(strip, height) : height % strip;
  }
  for (int top = 0, rows = first; top < height; top += rows, rows = std::min(strip, height - top)) {
    // PostScript's y runs upward, so a strip is placed by the rows below it.
    const int bottom = height - top - rows;
    if (!image(source, top, rows, x, y + bottom)) return 0;
  }
  return 1;
}

int ps_printer::image(const picture_rows& source, int first_row, int rows, int px, int py) {
  int tx = px, ty = py, w = source.width(), h = rows;
  if (!portrait_) {
    // Turned clockwise, the picture's upward direction runs along x and its left-to-right
    // direction down the page. A strip of 38 rows and width 1000 at px 0 gives ty -1000, w 40 with
    // the padding, and h 1000.
    tx = py;
    ty = -px - source.width();
    w = 8 * ((rows - 1) / 8 + 1);
    h = source.width();
  }
  // "gsave\r\n%d %d translate\r\n%d %d scale\r\n%d %d 1 [%d 0 0 -%d 0 %d] {<\r\n", made without printf:
  // a large picture has thousands of images.
  std::string head = "gsave\r\n";
  append(head, {{tx, " "},
                {ty, " translate\r\n"},
                {w, " "},
                {h, " scale\r\n"},
                {w, " "},
                {h, " 1 ["},
                {w, " 0 0 -"},
                {h, " 0 "},
                {h, "] {<\r\n"}});
  write(head.data(), head.size());
  int done = raster(source, first_row, rows);
  // The data and the gsave are closed even when raster failed.
  const std::string_view tail = ">} image\r\ngrestore\r\n";
  write(tail.data(), tail.size());
  return done;
}
