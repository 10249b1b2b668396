#include "printer/printer.h"

#include <cstdarg>
#include <new>

#include "printer/bit_transpose.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"

printer::printer(const std::string& file, bool portrait) : out_(printer_output::open(file)), portrait_(portrait) {}

printer::~printer() = default;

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
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat_text(format, arguments);
  va_end(arguments);
  write(text.data(), text.size());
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

int laser_printer::poke(const sprite& source, int, int) {
  start_page();
  return raster(source, 0, source.height());
}

int laser_printer::raster(const sprite& source, int first_row, int rows) {
  if (rows <= 0) return 1;
  const int width = source.width();
  if (portrait_) {
    for (int r = first_row; r < first_row + rows; ++r) {
      line_ = source.row(r);
      begin_line(width);
      send_line(width);
      end_line();
    }
    return 1;
  }
  const int bytes = line_bytes(width, rows);
  // Rows from the bottom up; the last byte of each line is padded with 0 bits.
  std::vector<const std::uint8_t*> upward;
  try {
    if (rotation_.size() < std::size_t(bytes) * 8) rotation_.assign(std::size_t(bytes) * 8, 0);
    upward.assign(std::size_t(bytes) * 8, nullptr);
  } catch (const std::bad_alloc&) {
    rotation_.clear();
    return errors.report(5, "Out of memory in poke()");
  }
  for (int m = 0; m < rows; ++m) upward[std::size_t(m)] = source.row(first_row + rows - 1 - m);
  std::uint8_t block[8], turned[8];
  for (int c = 0; c < width / 8; ++c) {
    for (int j = 0; j < bytes; ++j) {
      for (int i = 0; i < 8; ++i) {
        const std::uint8_t* row = upward[std::size_t(8 * j + i)];
        block[i] = row ? row[c] : 0;
      }
      transpose_8x8(block, turned);
      for (int k = 0; k < 8; ++k) rotation_[std::size_t(k) * std::size_t(bytes) + std::size_t(j)] = turned[k];
    }
    for (int k = 0; k < 8; ++k) {
      line_ = rotation_.data() + std::size_t(k) * std::size_t(bytes);
      begin_line(8 * bytes);
      send_line(8 * bytes);
      end_line();
    }
  }
  return 1;
}
