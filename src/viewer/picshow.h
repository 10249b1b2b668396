#pragma once
// picshow: shows an MSP or PNG picture on the graphics screen and moves round it
// with the cursor keys until Escape.

#include <string>
#include <vector>

#include "shared/standard_options.h"

struct picshow_request {
  enum class action { help, show, usage };
  action what = action::usage;
  std::string file;                               // the picture, for show
  standard_option asked = standard_option::none;  // answered before anything else
};

// --help (answered with the usage text) or --version anywhere comes first;
// then "/h..." (a switch whose second character is h or H) asks for the help;
// otherwise exactly one argument names the picture; anything else is usage.
picshow_request parse_picshow_arguments(const std::vector<std::string>& arguments);

extern const char* const picshow_usage;
extern const char* const picshow_help;

// The area of the screen that shows the picture: the whole width, from two
// character heights above the bottom edge to the top, so that the bottom two
// text lines stay free for the prompt.
struct view_area {
  int x1, x2, y1, y2;
};
view_area picshow_view_area(int display_width, int display_height, int char_height);

// Shows the picture (from memory when it fits, else straight from the file)
// until Escape. Returns the exit status; failures are reported and end the
// program with their code.
int show_picture(const std::string& file);

// The whole program; returns its exit status.
int run_picshow(const std::vector<std::string>& arguments);
