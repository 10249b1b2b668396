#pragma once
// A program on a pseudo-terminal of the test's own, as it runs in a user's
// terminal window: the test reads all that the program writes there, and
// types, or answers the program's questions to the terminal, in its place.
// The window's size may be given in pixels too, as terminals that draw
// pictures give it.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct window_size {
  int rows = 25, columns = 80;
  int width_pixels = 0, height_pixels = 0;  // 0: not told
};

class fake_terminal {
 public:
  // Runs the program in the folder, with the test's environment changed: each
  // name set to its value, or removed for none. STEMMA_KEYS, TMUX, STY,
  // DISPLAY and WAYLAND_DISPLAY are removed first and TERM is xterm-256color.
  fake_terminal(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                const std::map<std::string, std::optional<std::string>>& environment, window_size size = {});
  ~fake_terminal();
  fake_terminal(const fake_terminal&) = delete;
  fake_terminal& operator=(const fake_terminal&) = delete;

  void type(const std::string& bytes);
  // Reads what the program writes until the output holds text, or 20 seconds pass; whether it does.
  bool read_until(const std::string& text);
  // Reads until done() holds (or 20 seconds pass), and all that was written
  // before it came to hold; whether it does.
  bool read_until(const std::function<bool()>& done);
  // All that the program has written so far.
  const std::string& output() const { return output_; }
  // The exit status of the program once it has ended (reading what it
  // writes meanwhile), -1 when a signal ended it or it did not end in 20 seconds.
  int wait_for_end();
  void signal(int number);
  // Whether the terminal is in its normal mode: canonical input with echo.
  bool in_normal_mode() const;

 private:
  // Reads what has come within the milliseconds; false when nothing has.
  bool read_some(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace test_support
