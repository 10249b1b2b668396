#include "platform/graphics/sixel.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace platform::graphics {
namespace {

// Appends the sixels of one colour, a character for each column, runs of
// four or more as a repeat; the blank sixels at the end are left out.
void append_sixels(std::string& out, std::string_view sixels) {
  std::size_t end = sixels.size();
  while (end > 0 && sixels[end - 1] == '?') --end;
  for (std::size_t i = 0; i < end;) {
    std::size_t run = 1;
    while (i + run < end && sixels[i + run] == sixels[i]) ++run;
    if (run >= 4)
      out += '!' + std::to_string(run) + sixels[i];
    else
      out.append(run, sixels[i]);
    i += run;
  }
}

}  // namespace

std::string sixel_image(const pixel_image& image, const pixel_area& area) {
  // P2 = 1: pixels of no colour are left as they are (there are none but
  // below the last row, in the last band of six rows).
  std::string out =
      "\x1bP0;1q\"1;1;" + std::to_string(area.width) + ";" + std::to_string(area.height) + "#0;2;0;0;0#1;2;100;100;100";
  std::string lit(std::size_t(area.width), '?'), dark(std::size_t(area.width), '?');
  for (int band = 0; band < area.height; band += 6) {
    const int rows = std::min(6, area.height - band), all_rows = (1 << rows) - 1;
    const std::uint8_t* row[6] = {};
    for (int r = 0; r < rows; ++r) row[r] = image.row(area.top + band + r) + area.left;
    int any_lit = 0, any_dark = 0;
    for (int x = 0; x < area.width; ++x) {
      int bits = 0;
      for (int r = 0; r < rows; ++r) bits |= row[r][x] << r;
      const int dark_bits = ~bits & all_rows;
      lit[std::size_t(x)] = char('?' + bits);
      dark[std::size_t(x)] = char('?' + dark_bits);
      any_lit |= bits;
      any_dark |= dark_bits;
    }
    if (band > 0) out += '-';
    if (any_dark) {
      out += "#0";
      append_sixels(out, dark);
    }
    if (any_lit) {
      if (any_dark) out += '$';
      out += "#1";
      append_sixels(out, lit);
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform::graphics
