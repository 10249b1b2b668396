#include "platform/graphics/presenter.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "platform/graphics/terminal_graphics.h"
#include "platform/graphics/terminal_session.h"
#include "platform/program_name.h"
#include "platform/terminal.h"

namespace platform::graphics {
namespace {

// A variable that is set but empty counts as not set. This is only a hint that a window may open;
// opening it can still fail.
bool has_graphical_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// tmux and GNU screen pass neither kind of picture on to the terminal they
// run in (tmux not by default), and the Linux console draws neither: there
// the terminal is not asked.
bool shows_no_pixels() {
  const char* type = std::getenv("TERM");
  return set("TMUX") || set("STY") || (type && std::string_view(type) == "linux");
}

// "kitty", "sixel" or "braille": what the terminal says it can draw, best first.
std::string_view best_terminal_kind() {
  if (shows_no_pixels()) return "braille";
  const terminal_graphics& told = ask_terminal_graphics();
  if (told.kitty) return "kitty";
  if (told.sixel) return "sixel";
  return "braille";
}

// In the terminal, as kind ("kitty", "sixel", "braille", or empty: the best
// it says it can draw), or nowhere when there is no terminal.
std::unique_ptr<presenter> terminal_or_none(std::string_view kind) {
  terminal* tty = terminal::controlling();
  if (!tty) return std::make_unique<no_presenter>();
  auto session = std::make_unique<terminal_session>(*tty);
  if (kind.empty()) kind = best_terminal_kind();
  if (kind == "kitty") return open_kitty_presenter(std::move(session));
  if (kind == "sixel") return open_sixel_presenter(std::move(session));
  return open_braille_presenter(std::move(session));
}

}  // namespace

std::unique_ptr<presenter> open_presenter(const framebuffer& screen) {
  const char* value = std::getenv("STEMMA_DISPLAY");
  const std::string_view asked = value ? value : "";
  if (asked == "none") return std::make_unique<no_presenter>();
  if (asked == "terminal") return terminal_or_none("");
  if (asked == "kitty" || asked == "sixel" || asked == "braille") return terminal_or_none(asked);
  if (!asked.empty() && asked != "window")
    std::cerr << program_name() << ": STEMMA_DISPLAY=" << asked
              << " is not one of window, terminal, kitty, sixel, braille, none; choosing as if it were not set\n";
  if (asked == "window" || has_graphical_display()) {
    std::string why_not;
    if (std::unique_ptr<presenter> window = open_window_presenter(screen, why_not)) return window;
    std::unique_ptr<presenter> instead = terminal_or_none("");
    if (asked == "window")
      std::cerr << program_name() << ": no window can be opened (" << why_not << "); the graphics screen is shown "
                << (instead->kind() == "none" ? "nowhere" : "in the terminal") << "\n";
    return instead;
  }
  return terminal_or_none("");
}

}  // namespace platform::graphics
