/*
 * Turns control characters in a message into visible marks before it goes to standard error, so
 * that a terminal prints them instead of acting on them; line feeds stay.
 */
#include "platform/visible_text.h"

#include <cstdio>

namespace platform {
namespace {

void append_caret(std::string& out, unsigned char code) {
  out += '^';
  // ESC, 0x1B, becomes 0x5B, shown as ^[.
  out += code == 0x7F ? '?' : char(code + 0x40);
}

}  // namespace

std::string with_visible_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto code = static_cast<unsigned char>(text[at]);
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if ((code < 0x20 && code != '\n') || code == 0x7F) {
      append_caret(out, code);
    } else if (code == 0xC2 && next >= 0x80 && next < 0xA0) {
      // U+0080 to U+009F take two bytes in UTF-8: C2 9B gives M-^[, and both are consumed.
      out += "M-";
      append_caret(out, static_cast<unsigned char>(next - 0x80));
      ++at;
    } else {
      out += char(code);
    }
  }
  return out;
}

void write_to_standard_error(std::string_view message) {
  const std::string shown = with_visible_controls(message);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform
