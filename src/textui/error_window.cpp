#include "textui/error_window.h"

#include "platform/keyboard.h"

namespace textui {

error_reporter::handler_type text_mode_error_handler(window& error_window) {
  return [&error_window](const std::string& message) {
    error_window.open();
    error_window.print("%s", message.c_str());
    // Without a keyboard the message goes to standard error, as a line of its own.
    bool ends_line = !message.empty() && message.back() == '\n';
    platform::keyboard::get().wait_any_key(ends_line ? message : message + "\n");
    error_window.hide();
  };
}

}  // namespace textui
