/*
 * Keeps the latest count and puts off writing it: update() records it and, only when the text
 * screen says a showing is due, calls show() and presents the screen.
 */
#include "shell/count_message.h"

#include <string>

#include "platform/text_screen.h"
#include "shared/text_scan.h"

void count_message::update(int count) {
  count_ = count;
  waiting_ = true;
  platform::text_screen& screen = platform::text_screen::get();
  if (!screen.showing_due()) return;
  show();
  screen.present();
}

void count_message::show() {
  if (!waiting_) return;
  waiting_ = false;
  std::string text = format_text(format_, count_);
  std::size_t length = text.size();
  textui::window& window = windows_.message_window;
  if (shown_length_ == 0 || window.state() != textui::window_state::visible) {
    windows_.print_message("%s", text.c_str());
  } else {
    // Written over the last count, as opening the window again and printing
    // would leave it.
    if (length < shown_length_) text.append(shown_length_ - length, ' ');
    window.go_to(0, 0);
    window.put_text(text);
    // The blanks cover the end of a longer text: "9 left" after "10 left" gets one, and the cursor
    // returns to column 6.
    if (text.size() != length) window.go_to(0, int(length));
  }
  shown_length_ = length;
}
