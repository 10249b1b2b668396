#pragma once
// Graphics mode of the program: the graphics screen (one framebuffer for the
// whole run) shown by a presenter while graphics mode is on. FG_DISPLAY picks
// the screen's size and character cell; STEMMA_DISPLAY picks the presenter.
// While graphics mode is on, each wait for a key first brings the presenter
// up to date and, with STEMMA_SNAPSHOT, writes the screen as a PBM picture.

#include <string>

#include "platform/graphics/framebuffer.h"

namespace platform::graphics {

// Starts graphics mode with a cleared screen. 1, or 0 when FG_DISPLAY names
// no known display (nothing is changed then). Starting it again while it is
// on starts it afresh.
int fg_init();

// Ends graphics mode: the presenter goes and the text screen is usable again.
void fg_term();

bool graphics_on();

// The graphics screen. It is the same object for the whole run (its size
// follows FG_DISPLAY at each fg_init), so references to it stay valid.
framebuffer& screen();

// Brings the presenter up to date now (done anyway before each wait for a key).
void present();

// "window", "kitty", "sixel", "braille" or "none" while graphics mode is on, else empty.
std::string presenter_kind();

}  // namespace platform::graphics
