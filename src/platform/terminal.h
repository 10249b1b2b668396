#pragma once
// The controlling terminal of the process: the one module that owns it. It
// switches the terminal into raw mode and back (back on every exit path),
// reads the bytes of keys and writes to the terminal.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class terminal {
 public:
  // The controlling terminal, or none when the process has none.
  static terminal* controlling();

  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  int descriptor() const { return fd_; }

  // Raw mode nests: the terminal returns to its normal mode when every
  // enter_raw_mode has been matched by leave_raw_mode, or when the process ends.
  void enter_raw_mode();
  void leave_raw_mode();

  // Waits up to timeout_ms (-1: without end) for input; true when some is there.
  bool wait_for_input(int timeout_ms);
  // The bytes that can be read without waiting.
  std::string read_available();

  void write(std::string_view bytes);
  void beep();

  // Rows and columns of the terminal window (0, 0 when unknown).
  void size(int& rows, int& columns) const;

  // The text screen's presenter says how it steps aside while something else
  // (the graphics screen shown in the terminal) draws there, and how it comes
  // back and redraws. Either may be empty.
  void set_text_presenter(std::function<void()> step_aside, std::function<void()> come_back);
  void text_presenter_step_aside();
  void text_presenter_come_back();

  // Called, outside any signal handler, when the terminal window has changed
  // its size while the program waited for input, so that what is shown there
  // is drawn again for the new size.
  int add_resize_hook(std::function<void()> hook);

 private:
  explicit terminal(int fd);
  void restore();

  int fd_;
  void after_resize();

  std::function<void()> step_aside_, come_back_;
  std::vector<std::pair<int, std::function<void()>>> resize_hooks_;
  int raw_depth_ = 0;
  bool saved_ = false;
};

}  // namespace platform
