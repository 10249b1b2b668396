#pragma once
// Text from outside (identifiers and names from a pedigree file, a file name
// found in a folder, a library's message) written where a terminal may show
// it: a control character there would act instead of showing (an escape
// sequence retitles the window, recolours the text or worse), so each is
// shown as a caret escape instead, as `cat -v` and the shells show them.

#include <string>
#include <string_view>

namespace platform {

// The text with each control character as its caret escape: the codes 0 to
// 31 but the line feed (a message's own line end) as "^@" to "^_" (ESC is
// "^["), 127 as "^?", and the UTF-8 forms of 128 to 159, which terminals
// take as controls too, as "M-^@" to "M-^_". Every other byte is kept.
std::string with_visible_controls(std::string_view text);

// Writes a message to standard error, its control characters visible, and
// flushes it.
void write_to_standard_error(std::string_view message);

}  // namespace platform
