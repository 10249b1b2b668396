/*
 * Takes the terminal over for drawing and gives it back. The closing bytes are registered with
 * at_exit beforehand, and the destructors run the same actions through run_exit_action, so both
 * ways out write the same thing.
 */
#include "platform/graphics/terminal_session.h"

#include <sys/ioctl.h>

#include <string>
#include <utility>

namespace platform::graphics {

terminal_session::terminal_session(terminal& tty) : tty_(tty) {
  tty_.text_presenter_step_aside();
  tty_.enter_raw_mode();
  tty_.write("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
  terminal* restored = &tty_;
  restore_ = at_exit([restored] { restored->write("\x1b[0m\x1b[?25h\x1b[?1049l"); });
}

terminal_session::~terminal_session() {
  // Undoes the constructor's steps in reverse: the alternate screen must be left before the text
  // presenter draws again.
  run_exit_action(restore_);
  tty_.leave_raw_mode();
  tty_.text_presenter_come_back();
}

terminal_window terminal_session::window() const {
  terminal_window now;
  struct winsize size {};
  // On failure all sizes stay 0, and callers choose their own defaults.
  if (::ioctl(tty_.descriptor(), TIOCGWINSZ, &size) != 0) return now;
  now.rows = size.ws_row;
  now.columns = size.ws_col;
  if (size.ws_row > 0 && size.ws_col > 0) {
    // Rounded down: 1283 pixels over 160 columns give 8; a terminal reporting no pixel size gives
    // 0.
    now.cell_width = size.ws_xpixel / size.ws_col;
    now.cell_height = size.ws_ypixel / size.ws_row;
  }
  return now;
}

terminal_session::ending_bytes::ending_bytes(terminal& tty, std::string bytes) {
  terminal* shown = &tty;
  action_ = at_exit([shown, bytes = std::move(bytes)] { shown->write(bytes); });
}

terminal_session::ending_bytes::~ending_bytes() { run_exit_action(action_); }

}  // namespace platform::graphics
