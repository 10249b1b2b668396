#pragma once
// The error reporter's messages shown in a window of the text screen.

#include <string>
#include <string_view>
#include <vector>

#include "shared/error_reporter.h"
#include "textui/window.h"

namespace textui {

// The error reporter's handler in text mode: opens the error window, prints
// the message in it, waits for any key (with no keyboard the message goes to
// standard error instead) and hides the window again. A message taller than
// the window is shown a windowful at a time, each waiting for a key.
error_reporter::handler_type text_mode_error_handler(window& error_window);

// The message cut into windowfuls for a writing area of this size: pieces
// that follow one another (together the whole message), each cut where a
// line ends, so that printed from the top left none scrolls the area.
std::vector<std::string_view> windowfuls(std::string_view message, int width, int height);

}  // namespace textui
