#pragma once
// The display adapters that FG_DISPLAY names: the size of the screen and of
// its character cell.

#include <optional>
#include <string>
#include <string_view>

namespace platform::graphics {

struct display_geometry {
  std::string name;  // as FG_DISPLAY names it ("VGA12")
  int width = 0;
  int height = 0;
  int char_width = 8;
  int char_height = 16;
};

// The adapter of this FG_DISPLAY value (case does not matter); none or an
// empty value is VGA12, 640 x 480 with 8 x 16 characters. An unknown name has none.
std::optional<display_geometry> geometry_for(std::optional<std::string_view> fg_display);

// The adapter that the environment's FG_DISPLAY names.
std::optional<display_geometry> geometry_from_environment();

}  // namespace platform::graphics
