#pragma once
// A count that a long task shows after each step in the message window, such
// as "%d read OK" while a pedigree file is read. Showing it each time would
// cost more than the step: the text is made and written only when the screen
// is about to be shown in the terminal, before anything waits for a key, and
// when the task ends, so that what the user sees is what showing it each
// time would show. The message window is opened for it once; while a count
// message lives nothing else writes in that window.

#include <cstddef>

#include "shell/standard_windows.h"

class count_message {
 public:
  // format: the program's own text, with one %d for the count.
  count_message(standard_windows& windows, const char* format) : windows_(windows), format_(format) {}
  // Shows the last count.
  ~count_message() { show(); }
  count_message(const count_message&) = delete;
  count_message& operator=(const count_message&) = delete;

  void update(int count);
  // Shows the last count now, if it has not been shown.
  void show();

 private:
  standard_windows& windows_;
  const char* format_;
  int count_ = 0;
  bool waiting_ = false;          // a count not yet shown
  std::size_t shown_length_ = 0;  // the text now in the window; 0 before the first
};
