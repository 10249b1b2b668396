/*
 * Computes the outline of a quarter ellipse and decides which of its mirrored points belong to an
 * arc. Angles are normalised once in the constructor, so that the test for a point needs only
 * comparisons.
 */
#include "platform/graphics/raster.h"

#include <cmath>

namespace platform::graphics {

std::vector<point> quarter_ellipse(int rx, int ry) {
  std::vector<point> points;
  // With a zero radius the ellipse shrinks to a line along one axis, or to a single point, which
  // the stepping below could not trace.
  if (rx == 0 || ry == 0) {
    for (int x = 0; x <= rx; ++x) points.push_back({x, 0});
    for (int y = 1; y <= ry; ++y) points.push_back({0, y});
    return points;
  }
  const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
  int x = 0, y = ry;
  double dx = 0, dy = 2 * rx2 * y;
  double p = ry2 - rx2 * ry + 0.25 * rx2;
  // While the curve is flatter than 45 degrees, x advances at each step and the sign of p tells
  // whether y drops too.
  while (dx < dy) {
    points.push_back({x, y});
    ++x;
    dx += 2 * ry2;
    if (p < 0) {
      p += dx + ry2;
    } else {
      --y;
      dy -= 2 * rx2;
      p += dx - dy + ry2;
    }
  }
  // On the steep part y drops at each step instead, so p is worked out afresh for the midpoint (x
  // + 0.5, y - 1).
  p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
  while (y >= 0) {
    points.push_back({x, y});
    --y;
    dy -= 2 * rx2;
    if (p > 0) {
      p += rx2 - dy;
    } else {
      ++x;
      dx += 2 * ry2;
      p += dx - dy + rx2;
    }
  }
  return points;
}

namespace {

// The angle of (dx, dy) in tenths of a degree, 0 to below 3600, anticlockwise from +x.
double tenths_of_degree(int dx, int dy) {
  double angle = std::atan2(double(dy), double(dx)) * 1800.0 / M_PI;
  return angle < 0 ? angle + 3600.0 : angle;
}

}  // namespace

// start_ is brought into 0 to below 3600 and end_ may pass 3600: from 3000 to 600 becomes 3000 to
// 4200. Equal angles leave a single direction.
arc_span::arc_span(int start_angle, int end_angle)
    : whole_(end_angle - start_angle >= 3600),
      start_(std::fmod(std::fmod(double(start_angle), 3600.0) + 3600.0, 3600.0)),
      end_(start_ + (end_angle >= start_angle ? end_angle - start_angle : end_angle - start_angle + 3600)) {}

bool arc_span::holds(int dx, int dy) const {
  if (whole_) return true;
  const double angle = tenths_of_degree(dx, dy);
  // The second test catches arcs that cross the positive x axis: on 3000 to 4200, angle 100 counts
  // as 3700 and is held.
  return (angle >= start_ && angle <= end_) || angle + 3600.0 <= end_;
}

}  // namespace platform::graphics
