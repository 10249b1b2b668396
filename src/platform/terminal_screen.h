#pragma once
// The text screen shown in the controlling terminal with ncursesw: code page
// 437 as the matching Unicode characters, attribute 7 as normal and 0x70 as
// reverse video, other attributes as the nearest colours; only changed cells
// are sent. The terminal is given back in its normal mode however the program
// ends; keys are never read here (the keyboard layer reads them).

#include <memory>

#include "platform/terminal.h"
#include "platform/text_screen.h"

namespace platform {

// None, after a message on standard error, when the terminal cannot be driven
// (its type is unknown or it cannot address the cursor).
std::unique_ptr<text_presenter> make_terminal_presenter(terminal& tty);

}  // namespace platform
