#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines of text convert a character at a time as a text does, each line end
// kept as a line end; the buffer takes three bytes a character.
TEST(cp437_lines, are_each_character_in_utf8_with_the_line_ends_kept) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const std::string text(1, char(c));
    char out[3];
    const std::size_t length = platform::cp437_lines_to_utf8(text, out);
    EXPECT_EQ(std::string(out, length), c == '\n' ? "\n" : platform::cp437_to_utf8(text));
  }
  const std::string lines = "\xDA\xC4 A M\r\n\n\xB3 b. 1948\n";
  std::string out(3 * lines.size(), '\0');
  out.resize(platform::cp437_lines_to_utf8(lines, out.data()));
  EXPECT_EQ(out, "\u250C\u2500 A M\u266A\n\n\u2502 b. 1948\n");
}

}  // namespace
