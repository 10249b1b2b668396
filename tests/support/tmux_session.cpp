#include "tmux_session.h"

#include <chrono>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so they are closed, an escaped quote is added
      // and they are opened again: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

tmux_session::tmux_session(const std::string& program_command, const std::string& configuration) {
  write_file(folder_ / "tmux.conf", "set -g status off\nset -g default-terminal screen\n" + configuration);
  // The server's socket lies in the scratch folder, and goes with it. A
  // socket's path holds at most 107 bytes.
  socket_ = folder_ / "tmux";
  if (socket_.size() > 107)
    throw std::runtime_error("tmux cannot make its socket " + socket_ +
                             ": the path is longer than 107 bytes; build in a folder with a shorter path");
  // The shell outlives a Ctrl-C that ends the program (the program still gets the default).
  std::string script = "trap true INT; " + program_command + "; echo status=$? > " + after_file() +
                       ".part; stty -a >> " + after_file() + ".part; mv " + after_file() + ".part " + after_file() +
                       "; sleep 60";
  tmux("-f " + folder_ / "tmux.conf" + " new-session -d -x 80 -y 25 " + shell_quoted("sh -c " + shell_quoted(script)));
}

tmux_session::~tmux_session() { tmux("kill-server"); }

std::string tmux_session::tmux(const std::string& arguments) const {
  return output_of("env -u TMUX tmux -u -S " + shell_quoted(socket_) + " " + arguments + " 2>&1");
}

std::string tmux_session::screen() const { return tmux("capture-pane -p"); }

std::string tmux_session::screen_with(const std::string& text) const {
  std::string shown, before;
  for (int tries = 0; tries < 200; ++tries) {
    before = std::move(shown);
    shown = screen();
    // The program may still be drawing the rest: the screen is taken once it stays as it is.
    if (shown.find(text) != std::string::npos && shown == before) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return shown;
}

void tmux_session::keys(const std::string& names) const { tmux("send-keys " + names); }

std::string tmux_session::after() const {
  for (int tries = 0; tries < 200 && !file_exists(after_file()); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return file_exists(after_file()) ? read_file(after_file()) : "";
}

bool tmux_session::alternate_screen_on() const {
  return tmux("display-message -p '#{alternate_on}'").find('1') != std::string::npos;
}

bool normal_mode(const std::string& stty) {
  std::set<std::string> flags;
  std::istringstream words(stty);
  // Whole words are kept, so a switched-off -echo does not count as echo.
  for (std::string word; words >> word;) flags.insert(word);
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr"}) {
    if (!flags.count(flag)) return false;
  }
  return true;
}

}  // namespace test_support
