#pragma once
// The pixels of the graphics screen's drawing operations, for any picture
// that stores them: each operation hands its pixels, one at a time or a run
// of a row at a time, to the picture's own function, so that every picture
// drawn with them gets the same pixels.

#include <cstdlib>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

// The pixels of a solid line with both end points, from the first to the
// last: plot(x, y) for each.
template <class plot_pixel>
void line_pixels(point from, point to, plot_pixel&& plot) {
  long long x = from.x, y = from.y;
  const long long dx = std::llabs((long long)to.x - from.x), dy = -std::llabs((long long)to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
  long long error = dx + dy;
  for (;;) {
    plot(int(x), int(y));
    if (x == to.x && y == to.y) break;
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// The first-quadrant points (dx, dy >= 0) of the ellipse round (0, 0), as
// the midpoint algorithm steps them: together with their mirror images they
// form a closed, 8-connected outline.
std::vector<point> quarter_ellipse(int x_radius, int y_radius);

// Whether (dx, dy) lies on the arc from start_angle to end_angle, in tenths
// of a degree anticlockwise from the positive x axis (0 to 3600 or more: the
// whole turn).
class arc_span {
 public:
  arc_span(int start_angle, int end_angle);
  bool holds(int dx, int dy) const;

 private:
  bool whole_;
  double start_, end_;
};

// The pixels of the part of the ellipse round centre from start_angle to
// end_angle: plot(x, y) for each, once or more.
template <class plot_pixel>
void arc_pixels(point centre, int x_radius, int y_radius, int start_angle, int end_angle, plot_pixel&& plot) {
  const arc_span arc(start_angle, end_angle);
  for (const point& q : quarter_ellipse(std::abs(x_radius), std::abs(y_radius))) {
    const point mirrors[4] = {{q.x, q.y}, {-q.x, q.y}, {-q.x, -q.y}, {q.x, -q.y}};
    for (const point& m : mirrors)
      if (arc.holds(m.x, m.y)) plot(centre.x + m.x, centre.y + m.y);
  }
}

// Fills the region of pixels 4-connected to seed for which stops(x, y) is
// false, a run of a row at a time: fill_run(y, left, right). Once a run is
// filled, stops must be true for its pixels; it must be true outside the
// picture too.
template <class stops_at, class fill_row_run>
void fill_region(point seed, stops_at&& stops, fill_row_run&& fill_run) {
  std::vector<point> seeds{seed};
  while (!seeds.empty()) {
    const point s = seeds.back();
    seeds.pop_back();
    if (stops(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (!stops(left - 1, s.y)) --left;
    while (!stops(right + 1, s.y)) ++right;
    fill_run(s.y, left, right);
    for (int y : {s.y - 1, s.y + 1}) {
      bool in_run = false;
      for (int x = left; x <= right; ++x) {
        const bool open = !stops(x, y);
        if (open && !in_run) seeds.push_back({x, y});
        in_run = open;
      }
    }
  }
}

}  // namespace platform::graphics
