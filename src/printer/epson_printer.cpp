/*
 * Turns pictures into the bytes that dot-matrix printers take: lines of dot columns, framed by a
 * graphics command and a line end. print_rows checks the line length and sizes the line buffer,
 * then goes one of two ways, upright or turned. Both build whole bands straight in the output's
 * room where they can: band_space frames the room, a kernel fills it and send_bands sends it. On
 * the 24-pin printer the lines that make no whole band go one by one through send_line_alone and
 * are held until there are three or the page ends, so a band can span two calls of print_rows.
 */
#include "printer/epson_printer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "printer/picture_kernels.h"
#include "shared/error_reporter.h"

namespace {
constexpr std::uint8_t escape = 0x1B;

constexpr int mode_120_dpi_portrait = -1;  // ESC L: double density

// Turned, the bands of up to 64 byte columns (whole, at least one) whose
// lines come to about this many bytes each are made at a time: the picture is
// read along its rows, and the bands are still near when they are written out.
constexpr std::size_t turned_line_bytes_at_once = std::size_t(1) << 20;

// The quotient counts bands, not columns. Lines of 20000 bytes give 1048576 / 20000 = 52: the
// 9-pin printer then takes 52 columns at once, while the 24-pin printer is held to 64 / 3 = 21
// bands, which is 63 columns.
int turned_columns_at_once(std::size_t line_bytes, int lines_per_band) {
  const std::size_t bands = std::clamp<std::size_t>(turned_line_bytes_at_once / std::max<std::size_t>(line_bytes, 1), 1,
                                                    std::size_t(64 / lines_per_band));
  return int(bands) * lines_per_band;
}

// A whole band from its three lines of `length` bytes, lying one after
// another from lines: the bytes of dot column j, the top line's first, each
// column copies times.
void interleave_band(const std::uint8_t* lines, std::size_t length, int copies, std::uint8_t* to) {
  const std::uint8_t *first = lines, *second = lines + length, *third = lines + 2 * length;
  auto column = [&](std::size_t j) { return std::uint32_t(first[j] | second[j] << 8 | third[j] << 16); };
  // Each column but the last stored whole words at a time, the bytes past it written again by the next.
  const std::size_t step = 3 * std::size_t(copies);
  // With two copies a column takes 6 bytes but 8 are stored; with one it takes 3 and 4 are stored.
  // The last column is kept out of this loop because its surplus bytes would land on the line end
  // that band_space has already put after the band.
  for (std::size_t j = 0; j + 1 < length; ++j, to += step) {
    if (copies == 2) {
      const std::uint64_t bytes = column(j) | std::uint64_t(column(j)) << 24;
      std::memcpy(to, &bytes, 8);
    } else {
      const std::uint32_t bytes = column(j);
      std::memcpy(to, &bytes, 4);
    }
  }
  // Without a last column, length - 1 would wrap round.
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
  if (!out_) return 1;
  // Dots across one printed line. Turned, the picture's rows become dot columns, two for each row
  // unless at low density, so a height of 1000 gives 2000 dots. The limit of 65535 is the most
  // that the command's two count bytes can hold (255 + 255 * 256).
  const long n = portrait_ ? source.width() : low_density_ ? source.height() : 2L * source.height();
  if (n > longest_line)
    return errors.report(1,
                         "The picture is too large for a dot-matrix printer: a line of %ld dots is more than the %d "
                         "that a graphics command can take (print it upright with /P, or at low density with /D)\n",
                         n, longest_line);
  // Upright, the lines of a band before they are interleaved; turned, a line
  // alone (on the 24-pin printer, until a band in progress is complete).
  const std::size_t lines = portrait_             ? std::size_t(lines_per_band_) * std::size_t(n)
                            : lines_per_band_ > 1 ? std::size_t(n)
                                                  : 0;
  try {
    // The buffer only grows and is kept for later calls. The turned 9-pin case asks for 0 bytes,
    // as its lines are gathered straight into the output.
    if (line_buffer_.size() < lines) line_buffer_.assign(lines, 0);
  } catch (const std::bad_alloc&) {
    line_buffer_.clear();
    return errors.report(2, "Out of memory in printer::poke()");
  }
  return portrait_ ? print_portrait(source) : print_landscape(source);
}

int dot_matrix_printer::print_portrait(const picture_rows& source) {
  const int width = source.width(), height = source.height();
  // Stands in for the rows below the picture's last one. Its bytes equal the flip that turn_bits
  // applies, and a value xor-ed with itself is 0, so these rows print no dots.
  const std::vector<std::uint8_t> white_row(std::size_t(width / 8), source.to_ink());
  const picture_kernels& kernels = fastest_picture_kernels();
  // The line of 8 rows from top, into to.
  auto turn_line = [&](int top, std::uint8_t* to) {
    const std::uint8_t* rows[8];
    for (int i = 0; i < 8; ++i) rows[i] = top + i < height ? source.row(top + i) : white_row.data();
    kernels.turn_bits(rows, 1, 0, width / 8, to, 1, source.to_ink());
  };
  for (int top = 0; top < height;) {
    // A whole band at once, when none is in progress and all its lines are here.
    if (lines_held() != 0 || top + 8 * (lines_per_band_ - 1) >= height) {
      // On the 24-pin printer a height of 40 makes a whole band at top 0, since 16 < 40. At top
      // 24, 24 + 16 reaches 40, so that line goes alone, and so does the one at 32 because a line
      // is then held. The 9-pin printer does not come here: it holds no lines, and top is below
      // height inside the loop.
      turn_line(top, line_buffer_.data());
      if (!send_line_alone(line_buffer_.data(), width)) return 0;
      top += 8;
      continue;
    }
    std::uint8_t* band = band_space(1, width);
    if (!band) return 0;
    if (lines_per_band_ == 1) {
      turn_line(top, band);
    } else {
      for (int k = 0; k < lines_per_band_; ++k) turn_line(top + 8 * k, line_buffer_.data() + std::size_t(k * width));
      interleave_band(line_buffer_.data(), std::size_t(width), 1, band);
    }
    send_bands(band, 1, width);
    top += 8 * lines_per_band_;
  }
  return 1;
}

int dot_matrix_printer::print_landscape(const picture_rows& source) {
  const int height = source.height(), byte_columns = source.width() / 8, copies = low_density_ ? 1 : 2;
  const int n = copies * height;
  // The rows from the bottom up: in a clockwise turn the bottom row becomes the leftmost dot
  // column. The bits need no turning, because a byte of a row already holds 8 dots that end up one
  // above another, its leftmost pixel on top.
  std::vector<const std::uint8_t*> upward(static_cast<std::size_t>(height));
  for (int m = 0; m < height; ++m) upward[std::size_t(m)] = source.row(height - 1 - m);
  const picture_kernels& kernels = fastest_picture_kernels();
  for (int first = 0; first < byte_columns;) {
    // With 80 byte columns and n = 2000 on the 24-pin printer, and no line held, 63 columns go
    // first as 21 bands. Of the 17 left, 5 bands take 15, and the last 2 go one at a time and stay
    // held.
    const int columns = std::min(turned_columns_at_once(std::size_t(n), lines_per_band_), byte_columns - first);
    if (lines_per_band_ == 1) {
      std::uint8_t* lines = band_space(columns, n);
      if (!lines) return 0;
      kernels.gather_bytes(upward.data(), height, first, columns, lines, stride(n), copies, source.to_ink());
      send_bands(lines, columns, n);
      first += columns;
    } else if (lines_held() == 0 && columns >= lines_per_band_) {
      const int bands = columns / lines_per_band_;
      std::uint8_t* to = band_space(bands, n);
      if (!to) return 0;
      kernels.gather_triples(upward.data(), height, first, bands, to, stride(n), copies, source.to_ink());
      send_bands(to, bands, n);
      first += lines_per_band_ * bands;
    } else {
      // A line at a time until the band in progress is complete.
      kernels.gather_bytes(upward.data(), height, first, 1, line_buffer_.data(), std::size_t(n), copies,
                           source.to_ink());
      if (!send_line_alone(line_buffer_.data(), n)) return 0;
      ++first;
    }
  }
  return 1;
}

// For the 24-pin printer with a margin of 6, a line feed and n = 1000, the start is 6 + 5 = 11
// bytes, the dots 3000 and the end 2, so bands lie 3013 bytes apart and the result points 11 bytes
// into the room. The caller may write only the dot bytes, as the framing around them is already in
// place.
std::uint8_t* dot_matrix_printer::band_space(int count, int n) {
  const std::string start = band_start(n), end = band_end();
  // stride reads this, so it has to be set before the calls below, and callers can use stride(n)
  // only after band_space for the same n.
  framing_size_ = start.size() + end.size();
  const std::size_t bytes = std::size_t(lines_per_band_) * std::size_t(n);
  std::uint8_t* room = nullptr;
  try {
    room = out_->space(std::size_t(count) * stride(n));
  } catch (const std::bad_alloc&) {
    errors.report(2, "Out of memory in printer::poke()");
    return nullptr;
  }
  for (int k = 0; k < count; ++k) {
    std::uint8_t* band = room + std::size_t(k) * stride(n);
    std::memcpy(band, start.data(), start.size());
    std::memcpy(band + start.size() + bytes, end.data(), end.size());
  }
  return room + start.size();
}

// Takes the pointer that band_space returned, with the same count and n, so that advance covers
// exactly the room that was framed. Only dot bytes are searched: a 1A in the framing must stay, as
// when n is 26 and the command's low count byte is 1A. In the dots, the change costs one dot of
// the column.
void dot_matrix_printer::send_bands(std::uint8_t* bands, int count, int n) {
  const std::size_t bytes = std::size_t(lines_per_band_) * std::size_t(n);
  const picture_kernels& kernels = fastest_picture_kernels();
  for (int k = 0; k < count; ++k) kernels.replace_bytes(bands + std::size_t(k) * stride(n), bytes, 0x1A, 0x0A);
  out_->advance(std::size_t(count) * stride(n));
  flush();
}

// Sends the bytes as they are: lines that came through send_line_alone had their 1A bytes replaced
// before they were held.
void dot_matrix_printer::send_band(const std::uint8_t* columns, int n) {
  const std::string start = band_start(n), end = band_end();
  write(start.data(), start.size());
  write(columns, std::size_t(lines_per_band_) * std::size_t(n));
  write(end.data(), end.size());
}

int dot_matrix_printer::send_line_alone(std::uint8_t* bytes, int n) {
  fastest_picture_kernels().replace_bytes(bytes, std::size_t(n), 0x1A, 0x0A);
  // send_line is given only a length and finds the bytes through line_, so this comes first.
  line_ = bytes;
  begin_line(n);
  if (!send_line(n)) return 0;
  end_line();
  // Gives 0 once the reporter holds a code, and the caller then breaks off the picture.
  return errors.code() == 0;
}

epson_printer::epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                             bool low_density, bool ibm)
    : epson_printer(file, portrait, margin, line_spacing, line_feed, low_density, ibm, 1) {}

epson_printer::epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                             bool low_density, bool ibm, int lines_per_band)
    : dot_matrix_printer(file, portrait, margin, line_spacing, line_feed, low_density, lines_per_band), ibm_(ibm) {}

epson_printer::~epson_printer() = default;

int epson_printer::begin_page() {
  // ESC A sets the line spacing. With 8, a 9-pin printer moves 8/72 inch, the height of its 8
  // dots, so that lines meet without a gap.
  const std::uint8_t spacing[] = {escape, 0x41, std::uint8_t(line_spacing_)};
  write(spacing, sizeof spacing);
  // Must follow ESC A: IBM-compatible printers only store that spacing until ESC 2 puts it into
  // effect.
  if (ibm_) write("\x1b\x32", 2);
  write("\x1b\x4f", 2);
  page_started_ = true;
  return 1;
}

// The count is in dot columns, low byte first: 1000 goes out as 232 and 3, since 3 * 256 + 232 =
// 1000. A 24-pin band of that count carries 3000 bytes. A negative margin counts as none.
std::string epson_printer::graphics_command(int mode, int n) const {
  std::string command(std::size_t(std::max(margin_, 0)), ' ');
  const char low = char(n % 256), high = char(n / 256);
  if (mode == mode_120_dpi_portrait)
    command += {char(escape), 0x4C, low, high};
  else
    command += {char(escape), 0x2A, char(mode), low, high};
  return command;
}

// Turned, mode 1 has twice the dots per inch of mode 0, which matches the two copies of each
// column that print_landscape makes, so the picture keeps its width at either density.
std::string epson_printer::band_start(int n) const {
  return graphics_command(portrait_ ? mode_120_dpi_portrait : low_density_ ? 0 : 1, n);
}

// Without the line feed, the paper moves on only if the printer itself feeds at a carriage return.
std::string epson_printer::band_end() const { return line_feed_ != 0 ? "\r\n" : "\r"; }

int epson_printer::begin_line(int n) {
  const std::string start = epson_printer::band_start(n);
  write(start.data(), start.size());
  return 1;
}

int epson_printer::send_line(int n) {
  flush();
  write(line_, std::size_t(n));
  flush();
  return 1;
}

int epson_printer::end_line() {
  const std::string end = band_end();
  write(end.data(), end.size());
  return 1;
}

hires_epson_printer::hires_epson_printer(const std::string& file, bool portrait, int margin, int line_spacing,
                                         int line_feed, bool low_density, bool ibm)
    : epson_printer(file, portrait, margin, line_spacing, line_feed, low_density, ibm, 3) {}

hires_epson_printer::~hires_epson_printer() = default;

// Upright and turned pictures use the same two modes here; only the density chooses.
std::string hires_epson_printer::band_start(int n) const { return graphics_command(low_density_ ? 0x27 : 0x28, n); }

// The command belongs to the whole band and goes out in send_band, so a single line has no framing
// of its own.
int hires_epson_printer::begin_line(int) { return 1; }

int hires_epson_printer::end_line() { return 1; }

int hires_epson_printer::send_line(int n) {
  std::vector<std::uint8_t>& line = band_[std::size_t(lines_in_band_)];
  try {
    // A copy is needed, because the caller's buffer is filled again with the next line before the
    // band is printed.
    line.assign(line_, line_ + n);
  } catch (const std::bad_alloc&) {
    // Swapping with empty vectors gives the memory back, which clear would not do. The lines held
    // so far are dropped.
    for (auto& buffer : band_) std::vector<std::uint8_t>().swap(buffer);
    lines_in_band_ = 0;
    return errors.report(3, "Out of memory in output_line()");
  }
  if (++lines_in_band_ == 3) print_band();
  return 1;
}

// Held lines can differ in length when pictures of different widths share a band, so each is
// filled up with zeros, which print no dots, to the longest. Two held lines a0 a1 and b0 go out as
// a0 b0 0, a1 0 0. With nothing held it does nothing, so a second call is harmless.
void hires_epson_printer::print_band() {
  if (lines_in_band_ == 0) return;
  std::size_t n = 0;
  for (int k = 0; k < lines_in_band_; ++k) n = std::max(n, band_[std::size_t(k)].size());
  std::vector<std::uint8_t> columns(3 * n);
  for (int k = 0; k < 3; ++k) {
    std::vector<std::uint8_t>& line = band_[std::size_t(k)];
    // This vector may still hold a line of an earlier band, which would otherwise be printed
    // again.
    if (k >= lines_in_band_) line.clear();
    line.resize(n, 0);
    for (std::size_t j = 0; j < n; ++j) columns[3 * j + std::size_t(k)] = line[j];
  }
  lines_in_band_ = 0;
  send_band(columns.data(), int(n));
}

// Held lines have to go out before the page counts as ended, or they would join the next page's
// first band.
int hires_epson_printer::end_page() {
  print_band();
  page_ended_ = true;
  return 1;
}

void hires_epson_printer::finish() { print_band(); }
