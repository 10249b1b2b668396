#pragma once
// DEC sixel graphics: a picture sent to the terminal as a device control
// string, drawn with its top-left corner at the top-left of the cursor's cell.

#include <string>

#include "platform/graphics/pixel_image.h"

namespace platform::graphics {

// The area of the image as one sixel image, white on black at one terminal
// pixel a pixel: both colours are drawn, so that nothing of what was there
// before shows through, and runs of one sixel are sent as repeats.
std::string sixel_image(const pixel_image& image, const pixel_area& area);

}  // namespace platform::graphics
