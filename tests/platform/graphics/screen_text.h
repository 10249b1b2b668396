#pragma once
// A rectangle of a framebuffer as text, top row first: '#' for the
// foreground colour, '.' for the background, '?' for any other colour.

#include <string>

#include "platform/graphics/framebuffer.h"

namespace screen_text {

inline std::string of(const platform::graphics::framebuffer& screen, const platform::graphics::box& b) {
  std::string text;
  for (int y = b.y2; y >= b.y1; --y) {
    for (int x = b.x1; x <= b.x2; ++x) {
      const platform::graphics::colour c = screen.read_pixel({x, y});
      text += c == screen.foreground() ? '#' : c == screen.background() ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

inline std::string of(const platform::graphics::framebuffer& screen) { return of(screen, screen.display_box()); }

}  // namespace screen_text
