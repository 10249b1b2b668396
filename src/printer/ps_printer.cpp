#include "printer/ps_printer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "shared/sprite.h"

namespace {

// Two lowercase hexadecimal digits of the inverted byte, for every byte.
const std::array<std::array<char, 2>, 256>& inverted_hex() {
  static const auto table = [] {
    std::array<std::array<char, 2>, 256> digits{};
    const char* hex = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      int inverted = 255 - b;
      digits[std::size_t(b)] = {hex[inverted >> 4], hex[inverted & 15]};
    }
    return digits;
  }();
  return table;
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
  auto* to = reinterpret_cast<char*>(out_->space(2 * bytes));
  const auto& hex = inverted_hex();
  for (std::size_t i = 0; i < bytes; ++i, to += 2) {
    const auto& digits = hex[line_[i]];
    to[0] = digits[0];
    to[1] = digits[1];
  }
  out_->advance(2 * bytes);
  return 1;
}

void ps_printer::send_lines(const std::uint8_t* lines, int count, int bytes) {
  if (!out_) return;
  const std::size_t line_bytes = std::size_t(bytes), text_bytes = 2 * line_bytes + 2;
  const auto& hex = inverted_hex();
  // In parts of at most about a block, each part a whole number of lines.
  const int lines_per_part = int(std::max<std::size_t>(1, (1 << 18) / text_bytes));
  for (int first = 0; first < count; first += lines_per_part) {
    const int part = std::min(lines_per_part, count - first);
    auto* to = reinterpret_cast<char*>(out_->space(std::size_t(part) * text_bytes));
    const std::uint8_t* from = lines + std::size_t(first) * line_bytes;
    if (line_bytes == 1) {  // the lines of a turned strip
      for (int k = 0; k < part; ++k, to += 4) {
        std::memcpy(to, hex[*from++].data(), 2);
        to[2] = '\r';
        to[3] = '\n';
      }
      out_->advance(std::size_t(part) * text_bytes);
      continue;
    }
    for (int k = 0; k < part; ++k) {
      for (std::size_t i = 0; i < line_bytes; ++i, to += 2) std::memcpy(to, hex[*from++].data(), 2);
      to[0] = '\r';
      to[1] = '\n';
      to += 2;
    }
    out_->advance(std::size_t(part) * text_bytes);
  }
}

int ps_printer::end_line() {
  write("\r\n", 2);
  return 1;
}

int ps_printer::poke(const sprite& source, int x, int y) {
  start_page();
  const int height = source.height(), width = source.width();
  if (std::int64_t(height) * width < pixels_per_image || width <= 0) return image(source, 0, height, x, y);
  // Strips from the top. In landscape every strip but the top one is a whole
  // number of bytes high, so that no strip's padding falls on another strip.
  int strip = std::max(1, pixels_per_image / width);
  int first = std::min(strip, height);
  if (!portrait_) {
    strip = std::max(8, strip / 8 * 8);
    first = height % strip == 0 ? std::min(strip, height) : height % strip;
  }
  for (int top = 0, rows = first; top < height; top += rows, rows = std::min(strip, height - top)) {
    const int bottom = height - top - rows;
    if (!image(source, top, rows, x, y + bottom)) return 0;
  }
  return 1;
}

int ps_printer::image(const sprite& source, int first_row, int rows, int px, int py) {
  int tx = px, ty = py, w = source.width(), h = rows;
  if (!portrait_) {
    tx = py;
    ty = -px - source.width();
    w = 8 * ((rows - 1) / 8 + 1);
    h = source.width();
  }
  print("gsave\r\n%d %d translate\r\n%d %d scale\r\n", tx, ty, w, h);
  print("%d %d 1 [%d 0 0 -%d 0 %d] {<\r\n", w, h, w, h, h);
  int done = raster(source, first_row, rows);
  print(">} image\r\ngrestore\r\n");
  return done;
}
