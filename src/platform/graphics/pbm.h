#pragma once
// The graphics screen as a raw PBM picture, as the user sees it: the black
// background is black (a set bit), every other colour white.

#include <string>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

std::string pbm_image(const framebuffer& screen);

}  // namespace platform::graphics
