#pragma once
// Small readers of printer byte streams that rebuild the dots a printer would
// put on paper, so that the streams can be compared with the pictures they
// print. They know only the commands of the two languages, not our printers:
// their own correctness is checked on netpbm's pbmtolj and pbmtoepson.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace stream_decoders {

// Dots on a page: x to the right, y down from the top, in the printer's dots.
struct dot_page {
  std::set<std::pair<int, int>> ink;
  std::vector<std::string> problems;  // bytes or commands the reader could not take
  int form_feeds = 0;

  // The dots of the rectangle at (x, y), width x height, as a picture.
  test_support::pixels window(int x, int y, int width, int height) const;
  // Ink dots outside that rectangle.
  std::size_t ink_outside(int x, int y, int width, int height) const;
  // The smallest rectangle holding every ink dot: x, y, width, height.
  std::vector<int> ink_box() const;
};

// PCL: cursor positioning in decipoints (ESC & a # H / V), the raster
// resolution (ESC * t # R), raster graphics (ESC * r # A, ESC * b # W with
// compression mode 0, ESC * r B).
struct pcl_page : dot_page {
  int dpi = 75;
};
pcl_page decode_pcl(const std::string& stream);

// ESC/P: line spacing (ESC A n, ESC 2, ESC 3 n), bit images of 8-dot columns
// (ESC K, L, Y, Z and ESC * m with m < 32) and 24-dot columns (ESC * m with
// m of 32 and up), CR, LF and FF. pins is 9 or 24 (a 9-pin printer's dot row
// is 1/72 inch, a 24-pin one's 1/180). An IBM printer takes the ESC A spacing
// only at the following ESC 2, an Epson one at once.
struct escp_page : dot_page {
  std::vector<int> graphics_modes;  // per bit-image command: 'K', 'L', 'Y', 'Z' or the m of ESC *
  std::vector<int> margins;         // spaces before each bit-image command on its line
};
escp_page decode_escp(const std::string& stream, int pins, bool ibm);

}  // namespace stream_decoders
