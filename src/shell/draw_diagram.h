#pragma once
// Drawing a laid-out table through a diagram device chosen from the settings:
// with graphic_display a picture (MSP file), otherwise a text diagram (TRE
// file) echoed on the screen.

#include <string>

#include "shell/session.h"

class table;

// Sets the table's shown lines and title from the settings (none of either
// in key_mode), draws it to the named file ("" for none) and keeps the
// result. A picture is drawn in graphics mode, with the graphics-mode error
// handler, and in menu mode shown for scrolling until Escape; graphics mode
// ends before the file is saved. A diagram that could not be drawn or kept
// is a failure of the session (session.note_failure), after its message.
// Returns 1, or 0 when graphics mode could not be started.
int draw_diagram(stemma_session& session, bool key_mode, const std::string& file_name, table& layout);
