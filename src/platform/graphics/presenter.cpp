/*
 * Chooses a presenter by trying the possibilities in turn: an explicit request is looked at first,
 * then a window if one seems possible, then the terminal, and at last a presenter that shows
 * nothing. Callers therefore get a usable object whatever fails.
 */
#include "platform/graphics/presenter.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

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

std::unique_ptr<presenter> terminal_or_none() {
  if (std::unique_ptr<presenter> shown = open_terminal_presenter()) return shown;
  return std::make_unique<no_presenter>();
}

}  // namespace

std::unique_ptr<presenter> open_presenter(const framebuffer& screen) {
  const char* value = std::getenv("STEMMA_DISPLAY");
  const std::string_view asked = value ? value : "";
  if (asked == "none") return std::make_unique<no_presenter>();
  if (asked == "terminal") return terminal_or_none();
  // An unknown value gets a note and then takes the same path as an unset one.
  if (!asked.empty() && asked != "window")
    std::cerr << program_name() << ": STEMMA_DISPLAY=" << asked
              << " is not one of window, terminal, none; choosing as if it were not set\n";
  if (asked == "window" || has_graphical_display()) {
    std::string why_not;
    if (std::unique_ptr<presenter> window = open_window_presenter(screen, why_not)) return window;
    std::unique_ptr<presenter> instead = terminal_or_none();
    // The fallback is reported only when a window was asked for by name; a default choice that
    // fails stays silent.
    if (asked == "window")
      std::cerr << program_name() << ": no window can be opened (" << why_not << "); the graphics screen is shown "
                << (instead->kind() == "terminal" ? "in the terminal" : "nowhere") << "\n";
    return instead;
  }
  return terminal_or_none();
}

}  // namespace platform::graphics
