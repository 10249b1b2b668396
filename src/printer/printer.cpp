/*
 * Carries a picture from a poke to the output stream. poke hands the sprite's rows to print_rows;
 * on a laser printer this starts the page if need be and goes on to raster, which sends upright
 * rows from where they lie and leaves turned ones to raster_turned. Lines then pass through
 * send_lines, or through send_raw_lines when the printer has one fixed command to put before them.
 * raster sets line_to_ink_ before the first line goes out, since the line methods depend on it.
 * close comes last.
 */
#include "printer/printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

#include "printer/picture_kernels.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"

namespace {
// About this much of the turned picture is made at a time.
constexpr std::size_t rotation_block_bytes = 1 << 21;
}  // namespace

printer::printer(const std::string& file, bool portrait) : out_(printer_output::open(file)), portrait_(portrait) {}

printer::~printer() = default;

int printer::poke(const sprite& source, int x, int y) { return print_rows(picture_rows(source), x, y); }

int printer::peek(sprite&, int, int, int, int) { return errors.report(1, "Can't peek printer"); }

int printer::end_page() {
  page_ended_ = true;
  return 1;
}

int printer::form_feed() {
  if (!page_ended_) end_page();
  put(0x0C);
  return 1;
}

int printer::begin_line(int) { return 1; }
int printer::send_line(int) { return 1; }
int printer::end_line() { return 1; }

// finish runs before the output is closed, as what it writes belongs to the stream. A second call,
// or one on an output that did not open, gives 0 without a report.
int printer::close() {
  if (closed_ || !out_) return 0;
  finish();
  closed_ = true;
  return out_->close();
}

void printer::start_page() {
  if (!page_started_) begin_page();
}

void printer::write(const void* bytes, std::size_t count) {
  if (out_) out_->write(bytes, count);
}

void printer::put(std::uint8_t byte) {
  if (out_) out_->put(byte);
}

void printer::print(const char* format, ...) {
  if (!out_) return;
  va_list arguments;
  va_start(arguments, format);
  out_->vprint(format, arguments);
  va_end(arguments);
}

void printer::flush() {
  if (out_) out_->flush();
}

int laser_printer::begin_page() {
  page_started_ = true;
  return 1;
}

int laser_printer::end_page() { return printer::end_page(); }

int laser_printer::form_feed() { return printer::form_feed(); }

int laser_printer::print_rows(const picture_rows& source, int, int) {
  start_page();
  return raster(source, 0, source.height());
}

void laser_printer::send_lines(const std::uint8_t* lines, int count, int bytes) {
  for (int k = 0; k < count; ++k) {
    line_ = lines + std::size_t(k) * std::size_t(bytes);
    begin_line(8 * bytes);
    send_line(8 * bytes);
    end_line();
  }
}

int laser_printer::raster(const picture_rows& source, int first_row, int rows) {
  if (rows <= 0) return 1;
  line_to_ink_ = source.to_ink();
  if (!portrait_) return raster_turned(source, first_row, rows);
  for (int r = first_row; r < first_row + rows; ++r) send_lines(source.row(r), 1, source.width() / 8);
  return 1;
}

int laser_printer::raster_turned(const picture_rows& source, int first_row, int rows) {
  // The lines of a block of byte columns are made together, the picture read
  // along its rows, the rows below it white.
  const int bytes = line_bytes(source.width(), rows);
  const int byte_columns = source.width() / 8;
  // One byte column makes 8 lines. With 2400 rows a line has 300 bytes, so 2097152 / 2400 gives
  // 873 columns, which the next step cuts to 832. The inner max keeps the clamp's bounds in order
  // when the picture is under 8 pixels wide.
  int block = std::clamp(int(rotation_block_bytes / (8 * std::size_t(bytes))), 1, std::max(byte_columns, 1));
  if (block > 64) block = block / 64 * 64;
  std::vector<const std::uint8_t*> upward;  // rows from the bottom up, then white ones
  std::vector<std::uint8_t> white_row;
  const std::string* start = out_ ? raw_line_start(bytes) : nullptr;
  try {
    if (!start && rotation_.size() < std::size_t(block) * 8 * std::size_t(bytes))
      rotation_.assign(std::size_t(block) * 8 * std::size_t(bytes), 0);
    // White in the source's sense is the byte that the xor with to_ink() turns into 0.
    white_row.assign(std::size_t(byte_columns), source.to_ink());
    // 10 rows make lines of 2 bytes and so 16 pointers, of which the last 6 stay on the white row.
    upward.assign(std::size_t(bytes) * 8, white_row.data());
  } catch (const std::bad_alloc&) {
    rotation_.clear();
    return errors.report(5, "Out of memory in poke()");
  }
  for (int m = 0; m < rows; ++m) upward[std::size_t(m)] = source.row(first_row + rows - 1 - m);
  const picture_kernels& kernels = fastest_picture_kernels();
  for (int first = 0; first < byte_columns; first += block) {
    const int columns = std::min(block, byte_columns - first);
    if (start) {
      if (!send_raw_lines(upward.data(), bytes, first, columns, *start, source.to_ink())) return 0;
      continue;
    }
    // Flip 0 keeps the source's sense, because the line methods apply line_to_ink_ themselves;
    // send_raw_lines goes past them and flips while turning.
    kernels.turn_bits(upward.data(), bytes, first, columns, rotation_.data(), std::size_t(bytes), 0);
    send_lines(rotation_.data(), 8 * columns, bytes);
  }
  return 1;
}

int laser_printer::send_raw_lines(const std::uint8_t* const* upward, int bytes, int first, int columns,
                                  const std::string& start, std::uint8_t to_ink) {
  const std::size_t stride = start.size() + std::size_t(bytes), lines = 8 * std::size_t(columns);
  std::uint8_t* to = nullptr;
  try {
    to = out_->space(lines * stride);
  } catch (const std::bad_alloc&) {
    return errors.report(4, "Out of memory in poke()");
  }
  // turn_bits writes just the line bytes, so the commands can be laid down first. A 5-byte command
  // before 300-byte lines gives a stride of 305.
  for (std::size_t k = 0; k < lines; ++k) std::memcpy(to + k * stride, start.data(), start.size());
  fastest_picture_kernels().turn_bits(upward, bytes, first, columns, to + start.size(), stride, to_ink);
  out_->advance(lines * stride);
  flush();
  return 1;
}
