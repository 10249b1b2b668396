/*
 * Turns a printer stream back into the dots it would put on paper, so that a test can compare them
 * with the expected picture. Both decoders walk the bytes with one index, follow the print
 * position and insert a coordinate into the page's ink for each set bit of graphics data. What
 * they cannot read is noted in problems and decoding goes on. The dot_page functions then query
 * that ink, whose coordinates are not clipped to a page size.
 */
#include "stream_decoders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace stream_decoders {

test_support::pixels dot_page::window(int x, int y, int width, int height) const {
  test_support::pixels p = test_support::blank_pixels(width, height);
  for (auto [dx, dy] : ink)
    if (dx >= x && dx < x + width && dy >= y && dy < y + height)
      p.rows[std::size_t(dy - y)][std::size_t(dx - x)] = true;
  return p;
}

std::size_t dot_page::ink_outside(int x, int y, int width, int height) const {
  std::size_t outside = 0;
  for (auto [dx, dy] : ink) outside += !(dx >= x && dx < x + width && dy >= y && dy < y + height);
  return outside;
}

// Gives left, top, width and height. The extremes both lie inside the box, hence the + 1; a page
// without ink gives four zeros.
std::vector<int> dot_page::ink_box() const {
  if (ink.empty()) return {0, 0, 0, 0};
  int left = ink.begin()->first, right = left, top = ink.begin()->second, bottom = top;
  for (auto [x, y] : ink) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

namespace {

constexpr char escape = '\x1B';

// Reading past the end gives 0, so a stream cut short within a command needs no length check at
// each read. The unsigned type keeps bytes from 80 hex up positive for the shifts and the
// character tests.
unsigned char byte_at(const std::string& s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

}  // namespace

pcl_page decode_pcl(const std::string& s) {
  pcl_page page;
  double cursor_x = 0, cursor_y = 0;  // decipoints
  int raster_x = 0, raster_y = 0, compression = 0;
  bool raster = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\x0C') {
      ++page.form_feeds, ++i;
      continue;
    }
    if (c != escape) {
      page.problems.push_back("a stray byte " + std::to_string(byte_at(s, i)) + " at " + std::to_string(i));
      ++i;
      continue;
    }
    const char kind = char(byte_at(s, i + 1));
    if (kind < '!' || kind > '/') {  // a two-character command such as ESC E
      i += 2;
      continue;
    }
    const char group = char(byte_at(s, i + 2));
    i += 3;
    // Commands with the same prefix may be joined: a lower-case final letter means that another
    // number follows, an upper-case one ends the sequence. ESC &a720h360V sets cursor_x to 720 and
    // then cursor_y to 360.
    for (;;) {
      std::size_t start = i;
      while (i < s.size() && (std::isdigit(byte_at(s, i)) || s[i] == '.' || s[i] == '+' || s[i] == '-')) ++i;
      const std::string number = s.substr(start, i - start);
      const double value = std::atof(number.c_str());
      const char end = char(byte_at(s, i));
      if (!std::isalpha(static_cast<unsigned char>(end))) {
        page.problems.push_back(std::string("an unfinished command ESC ") + kind + group + number);
        break;
      }
      ++i;
      const std::string command = std::string() + kind + group + char(std::toupper(static_cast<unsigned char>(end)));
      if (command == "&aH")
        cursor_x = value;
      else if (command == "&aV")
        cursor_y = value;
      else if (command == "*tR")
        page.dpi = int(value);
      else if (command == "*bM")
        compression = int(value);
      else if (command == "*rA") {
        raster = true;
        // There are 720 decipoints to the inch, so 720 at 150 dots per inch is dot 150. The
        // conversion is made here, once, so a resolution set later does not move this start.
        raster_x = value == 0 ? 0 : int(std::lround(cursor_x * page.dpi / 720));
        raster_y = int(std::lround(cursor_y * page.dpi / 720));
      } else if (command == "*rB" || command == "*rC")
        raster = false;
      else if (command == "*bW") {
        const std::size_t count = std::size_t(value);
        if (!raster) page.problems.push_back("a raster row outside raster graphics");
        if (compression != 0) page.problems.push_back("a compressed raster row");
        for (std::size_t b = 0; b < count; ++b)
          for (int bit = 0; bit < 8; ++bit)
            if (byte_at(s, i + b) & (0x80 >> bit)) page.ink.insert({raster_x + int(8 * b) + bit, raster_y});
        // Steps over the data, so that an ESC or form feed byte in it is not taken for a command.
        i += count;
        ++raster_y;
      }
      if (std::isupper(static_cast<unsigned char>(end))) break;
    }
  }
  return page;
}

escp_page decode_escp(const std::string& s, int pins, bool ibm) {
  escp_page page;
  const int rows_per_inch = pins == 9 ? 72 : 180;
  const int sixth_inch = rows_per_inch / 6;
  // With ibm, ESC A only stores its value in waiting_spacing, and ESC 2 puts it in force.
  int spacing = sixth_inch, waiting_spacing = sixth_inch;
  int x = 0, y = 0, spaces = 0;
  auto bit_image = [&](int mode, int bytes_per_column, std::size_t at) -> std::size_t {
    // Low byte first: the bytes E0 01 mean 480 columns.
    const int columns = byte_at(s, at) | byte_at(s, at + 1) << 8;
    at += 2;
    page.graphics_modes.push_back(mode);
    page.margins.push_back(spaces);
    spaces = 0;
    for (int j = 0; j < columns; ++j)
      for (int b = 0; b < bytes_per_column; ++b) {
        unsigned char dots = byte_at(s, at++);
        for (int bit = 0; bit < 8; ++bit)
          if (dots & (0x80 >> bit)) page.ink.insert({x + j, y + 8 * b + bit});
      }
    x += columns;
    return at;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = byte_at(s, i++);
    if (c == ' ')
      ++spaces;
    else if (c == '\r')
      x = 0;
    else if (c == '\n')
      x = 0, y += spacing, spaces = 0;
    else if (c == '\x0C')
      ++page.form_feeds, x = 0, spaces = 0;
    else if (c != escape)
      page.problems.push_back("a stray byte " + std::to_string(c) + " at " + std::to_string(i - 1));
    else {
      const unsigned char command = byte_at(s, i++);
      switch (command) {
        case 'A': {
          // The argument counts 1/72 inch with 9 pins and 1/60 inch otherwise: 8 gives 8 rows or
          // 24 rows, the height of a column of one or of three bytes.
          int n = byte_at(s, i++) * rows_per_inch / (pins == 9 ? 72 : 60);
          if (ibm)
            waiting_spacing = n;
          else
            spacing = n;
          break;
        }
        case '2': spacing = ibm ? waiting_spacing : sixth_inch; break;
        case '3': spacing = byte_at(s, i++) * rows_per_inch / 216; break;
        case 'O': break;
        case '@': spacing = waiting_spacing = sixth_inch; break;
        case 'K':
        case 'L':
        case 'Y':
        case 'Z': i = bit_image(command, 1, i); break;
        case '*': {
          const int mode = byte_at(s, i++);
          // Modes from 32 up have three bytes, 24 dots, to a column.
          i = bit_image(mode, mode >= 32 ? 3 : 1, i);
          break;
        }
        default: page.problems.push_back("an unknown command ESC " + std::to_string(command));
      }
    }
  }
  return page;
}

}  // namespace stream_decoders
