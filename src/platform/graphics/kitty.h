#pragma once
// kitty's graphics protocol: a picture transmitted to the terminal in
// application program commands and placed at the cursor.

#include <string>
#include <string_view>

#include "platform/graphics/pixel_image.h"

namespace platform::graphics {

// The image, as a 1-bit greyscale PNG picture (white on black), transmitted
// and placed at the cursor, without moving it, in one placement of the image
// id: the image and placement that held the id before are replaced.
// kitty is asked not to answer.
std::string kitty_image(const pixel_image& image, int image_id);

// Removes the image of that id and every placement of it.
std::string kitty_removal(int image_id);

// The image as a 1-bit greyscale PNG picture, lit pixels white.
std::string png_picture(const pixel_image& image);

std::string base64(std::string_view bytes);

}  // namespace platform::graphics
