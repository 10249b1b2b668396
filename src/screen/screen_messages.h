#pragma once
// The error reporter's handlers while the graphics screen is on.

#include <string>

#include "shared/error_reporter.h"

// STEMMA's handler: leaves graphics mode, shows the message through the
// text-mode handler given (which waits for a key) and starts graphics mode
// again on a blank screen. If that fails, code 3, "Could not re-initialise
// graphics", is reported, and this message and every later one go through the
// text-mode handler alone, as if it were installed again.
error_reporter::handler_type graphics_message_handler(error_reporter::handler_type text_mode_handler);

// PICSHOW's handler: writes the message in the background colour into a bar
// of the foreground colour across the top of the screen and waits for a key.
// When the report is to end the program, graphics mode is left first and the
// message is also written to standard error, so that it stays readable.
void screen_message_handler(const std::string& message);
