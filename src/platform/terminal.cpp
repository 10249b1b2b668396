/*
 * Switches the controlling terminal between normal and raw mode, and reads, writes and waits on
 * it. Callers change a depth, a suspension count or the key-reading flag; apply_mode works out
 * from these whether raw mode is due and acts only when the answer changes. The normal settings
 * are saved before the first change, and restore puts them back, on leaving raw mode and at exit
 * alike. Window size changes pass from the signal handler through a flag to wait_for_input, which
 * runs the hooks.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/exit_actions.h"

namespace platform {
namespace {

// The mode to restore; a plain struct so that a signal handler can use it.
struct termios normal_mode;

// xterm's "send Escape when Meta modifies a key" (mode 1036), saved and set
// for raw mode, and put back as it was when raw mode ends.
constexpr char alt_sends_escape[] = "\x1b[?1036s\x1b[?1036h";
constexpr char alt_as_before[] = "\x1b[?1036r";
volatile sig_atomic_t alt_escape_asked = 0;

// The handler only raises this flag; the hooks run later, outside the signal, where they may
// allocate and draw.
volatile sig_atomic_t size_changed = 0;

extern "C" void on_size_change(int) { size_changed = 1; }

// Async-signal-safe: only write(2).
void write_all(int fd, const char* bytes, std::size_t length) {
  // write may take only part of the bytes, so the rest is offered again; an interrupted call is
  // retried, and another failure drops what is left.
  while (length > 0) {
    ssize_t done = ::write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    length -= std::size_t(done);
  }
}

bool is_xterm() {
  const char* type = std::getenv("TERM");
  return type && std::strncmp(type, "xterm", 5) == 0;
}

}  // namespace

terminal* terminal::controlling() {
  // The initializer runs once, so a failed open is remembered too and later calls return null
  // again.
  static terminal* the_terminal = []() -> terminal* {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (!::isatty(fd)) {
      ::close(fd);
      return nullptr;
    }
    return new terminal(fd);  // lives until the process ends
  }();
  return the_terminal;
}

terminal::terminal(int fd) : fd_(fd), asks_alt_escape_(is_xterm()) {}

void terminal::enter_raw_mode() {
  ++raw_depth_;
  apply_mode();
}

void terminal::leave_raw_mode() {
  if (raw_depth_ > 0) --raw_depth_;
  apply_mode();
}

void terminal::suspend_raw_mode() {
  ++suspended_;
  apply_mode();
}

void terminal::resume_raw_mode() {
  if (suspended_ > 0) --suspended_;
  apply_mode();
}

void terminal::begin_key_read() {
  reading_keys_ = true;
  apply_mode();
}

void terminal::end_key_read() {
  reading_keys_ = false;
  apply_mode();
}

std::uint8_t terminal::erase_character() {
  struct termios mode {};
  // In raw mode the saved settings still hold the user's own erase key. Anything but 08 is
  // reported as 7F.
  if (saved_) {
    mode = normal_mode;
  } else if (::tcgetattr(fd_, &mode) != 0) {
    return 0x7F;
  }
  return mode.c_cc[VERASE] == 0x08 ? 0x08 : 0x7F;
}

bool terminal::save_normal_mode() {
  // Saving again during raw mode would take the raw settings for the normal ones.
  if (saved_) return true;
  if (::tcgetattr(fd_, &normal_mode) != 0) return false;
  saved_ = true;
  at_exit([this] { restore(); });
  return true;
}

void terminal::apply_mode() {
  // Reading keys forces raw mode even while suspended; otherwise a single suspension outweighs
  // every depth: depth 2 with one suspension is normal, and resuming makes it raw again.
  const bool raw = reading_keys_ || (raw_depth_ > 0 && suspended_ == 0);
  if (raw == raw_now_) return;
  if (!raw) {
    restore();
    return;
  }
  // raw_now_ stays false here, so the next call tries again.
  if (!save_normal_mode()) return;
  struct termios mode = normal_mode;
  mode.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  mode.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN);  // ISIG stays: Ctrl-C still interrupts
  // A read returns as soon as one byte is there, with no timer.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &mode);  // keys typed ahead stay to be read
  if (asks_alt_escape_) {
    write_all(fd_, alt_sends_escape, sizeof alt_sends_escape - 1);
    alt_escape_asked = 1;
  }
  raw_now_ = true;
}

// Async-signal-safe: it also runs when a signal ends the program.
void terminal::restore() {
  if (alt_escape_asked) {
    alt_escape_asked = 0;
    write_all(fd_, alt_as_before, sizeof alt_as_before - 1);
  }
  if (saved_) ::tcsetattr(fd_, TCSANOW, &normal_mode);
  raw_now_ = false;
}

bool terminal::wait_for_input(int timeout_ms) {
  struct pollfd request {
    fd_, POLLIN, 0
  };
  for (;;) {
    int ready = ::poll(&request, 1, timeout_ms);
    if (ready > 0) return (request.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
    if (size_changed) after_resize();
  }
}

std::string terminal::read_available() {
  std::string bytes;
  char buffer[256];
  // Polling with no timeout keeps read from blocking when nothing is waiting.
  while (wait_for_input(0)) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, std::size_t(got));
    // A short read means the input is drained for now.
    if (std::size_t(got) < sizeof buffer) break;
  }
  return bytes;
}

void terminal::write(std::string_view bytes) { write_all(fd_, bytes.data(), bytes.size()); }

void terminal::beep() { write("\a"); }

void terminal::set_text_presenter(std::function<void()> step_aside, std::function<void()> come_back) {
  step_aside_ = std::move(step_aside);
  come_back_ = std::move(come_back);
}

void terminal::text_presenter_step_aside() {
  if (step_aside_) step_aside_();
}

void terminal::text_presenter_come_back() {
  if (come_back_) come_back_();
}

int terminal::add_resize_hook(std::function<void()> hook) {
  if (resize_hooks_.empty()) {
    struct sigaction handler {};
    handler.sa_handler = on_size_change;
    sigemptyset(&handler.sa_mask);
    // Reads elsewhere go on; a wait for input (poll) is interrupted all the same and redraws.
    handler.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &handler, nullptr);
  }
  int id = int(resize_hooks_.size()) + 1;
  resize_hooks_.emplace_back(id, std::move(hook));
  return id;
}

void terminal::after_resize() {
  // Cleared before the hooks run, so that a resize during them raises it again and is not lost.
  size_changed = 0;
  for (auto& [id, hook] : resize_hooks_) hook();
}

void terminal::size(int& rows, int& columns) const {
  struct winsize window {};
  if (::ioctl(fd_, TIOCGWINSZ, &window) == 0) {
    rows = window.ws_row;
    columns = window.ws_col;
  } else {
    rows = columns = 0;
  }
}

normal_terminal_mode::normal_terminal_mode() : tty_(terminal::controlling()) {
  if (tty_) tty_->suspend_raw_mode();
}

normal_terminal_mode::~normal_terminal_mode() {
  if (tty_) tty_->resume_raw_mode();
}

}  // namespace platform
