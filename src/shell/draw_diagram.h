#pragma once
// Drawing a laid-out table through a diagram device chosen from the settings:
// with graphic_display a picture (MSP file), otherwise a text diagram (TRE
// file) echoed on the screen. A name that ends in ".svg" saves an SVG
// drawing of the picture instead, and one that ends in ".png" the picture as
// PNG, whatever the settings.

#include <string>

#include "shell/session.h"

class table;

// Sets the table's shown lines and title from the settings (none of either
// in key_mode), draws it to the named file ("" for none) and keeps the
// result. A picture is drawn in graphics mode, with the graphics-mode error
// handler, and in menu mode shown for scrolling until Escape; graphics mode
// ends before the file is saved. For an SVG drawing (and a PNG picture with
// text diagrams) the diagram is shown as any is, from the menus a picture
// and in either mode a text diagram's echo, but not drawn on the graphics
// screen at the prompt; then the picture of the name is drawn, unseen, and
// saved. A diagram that could not be drawn or kept
// is a failure of the session (session.note_failure), after its message.
// Returns 1, or 0 when graphics mode could not be started.
int draw_diagram(stemma_session& session, bool key_mode, const std::string& file_name, table& layout);
