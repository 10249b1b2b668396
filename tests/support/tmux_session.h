#pragma once
// A program run in a real terminal: a detached tmux session of its own, 80 x
// 25 cells with no status line, whose screen the test reads and to which it
// sends keys; after the program, its exit status and the terminal's mode.
// The tmux server's socket lies in the session's scratch folder, so nothing
// is left in tmux's folder in /tmp.

#include <string>

#include "test_support.h"

namespace test_support {

// The text quoted for sh.
std::string shell_quoted(const std::string& text);

class tmux_session {
 public:
  // Runs the command under sh; afterwards the shell records its exit status
  // and `stty -a` of the terminal in a file. The configuration's lines are
  // added to the session's own (such as "set -s extended-keys always\n").
  explicit tmux_session(const std::string& program_command, const std::string& configuration = "");
  ~tmux_session();
  tmux_session(const tmux_session&) = delete;
  tmux_session& operator=(const tmux_session&) = delete;

  std::string tmux(const std::string& arguments) const;
  std::string screen() const;
  // What the terminal shows once it holds the text and has stopped changing
  // (or after ten seconds).
  std::string screen_with(const std::string& text) const;
  // Keys as tmux send-keys names them ("Down Enter", "-l text").
  void keys(const std::string& names) const;
  // The exit status line ("status=0") and the terminal's mode after the program ended.
  std::string after() const;
  bool alternate_screen_on() const;

 private:
  std::string after_file() const { return folder_ / "after.txt"; }

  scratch_folder folder_;
  std::string socket_;
};

// Whether `stty -a` shows the terminal's normal mode: canonical input with echo.
bool normal_mode(const std::string& stty);

}  // namespace test_support
