/*
 * Writes pictures for a LaserJet as PCL raster graphics. begin_page sets up the page and its
 * resolution, print_rows places the cursor, starts raster mode and passes the rows to raster, and
 * end_page leaves that mode. Each line is a command with its byte count, followed by the bytes,
 * inverted if needed.
 */
#include "printer/hp_printer.h"

#include "shared/error_reporter.h"
#include "shared/invert.h"
#include "shared/text_scan.h"

namespace {
constexpr std::uint8_t escape = 0x1B;
constexpr float page_height_decipoints = 7920.0f;  // 11 inches
}  // namespace

hp_printer::hp_printer(const std::string& file, bool portrait, float x_offset, float y_offset, bool high_resolution,
                       bool low_density)
    : laser_printer(file, portrait),
      x_offset_(x_offset),
      y_offset_(y_offset == -99.0f ? (portrait ? 72.0f : 720.0f) : y_offset),
      high_resolution_(high_resolution),
      low_density_(low_density) {}

hp_printer::~hp_printer() = default;

int hp_printer::begin_page() {
  print("\x1b&l0l6D\x1b*r0F");
  print("\x1b&l0o0E");
  print("\x1b*v0n10\x1b*c100G");
  print("\x1b*v2T");
  print("\x1b*t%dR", dots_per_inch());
  page_started_ = true;
  return 1;
}

int hp_printer::end_page() {
  put(escape);
  print("*rB");
  page_ended_ = true;
  return 1;
}

void hp_printer::finish() {
  if (!page_ended_) end_page();
}

// Offsets are in points, and the cursor counts decipoints down from the top while y counts up.
// Upright at 150 dpi, with y 0, height 300 and y offset 72, top_line is 299 and the vertical
// position 7920 - 720 - 299 * 4.8 = 5764.8.
int hp_printer::print_rows(const picture_rows& source, int x, int y) {
  start_page();
  const int line_start = portrait_ ? x : y;
  const int top_line = portrait_ ? y + source.height() - 1 : -x;
  const float dpi = float(dots_per_inch());
  print("\x1b&a%fH", double(float(line_start) * 720.0f / dpi + 10.0f * x_offset_));
  print("\x1b&a%fV", double(page_height_decipoints - 10.0f * y_offset_ - float(top_line) * 720.0f / dpi));
  // Raster mode starts at the cursor, so both moves must come first.
  print("\x1b*b0M\x1b*r1A");
  flush();
  return raster(source, 0, source.height());
}

int hp_printer::begin_line(int n) {
  const std::string* command = raw_line_start(n / 8);
  write(command->data(), command->size());
  return 1;
}

// Formats the command only when the length changes; the initial -1 matches no length.
const std::string* hp_printer::raw_line_start(int bytes) {
  if (8 * bytes != line_command_length_) {
    line_command_ = format_text("\x1b*b%dW", bytes);
    line_command_length_ = 8 * bytes;
  }
  return &line_command_;
}

int hp_printer::send_line(int n) {
  const std::size_t bytes = std::size_t(n / 8);
  if (line_to_ink_ == 0) {
    write(line_, bytes);
  } else if (out_) {
    invert_bytes(out_->space(bytes), line_, bytes);
    out_->advance(bytes);
  }
  flush();
  return 1;
}
