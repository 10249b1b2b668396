#pragma once
// The graphics screen's hold on the controlling terminal while a presenter
// draws there: the text screen's presenter steps aside, the terminal goes
// into raw mode (keys typed meanwhile are not echoed over the picture) and
// onto its alternate screen, cleared, with the cursor hidden. When the
// session ends, and however the program ends while it lasts, the terminal is
// given back as it was: its own screen, the cursor, its normal mode, and the
// text screen drawn again.

#include "platform/exit_actions.h"
#include "platform/terminal.h"

namespace platform::graphics {

// The terminal's window in cells, and its character cell in pixels where the
// terminal tells it (0 otherwise).
struct terminal_window {
  int rows = 0, columns = 0;
  int cell_width = 0, cell_height = 0;
};

class terminal_session {
 public:
  explicit terminal_session(terminal& tty);
  ~terminal_session();
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  terminal& tty() const { return tty_; }
  terminal_window window() const;

  // Bytes sent, however the program ends, before the terminal is given back
  // (they remove what a presenter put there), and at once when ending_bytes
  // goes. Kept where a signal handler may write them.
  class ending_bytes {
   public:
    ending_bytes(terminal& tty, std::string bytes);
    ~ending_bytes();
    ending_bytes(const ending_bytes&) = delete;
    ending_bytes& operator=(const ending_bytes&) = delete;

   private:
    exit_action_id action_;
  };

 private:
  terminal& tty_;
  exit_action_id restore_ = 0;
};

}  // namespace platform::graphics
