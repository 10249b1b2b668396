#pragma once
// What the controlling terminal says of its graphics: whether it speaks
// kitty's graphics protocol and DEC sixel graphics, and the size of its
// character cell in pixels.

#include <string>
#include <string_view>
#include <vector>

namespace platform::graphics {

struct terminal_graphics {
  bool kitty = false;                   // it answered kitty's graphics query with OK
  bool sixel = false;                   // its primary device attributes name sixel graphics (4)
  int cell_width = 0, cell_height = 0;  // pixels; 0 when it did not say
  bool operator==(const terminal_graphics&) const = default;
};

// The questions, in one write: kitty's query (a 1 x 1 picture that is only
// checked, never kept), the cell size (xterm's window report 16), and last
// the primary device attributes, which every terminal answers, and answers
// after the others.
extern const std::string_view graphics_query;

// Whether the answer is the last one to wait for: the device attributes.
bool is_device_attributes(std::string_view answer);

// What the answers to graphics_query say.
terminal_graphics read_graphics_answers(const std::vector<std::string>& answers);

// The controlling terminal asked once in the run, through the keyboard
// (keys typed meanwhile are kept); a terminal that does not answer within
// 100 ms is taken to have no graphics, and is not asked again.
const terminal_graphics& ask_terminal_graphics();

}  // namespace platform::graphics
