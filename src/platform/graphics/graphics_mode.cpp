/*
 * Ties the one framebuffer to a presenter and the keyboard while graphics mode is on. fg_init
 * sizes and clears the screen, opens the presenter, then registers its key source, if it has one,
 * and a wait hook; fg_term takes these back. The hook shows the screen and writes any snapshot
 * asked for.
 */
#include "platform/graphics/graphics_mode.h"

#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/graphics/pbm.h"
#include "platform/graphics/presenter.h"
#include "platform/keyboard.h"
#include "platform/snapshot.h"

namespace platform::graphics {
namespace {

struct graphics_state {
  std::unique_ptr<presenter> shown;
  int wait_hook = 0;
  bool on = false;
};

graphics_state& state() {
  static graphics_state* the_state = new graphics_state;  // outlives the exit paths that may still use it
  return *the_state;
}

void before_wait() {
  present();
  if (std::optional<std::string> file = snapshot_file("pbm")) write_snapshot(*file, pbm_image(screen()));
}

}  // namespace

framebuffer& screen() {
  static framebuffer the_screen = [] {
    // An unknown FG_DISPLAY falls back to VGA12 here, whereas fg_init refuses it.
    display_geometry g = geometry_from_environment().value_or(*geometry_for(std::nullopt));
    return framebuffer(g.width, g.height, g.char_width, g.char_height);
  }();
  return the_screen;
}

int fg_init() {
  std::optional<display_geometry> geometry = geometry_from_environment();
  if (!geometry) return 0;
  // Ending the running session first keeps its key source and hook from staying registered beside
  // the new ones.
  if (state().on) fg_term();
  screen().reset(geometry->width, geometry->height, geometry->char_width, geometry->char_height);
  graphics_state& s = state();
  s.shown = open_presenter(screen());
  if (key_source* keys = s.shown->keys()) keyboard::get().push_source(keys);
  s.wait_hook = keyboard::get().add_wait_hook(before_wait);
  s.on = true;
  return 1;
}

void fg_term() {
  graphics_state& s = state();
  if (!s.on) return;
  keyboard::get().remove_wait_hook(s.wait_hook);
  // The key source comes from the presenter, so it is popped before the presenter goes.
  if (key_source* keys = s.shown->keys()) keyboard::get().pop_source(keys);
  s.shown.reset();
  s.on = false;
}

bool graphics_on() { return state().on; }

void present() {
  if (state().on) state().shown->show(screen());
}

std::string presenter_kind() { return state().on ? state().shown->kind() : std::string(); }

}  // namespace platform::graphics
