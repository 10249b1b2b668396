#include "printer/epson_printer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/picture_kernels.h"
#include "shared/error_reporter.h"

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

// Turned, the lines of this many byte columns (whole bands, a multiple of the
// vector kernels' 32) are made at a time, so that the picture is read along
// its rows.
int turned_columns_at_once(int lines_per_band) { return lines_per_band == 1 ? 64 : 32 * lines_per_band; }

// A whole band from its three lines of `length` bytes, lying one after
// another from lines: the bytes of dot column j, the top line's first, each
// column copies times.
void interleave_band(const std::uint8_t* lines, std::size_t length, int copies, std::uint8_t* to) {
  const std::uint8_t *first = lines, *second = lines + length, *third = lines + 2 * length;
  auto column = [&](std::size_t j) { return std::uint32_t(first[j] | second[j] << 8 | third[j] << 16); };
  // Each column but the last stored whole words at a time, the bytes past it written again by the next.
  const std::size_t step = 3 * std::size_t(copies);
  for (std::size_t j = 0; j + 1 < length; ++j, to += step) {
    if (copies == 2) {
      const std::uint64_t bytes = column(j) | std::uint64_t(column(j)) << 24;
      std::memcpy(to, &bytes, 8);
    } else {
      const std::uint32_t bytes = column(j);
      std::memcpy(to, &bytes, 4);
    }
  }
  if (length == 0) return;
  for (int k = 0; k < copies; ++k, to += 3)
    to[0] = first[length - 1], to[1] = second[length - 1], to[2] = third[length - 1];
}

}  // namespace

dot_matrix_printer::dot_matrix_printer(const std::string& file, bool portrait, int margin, int line_spacing,
                                       int line_feed, bool low_density, int lines_per_band)
    : printer(file, portrait), low_density_(low_density), lines_per_band_(lines_per_band) {
  margin_ = margin;
  line_spacing_ = line_spacing;
  line_feed_ = line_feed;
}

int dot_matrix_printer::begin_page() {
  page_started_ = true;
  return 1;
}

int dot_matrix_printer::print_rows(const picture_rows& source, int, int) {
  start_page();
  const long n = portrait_ ? source.width() : low_density_ ? source.height() : 2L * source.height();
  if (n > longest_line)
    return errors.report(1,
                         "The picture is too large for a dot-matrix printer: a line of %ld dots is more than the %d "
                         "that a graphics command can take (print it upright with /P, or at low density with /D)\n",
                         n, longest_line);
  // Turned: the lines made at a time, and room for a band made from them.
  const int lines = portrait_
                        ? lines_per_band_
                        : std::clamp(source.width() / 8, 1, turned_columns_at_once(lines_per_band_)) + lines_per_band_;
  try {
    if (line_buffer_.size() < std::size_t(lines) * std::size_t(n)) line_buffer_.assign(std::size_t(lines * n), 0);
  } catch (const std::bad_alloc&) {
    line_buffer_.clear();
    return errors.report(2, "Out of memory in printer::poke()");
  }
  return portrait_ ? print_portrait(source) : print_landscape(source);
}

int dot_matrix_printer::print_portrait(const picture_rows& source) {
  const int width = source.width(), height = source.height();
  const std::vector<std::uint8_t> white_row(std::size_t(width / 8), source.to_ink());
  const platform::picture_kernels& kernels = platform::fastest_picture_kernels();
  for (int top = 0; top < height;) {
    // A whole band at once, when none is in progress and all its lines are here.
    const int lines = lines_held() == 0 && top + 8 * (lines_per_band_ - 1) < height ? lines_per_band_ : 1;
    const std::uint8_t* rows[24];
    for (int i = 0; i < 8 * lines; ++i) rows[i] = top + i < height ? source.row(top + i) : white_row.data();
    kernels.turn_bits(rows, lines, 0, width / 8, line_buffer_.data(), std::size_t(lines), source.to_ink());
    if (!send(line_buffer_.data(), width, lines)) return 0;
    top += 8 * lines;
  }
  return 1;
}

int dot_matrix_printer::print_landscape(const picture_rows& source) {
  const int height = source.height(), byte_columns = source.width() / 8, copies = low_density_ ? 1 : 2;
  const std::size_t n = std::size_t(copies * height);
  std::vector<const std::uint8_t*> upward(static_cast<std::size_t>(height));
  for (int m = 0; m < height; ++m) upward[std::size_t(m)] = source.row(height - 1 - m);
  const platform::picture_kernels& kernels = platform::fastest_picture_kernels();
  const int at_once = int(line_buffer_.size() / std::max<std::size_t>(n, 1)) - lines_per_band_;
  for (int first = 0; first < byte_columns;) {
    const int columns = std::min(at_once, byte_columns - first);
    if (lines_per_band_ == 1) {
      kernels.gather_bytes(upward.data(), height, first, columns, line_buffer_.data(), n, copies, source.to_ink());
      for (int k = 0; k < columns; ++k)
        if (!send(line_buffer_.data() + std::size_t(k) * n, int(n), 1)) return 0;
      first += columns;
    } else if (lines_held() == 0 && columns >= lines_per_band_) {
      // Whole bands: their lines (each byte once), then each band from its three.
      const int bands = columns / lines_per_band_;
      std::uint8_t* band = line_buffer_.data() + std::size_t(at_once) * n;
      kernels.gather_bytes(upward.data(), height, first, 3 * bands, line_buffer_.data(), std::size_t(height), 1,
                           source.to_ink());
      for (int k = 0; k < bands; ++k) {
        interleave_band(line_buffer_.data() + std::size_t(3 * k * height), std::size_t(height), copies, band);
        if (!send(band, int(n), lines_per_band_)) return 0;
      }
      first += 3 * bands;
    } else {
      // A line at a time until a band is complete.
      kernels.gather_bytes(upward.data(), height, first, 1, line_buffer_.data(), n, copies, source.to_ink());
      if (!send(line_buffer_.data(), int(n), 1)) return 0;
      ++first;
    }
  }
  return 1;
}

int dot_matrix_printer::send(std::uint8_t* bytes, int n, int lines) {
  replace_1a_with_0a(bytes, std::size_t(n) * std::size_t(lines));
  if (lines > 1) {
    send_band(bytes, n);
    return errors.code() == 0;
  }
  line_ = bytes;
  begin_line(n);
  if (!send_line(n)) return 0;
  end_line();
  return errors.code() == 0;
}

void dot_matrix_printer::send_band(const std::uint8_t* columns, int n) {
  line_ = const_cast<std::uint8_t*>(columns);
  begin_line(n);
  send_line(n);
  end_line();
}

epson_printer::epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                             bool low_density, bool ibm)
    : epson_printer(file, portrait, margin, line_spacing, line_feed, low_density, ibm, 1) {}

epson_printer::epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                             bool low_density, bool ibm, int lines_per_band)
    : dot_matrix_printer(file, portrait, margin, line_spacing, line_feed, low_density, lines_per_band), ibm_(ibm) {}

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
    : epson_printer(file, portrait, margin, line_spacing, line_feed, low_density, ibm, 3) {}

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
  std::vector<std::uint8_t> columns(3 * n);
  for (int k = 0; k < 3; ++k) {
    std::vector<std::uint8_t>& line = band_[std::size_t(k)];
    if (k >= lines_in_band_) line.clear();
    line.resize(n, 0);
    for (std::size_t j = 0; j < n; ++j) columns[3 * j + std::size_t(k)] = line[j];
  }
  lines_in_band_ = 0;
  send_band(columns.data(), int(n));
}

void hires_epson_printer::send_band(const std::uint8_t* columns, int n) {
  graphics_command(low_density_ ? 0x27 : 0x28, n);
  write(columns, 3 * std::size_t(n));
  line_end();
}

int hires_epson_printer::end_page() {
  print_band();
  page_ended_ = true;
  return 1;
}

void hires_epson_printer::finish() { print_band(); }
