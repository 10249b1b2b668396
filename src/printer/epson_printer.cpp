#include "printer/epson_printer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/bit_transpose.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"

namespace {
constexpr std::uint8_t escape = 0x1B;

// Eight bytes at a time: the bytes equal to 1A get their bit 10 cleared.
void replace_1a_with_0a(std::uint8_t* bytes, std::size_t count) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, all_1a = 0x1A1A1A1A1A1A1A1AULL;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    const std::uint64_t v = word ^ all_1a;
    const std::uint64_t zero_bytes = ~(((v & low7) + low7) | v | low7);  // 80 in each byte of v that is 0
    if (zero_bytes == 0) continue;
    word ^= zero_bytes >> 3;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < count; ++i) bytes[i] = bytes[i] == 0x1A ? 0x0A : bytes[i];
}
constexpr int mode_120_dpi_portrait = -1;  // ESC L: double density
}  // namespace

dot_matrix_printer::dot_matrix_printer(const std::string& file, bool portrait, int margin, int line_spacing,
                                       int line_feed, bool low_density)
    : printer(file, portrait), low_density_(low_density) {
  margin_ = margin;
  line_spacing_ = line_spacing;
  line_feed_ = line_feed;
}

int dot_matrix_printer::begin_page() {
  page_started_ = true;
  return 1;
}

int dot_matrix_printer::poke(const sprite& source, int, int) {
  start_page();
  const long n = portrait_ ? source.width() : low_density_ ? source.height() : 2L * source.height();
  if (n > longest_line)
    return errors.report(1,
                         "The picture is too large for a dot-matrix printer: a line of %ld dots is more than the %d "
                         "that a graphics command can take (print it upright with /P, or at low density with /D)\n",
                         n, longest_line);
  try {
    if (portrait_ && line_buffer_.size() < std::size_t(n)) line_buffer_.assign(std::size_t(n), 0);
  } catch (const std::bad_alloc&) {
    line_buffer_.clear();
    return errors.report(2, "Out of memory in printer::poke()");
  }
  return portrait_ ? print_portrait(source) : print_landscape(source);
}

int dot_matrix_printer::print_portrait(const sprite& source) {
  const int width = source.width(), height = source.height();
  const std::vector<std::uint8_t> blank_row(std::size_t(width / 8), 0);
  for (int top = 0; top < height; top += 8) {
    const std::uint8_t* rows[8];
    for (int i = 0; i < 8; ++i) rows[i] = top + i < height ? source.row(top + i) : blank_row.data();
    std::uint8_t* line = line_buffer_.data();
    for (int c = 0; c < width / 8; ++c, line += 8) {
      platform::store_big_endian(line, platform::transpose_8x8(platform::gather_8x8(rows, c)));
    }
    if (!send(line_buffer_.data(), width)) return 0;
  }
  return 1;
}

int dot_matrix_printer::print_landscape(const sprite& source) {
  const int height = source.height(), byte_columns = source.width() / 8;
  const std::size_t n = std::size_t(low_density_ ? height : 2 * height);
  // The lines of 64 byte columns are made together, so that the picture
  // is read along its rows.
  constexpr int block = 64;
  std::vector<std::uint8_t> lines;
  try {
    lines.assign(block * n, 0);
  } catch (const std::bad_alloc&) {
    return errors.report(2, "Out of memory in printer::poke()");
  }
  std::vector<const std::uint8_t*> upward(static_cast<std::size_t>(height));
  for (int m = 0; m < height; ++m) upward[std::size_t(m)] = source.row(height - 1 - m);
  const bool twice = !low_density_;
  constexpr int rows_at_once = 256;
  for (int first = 0; first < byte_columns; first += block) {
    const int columns = std::min(block, byte_columns - first);
    for (int top = 0; top < height; top += rows_at_once) {
      const int last = std::min(top + rows_at_once, height);
      for (int c = 0; c < columns; ++c) {
        std::uint8_t* to = lines.data() + std::size_t(c) * n;
        const int at = first + c;
        if (twice) {
          for (int m = top; m < last; ++m) to[2 * m] = to[2 * m + 1] = upward[std::size_t(m)][at];
        } else {
          for (int m = top; m < last; ++m) to[m] = upward[std::size_t(m)][at];
        }
      }
    }
    for (int c = 0; c < columns; ++c)
      if (!send(lines.data() + std::size_t(c) * n, int(n))) return 0;
  }
  return 1;
}

// Byte 1A is sent as 0A.
int dot_matrix_printer::send(std::uint8_t* line, int n) {
  replace_1a_with_0a(line, std::size_t(n));
  line_ = line;
  begin_line(n);
  if (!send_line(n)) return 0;
  end_line();
  return errors.code() == 0;
}

epson_printer::epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                             bool low_density, bool ibm)
    : dot_matrix_printer(file, portrait, margin, line_spacing, line_feed, low_density), ibm_(ibm) {}

epson_printer::~epson_printer() = default;

int epson_printer::begin_page() {
  const std::uint8_t spacing[] = {escape, 0x41, std::uint8_t(line_spacing_)};
  write(spacing, sizeof spacing);
  if (ibm_) write("\x1b\x32", 2);
  write("\x1b\x4f", 2);
  page_started_ = true;
  return 1;
}

void epson_printer::graphics_command(int mode, int n) {
  if (margin_ > 0 && out_) {
    std::memset(out_->space(std::size_t(margin_)), ' ', std::size_t(margin_));
    out_->advance(std::size_t(margin_));
  }
  const std::uint8_t low = std::uint8_t(n % 256), high = std::uint8_t(n / 256);
  if (mode == mode_120_dpi_portrait) {
    const std::uint8_t command[] = {escape, 0x4C, low, high};
    write(command, sizeof command);
  } else {
    const std::uint8_t command[] = {escape, 0x2A, std::uint8_t(mode), low, high};
    write(command, sizeof command);
  }
}

void epson_printer::line_end() {
  put(0x0D);
  if (line_feed_ != 0) put(0x0A);
}

int epson_printer::begin_line(int n) {
  graphics_command(portrait_ ? mode_120_dpi_portrait : low_density_ ? 0 : 1, n);
  return 1;
}

int epson_printer::send_line(int n) {
  flush();
  write(line_, std::size_t(n));
  flush();
  return 1;
}

int epson_printer::end_line() {
  line_end();
  return 1;
}

hires_epson_printer::hires_epson_printer(const std::string& file, bool portrait, int margin, int line_spacing,
                                         int line_feed, bool low_density, bool ibm)
    : epson_printer(file, portrait, margin, line_spacing, line_feed, low_density, ibm) {}

hires_epson_printer::~hires_epson_printer() = default;

int hires_epson_printer::begin_line(int) { return 1; }

int hires_epson_printer::end_line() { return 1; }

int hires_epson_printer::send_line(int n) {
  std::vector<std::uint8_t>& line = band_[std::size_t(lines_in_band_)];
  try {
    line.assign(line_, line_ + n);
  } catch (const std::bad_alloc&) {
    for (auto& buffer : band_) std::vector<std::uint8_t>().swap(buffer);
    lines_in_band_ = 0;
    return errors.report(3, "Out of memory in output_line()");
  }
  if (++lines_in_band_ == 3) print_band();
  return 1;
}

void hires_epson_printer::print_band() {
  if (lines_in_band_ == 0) return;
  std::size_t n = 0;
  for (int k = 0; k < lines_in_band_; ++k) n = std::max(n, band_[std::size_t(k)].size());
  for (int k = 0; k < 3; ++k) {
    std::vector<std::uint8_t>& line = band_[std::size_t(k)];
    if (k >= lines_in_band_) line.clear();
    line.resize(n, 0);
  }
  graphics_command(low_density_ ? 0x27 : 0x28, int(n));
  if (out_) {
    std::uint8_t* to = out_->space(3 * n);
    const std::uint8_t *l0 = band_[0].data(), *l1 = band_[1].data(), *l2 = band_[2].data();
    for (std::size_t j = 0; j < n; ++j, to += 3) {
      to[0] = l0[j];
      to[1] = l1[j];
      to[2] = l2[j];
    }
    out_->advance(3 * n);
  }
  line_end();
  lines_in_band_ = 0;
}

int hires_epson_printer::end_page() {
  print_band();
  page_ended_ = true;
  return 1;
}

void hires_epson_printer::finish() { print_band(); }
