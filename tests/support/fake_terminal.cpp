/*
 * Runs a program in a child process on a pseudo-terminal, so that a test can type to it and read
 * what it shows. The parent keeps the master side: typed bytes go in there, and all that is read
 * is appended to output_, which is never cleared here. The waiting methods keep reading while they
 * wait, up to a shared time limit. Signals belong before wait_for_end, which forgets the child
 * once it has ended.
 */
#include "fake_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace test_support {
namespace {

constexpr auto patience = std::chrono::seconds(20);

}  // namespace

fake_terminal::fake_terminal(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder,
                             const std::map<std::string, std::optional<std::string>>& environment, window_size size) {
  struct termios normal {};
  ::cfmakeraw(&normal);
  // cfmakeraw turned these off; setting them again gives the line-by-line, echoing terminal that
  // in_normal_mode looks for.
  normal.c_lflag |= ECHO | ICANON | ISIG;
  normal.c_iflag |= ICRNL;
  normal.c_oflag |= OPOST | ONLCR;
  struct winsize window {};
  window.ws_row = (unsigned short)size.rows;
  window.ws_col = (unsigned short)size.columns;
  window.ws_xpixel = (unsigned short)size.width_pixels;
  window.ws_ypixel = (unsigned short)size.height_pixels;
  pid_ = ::forkpty(&master_, nullptr, &normal, &window);
  // The parent, or a failed fork with -1, leaves here. The rest runs in the child and must end in
  // execv or _exit, never return into the test.
  if (pid_ != 0) return;
  for (const char* name : {"STEMMA_KEYS", "TMUX", "STY", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
  ::setenv("TERM", "xterm-256color", 1);
  // Applied after the defaults above, so a test can override them; an entry without a value
  // removes the variable.
  for (const auto& [name, value] : environment) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

fake_terminal::~fake_terminal() {
  // After wait_for_end pid_ is -1, and kill would take that as every process it may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void fake_terminal::type(const std::string& bytes) {
  std::size_t done = 0;
  // write may accept only part of the bytes, so the rest is sent again.
  while (done < bytes.size()) {
    const ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (put <= 0) return;
    done += std::size_t(put);
  }
}

bool fake_terminal::read_some(int timeout_ms) {
  struct pollfd request {
    master_, POLLIN, 0
  };
  // False means that nothing came in time or that reading failed, as it does on Linux once the
  // child's side is closed.
  if (::poll(&request, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  output_.append(buffer, std::size_t(got));
  return true;
}

bool fake_terminal::read_until(const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + patience;
  // The whole output is searched, so text shown before the call matches at once.
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    read_some(20);
  }
  return true;
}

bool fake_terminal::read_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    read_some(20);
  }
  // What the program wrote before is all in the terminal by now.
  while (read_some(0)) {
  }
  return true;
}

int fake_terminal::wait_for_end() {
  const auto end = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) return -1;
    // Without this a child with much to write would block on a full terminal and never end.
    read_some(20);
  }
  pid_ = -1;
  while (read_some(0)) {
  }
  // Death by a signal gives -1, as running out of time does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void fake_terminal::signal(int number) { ::kill(pid_, number); }

bool fake_terminal::in_normal_mode() const {
  struct termios now {};
  ::tcgetattr(master_, &now);
  return (now.c_lflag & ECHO) && (now.c_lflag & ICANON);
}

}  // namespace test_support
