#pragma once
// The error reporter's messages shown in a window of the text screen.

#include "shared/error_reporter.h"
#include "textui/window.h"

namespace textui {

// The error reporter's handler in text mode: opens the error window, prints
// the message in it, waits for any key (with no keyboard the message goes to
// standard error instead) and hides the window again.
error_reporter::handler_type text_mode_error_handler(window& error_window);

}  // namespace textui
