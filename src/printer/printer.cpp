#include "printer/printer.h"

#include <algorithm>
#include <cstdarg>
#include <new>

#include "platform/bit_transpose.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"

namespace {
// About this much of the turned picture is made at a time.
constexpr std::size_t rotation_block_bytes = 1 << 15;
}  // namespace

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

int laser_printer::poke(const sprite& source, int, int) {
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

int laser_printer::raster(const sprite& source, int first_row, int rows) {
  if (rows <= 0) return 1;
  const int width = source.width();
  if (portrait_) {
    for (int r = first_row; r < first_row + rows; ++r) send_lines(source.row(r), 1, width / 8);
    return 1;
  }
  // Turned: the lines of a block of byte columns are made together, eight
  // rows at a time, so that the picture is read along its rows.
  const int bytes = line_bytes(width, rows);
  const int byte_columns = width / 8;
  const int block = std::clamp(int(rotation_block_bytes / (8 * std::size_t(bytes))), 1, std::max(byte_columns, 1));
  std::vector<const std::uint8_t*> upward;  // rows from the bottom up, then blank ones
  std::vector<std::uint8_t> blank_row;
  try {
    if (rotation_.size() < std::size_t(block) * 8 * std::size_t(bytes))
      rotation_.assign(std::size_t(block) * 8 * std::size_t(bytes), 0);
    blank_row.assign(std::size_t(byte_columns), 0);
    upward.assign(std::size_t(bytes) * 8, blank_row.data());
  } catch (const std::bad_alloc&) {
    rotation_.clear();
    return errors.report(5, "Out of memory in poke()");
  }
  for (int m = 0; m < rows; ++m) upward[std::size_t(m)] = source.row(first_row + rows - 1 - m);
  for (int first = 0; first < byte_columns; first += block) {
    const int columns = std::min(block, byte_columns - first);
    const std::size_t stride = std::size_t(bytes);
    for (int j = 0; j < bytes; ++j) {
      const std::uint8_t* group[8];
      for (int i = 0; i < 8; ++i) group[i] = upward[std::size_t(8 * j + i)] + first;
      std::uint8_t* to = rotation_.data() + std::size_t(j);
      for (int c = 0; c < columns; ++c, to += 8 * stride) {
        const std::uint64_t turned = platform::transpose_8x8(platform::gather_8x8(group, c));
        if (stride == 1) {
          platform::store_big_endian(to, turned);
        } else {
          to[0] = std::uint8_t(turned >> 56), to[stride] = std::uint8_t(turned >> 48);
          to[2 * stride] = std::uint8_t(turned >> 40), to[3 * stride] = std::uint8_t(turned >> 32);
          to[4 * stride] = std::uint8_t(turned >> 24), to[5 * stride] = std::uint8_t(turned >> 16);
          to[6 * stride] = std::uint8_t(turned >> 8), to[7 * stride] = std::uint8_t(turned);
        }
      }
    }
    send_lines(rotation_.data(), 8 * columns, bytes);
  }
  return 1;
}
