/*
 * Shows a window onto a picture and shifts it key by key. After view has drawn the first corner,
 * act works out how far each cursor key may go and calls one of four moves. A move reads the strip
 * about to appear into the shared sprite, shifts the pixels already on the screen, draws the strip
 * into the gap and then updates at_.
 */
#include "screen/view.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "shared/sprite.h"

namespace {

// The part of the picture on the screen: x from left to right - 1, y from bottom to top - 1.
struct view_window {
  int left, right, bottom, top;
};

class viewer {
 public:
  viewer(bit_screen& screen, bitmap& picture)
      : screen_(screen),
        picture_(picture),
        sw_(screen.width()),
        sh_(screen.height()),
        pw_(picture.width()),
        ph_(picture.height()) {}

  int show_corner() {
    // Rows count from the bottom, so the top edge is ph_: 1000 rows on a 400-row screen start as
    // 600 to 1000. A picture smaller than the screen is taken whole.
    at_ = {0, std::min(pw_, sw_), std::max(0, ph_ - sh_), ph_};
    if (!picture_.peek(strip_, at_.left, at_.bottom, at_.right - 1, at_.top - 1)) return 0;
    screen_.poke(strip_, 0, 0);
    return 1;
  }

  // Acts on one key; false for Escape.
  bool act(platform::key_code key) {
    // Rounded down to whole bytes, as peek refuses other widths. On a 640-pixel screen a picture
    // 1200 wide moves 480, then the remaining 80; a rest under 8 gives 0 and no move.
    const int across = std::max(0, (std::min(3 * sw_ / 4, pw_ - at_.right) / 8) * 8);
    const int back = std::max(0, (std::min(3 * sw_ / 4, at_.left) / 8) * 8);
    // Rows need no rounding, only the limit at the picture's edge.
    const int up = std::min(3 * sh_ / 4, ph_ - at_.top), down = std::min(3 * sh_ / 4, at_.bottom);
    switch (key) {
      case platform::key::escape: return false;
      case platform::key::right:
        if (at_.right < pw_ && across > 0) move_right(across);
        break;
      case platform::key::left:
        if (at_.left > 0 && back > 0) move_left(back);
        break;
      case platform::key::up:
        if (at_.top < ph_ && up > 0) move_up(up);
        break;
      case platform::key::down:
        if (at_.bottom > 0 && down > 0) move_down(down);
        break;
      default: break;
    }
    return true;
  }

 private:
  void move_right(int s) {
    picture_.peek(strip_, at_.right, at_.bottom, at_.right + s - 1, at_.top - 1);
    const platform::graphics::box& b = screen_.screen_box();
    // The view goes right, so the old pixels go left by s, leaving the gap at the right edge.
    screen_.display().move_rectangle({b.x1 + s, b.y1, b.x2, b.y2}, {b.x1, b.y1});
    screen_.poke(strip_, (at_.right - at_.left) - s, 0);
    at_.left += s;
    at_.right += s;
  }

  void move_left(int s) {
    picture_.peek(strip_, at_.left - s, at_.bottom, at_.left - 1, at_.top - 1);
    const platform::graphics::box& b = screen_.screen_box();
    screen_.display().move_rectangle({b.x1, b.y1, b.x2 - s, b.y2}, {b.x1 + s, b.y1});
    screen_.poke(strip_, 0, 0);
    at_.left -= s;
    at_.right -= s;
  }

  void move_up(int s) {
    picture_.peek(strip_, at_.left, at_.top, at_.right - 1, at_.top + s - 1);
    const platform::graphics::box& b = screen_.screen_box();
    screen_.display().move_rectangle({b.x1, b.y1 + s, b.x2, b.y2}, {b.x1, b.y1});
    // The gap is at the top: with 400 rows shown and s 300, the strip starts at row 100.
    screen_.poke(strip_, 0, (at_.top - at_.bottom) - s);
    at_.top += s;
    at_.bottom += s;
  }

  void move_down(int s) {
    picture_.peek(strip_, at_.left, at_.bottom - s, at_.right - 1, at_.bottom - 1);
    const platform::graphics::box& b = screen_.screen_box();
    screen_.display().move_rectangle({b.x1, b.y1, b.x2, b.y2 - s}, {b.x1, b.y1 + s});
    screen_.poke(strip_, 0, 0);
    at_.top -= s;
    at_.bottom -= s;
  }

  bit_screen& screen_;
  bitmap& picture_;
  const int sw_, sh_, pw_, ph_;
  view_window at_{};
  // The work sprite, resized by each read: no larger than the screen, and
  // outside the budget for pictures, so that a picture shown from its file
  // needs no room in it.
  sprite strip_{sprite::budget::not_counted};
};

}  // namespace

int view(bit_screen& screen, bitmap& picture) {
  viewer shown(screen, picture);
  // Comes before any key, because the moves start from the window set here.
  if (!shown.show_corner()) return 0;
  platform::keyboard& keys = platform::keyboard::get();
  do {
    keys.discard_waiting();
  } while (shown.act(keys.read_key()));
  return 1;
}
