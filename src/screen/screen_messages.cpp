#include "screen/screen_messages.h"

#include <cstdio>
#include <memory>

#include "platform/graphics/graphics_mode.h"
#include "platform/keyboard.h"
#include "platform/visible_text.h"

namespace {

// The message on one line: its line ends become blanks, a final one is dropped.
std::string one_line(const std::string& message) {
  std::string line = message;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

}  // namespace

error_reporter::handler_type graphics_message_handler(error_reporter::handler_type text_mode_handler) {
  // Set once graphics mode could not be started again. The reporter keeps
  // this handler, as whoever installed it set it for the time in graphics
  // mode; it only stops trying graphics mode.
  auto in_text_mode = std::make_shared<bool>(false);
  return [text_mode_handler, in_text_mode](const std::string& message) {
    if (!*in_text_mode) platform::graphics::fg_term();
    if (text_mode_handler) text_mode_handler(message);
    if (*in_text_mode || platform::graphics::fg_init()) return;
    *in_text_mode = true;
    errors.report(3, "Could not re-initialise graphics\n");
  };
}

void screen_message_handler(const std::string& message) {
  platform::graphics::framebuffer& display = platform::graphics::screen();
  const platform::graphics::box whole = display.display_box();
  const int top = whole.y2, character_height = display.char_height();
  display.fill_box(display.foreground(), {whole.x1, top - character_height + 1, whole.x2, top});
  display.draw_text(display.background(), {0, top - character_height}, one_line(message), whole);
  platform::keyboard& keys = platform::keyboard::get();
  if (!errors.is_exiting()) {
    keys.wait_any_key(message);
    return;
  }
  keys.wait_any_key("");
  platform::graphics::fg_term();
  platform::write_to_standard_error(message);
  if (message.empty() || message.back() != '\n') platform::write_to_standard_error("\n");
}
