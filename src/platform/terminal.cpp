#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/exit_actions.h"

namespace platform {
namespace {

// The mode to restore; a plain struct so that a signal handler can use it.
struct termios normal_mode;

volatile sig_atomic_t size_changed = 0;

extern "C" void on_size_change(int) { size_changed = 1; }

}  // namespace

terminal* terminal::controlling() {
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

terminal::terminal(int fd) : fd_(fd) {}

void terminal::enter_raw_mode() {
  if (raw_depth_++ > 0) return;
  if (!saved_) {
    if (::tcgetattr(fd_, &normal_mode) != 0) return;
    saved_ = true;
    at_exit([this] { restore(); });
  }
  struct termios raw = normal_mode;
  raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN);  // ISIG stays: Ctrl-C still interrupts
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &raw);  // keys typed ahead stay to be read
}

void terminal::leave_raw_mode() {
  if (raw_depth_ == 0 || --raw_depth_ > 0) return;
  restore();
}

void terminal::restore() {
  if (saved_) ::tcsetattr(fd_, TCSANOW, &normal_mode);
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
  while (wait_for_input(0)) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, std::size_t(got));
    if (std::size_t(got) < sizeof buffer) break;
  }
  return bytes;
}

void terminal::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd_, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes.remove_prefix(std::size_t(done));
  }
}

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

}  // namespace platform
