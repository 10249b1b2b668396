#pragma once
// The controlling terminal of the process: the one module that owns it. It
// switches the terminal into raw mode and back (back on every exit path),
// reads the bytes of keys and writes to the terminal.

#include <cstdint>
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
  // In raw mode an xterm is also asked to send Escape before a key typed with
  // Alt (its own default sets the eighth bit instead) and, afterwards, to go
  // back to what it did before.
  void enter_raw_mode();
  void leave_raw_mode();

  // The terminal in its normal mode for a while, whoever holds raw mode: a
  // command runs there, or a line is read through the standard input. Nests;
  // raw mode comes back with the last resume.
  void suspend_raw_mode();
  void resume_raw_mode();

  // Keys are read in raw mode, also while raw mode is suspended.
  void begin_key_read();
  void end_key_read();

  // The byte the terminal's Backspace key sends: its erase character in the
  // normal mode, Ctrl-H (8) or DEL (127, also when the erase character is
  // anything else).
  std::uint8_t erase_character();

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
  // Puts the terminal in raw mode or in its normal mode, whichever is due now.
  void apply_mode();
  bool save_normal_mode();
  void restore();

  int fd_;
  void after_resize();

  std::function<void()> step_aside_, come_back_;
  std::vector<std::pair<int, std::function<void()>>> resize_hooks_;
  int raw_depth_ = 0;
  int suspended_ = 0;
  bool reading_keys_ = false;
  bool raw_now_ = false;
  bool saved_ = false;
  bool asks_alt_escape_ = false;
};

// While it lives, the controlling terminal (when there is one) is in its
// normal mode, as a line read through the standard input needs it.
class normal_terminal_mode {
 public:
  normal_terminal_mode();
  ~normal_terminal_mode();
  normal_terminal_mode(const normal_terminal_mode&) = delete;
  normal_terminal_mode& operator=(const normal_terminal_mode&) = delete;

 private:
  terminal* tty_;
};

}  // namespace platform
