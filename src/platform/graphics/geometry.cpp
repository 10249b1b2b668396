/*
 * Turns a display name into screen and cell sizes by searching a fixed table, with the environment
 * lookup as a thin layer over the search.
 */
#include "platform/graphics/geometry.h"

#include <array>
#include <cstdlib>

#include "platform/files.h"

namespace platform::graphics {
namespace {

// The first entry is the default, so its position matters. Names must be in upper case, because
// the search compares them with an upper-cased value.
const std::array<display_geometry, 9> adapters{{
    {"VGA12", 640, 480, 8, 16},
    {"VGA11", 640, 480, 8, 16},
    {"TOSHIBA", 640, 400, 8, 16},
    {"EGAECD", 640, 350, 8, 14},
    {"EGAMONO", 640, 350, 8, 14},
    {"HERC", 720, 348, 8, 14},
    {"CGAHIRES", 640, 200, 8, 8},
    {"EGACOLOR", 640, 200, 8, 8},
    {"8514A", 1024, 768, 8, 16},
}};

}  // namespace

std::optional<display_geometry> geometry_for(std::optional<std::string_view> fg_display) {
  if (!fg_display || fg_display->empty()) return adapters[0];
  const std::string name = upper_case(*fg_display);
  for (const display_geometry& adapter : adapters)
    if (adapter.name == name) return adapter;
  return std::nullopt;
}

std::optional<display_geometry> geometry_from_environment() {
  const char* value = std::getenv("FG_DISPLAY");
  // An unset variable is passed on as no value, since a string view must not be built from a null
  // pointer.
  return geometry_for(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace platform::graphics
