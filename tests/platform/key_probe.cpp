// A small program over the keyboard layer for the tests: each argument is an
// action ("read" a key and print its code, "wait" for any key, "ready" to take
// the terminal for keys and say so, "pause" until SIGUSR1 comes, "raw" to put
// the terminal in raw mode and wait to be ended by a signal, "ask" the
// terminal for its device attributes and print each answer, Escape shown as
// ^[, "ask-once" the same with no more than 100 ms for the answer).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  sigset_t resume;
  sigemptyset(&resume);
  sigaddset(&resume, SIGUSR1);
  sigprocmask(SIG_BLOCK, &resume, nullptr);  // a SIGUSR1 sent early waits for the pause
  platform::keyboard& keyboard = platform::keyboard::get();
  for (int i = 1; i < argc; ++i) {
    std::string action = argv[i];
    if (action == "read") {
      std::printf("%04X\n", unsigned(keyboard.read_key()));
    } else if (action == "wait") {
      keyboard.wait_any_key("Press any key\n");
      std::printf("waited\n");
    } else if (action == "ready") {
      keyboard.key_waiting();
      std::printf("ready\n");
    } else if (action == "pause") {
      std::printf("paused\n");
      std::fflush(stdout);
      int signal_number = 0;
      sigwait(&resume, &signal_number);
    } else if (action == "ask" || action == "ask-once") {
      auto is_last = [](std::string_view answer) { return !answer.empty() && answer.back() == 'c'; };
      const auto answers = keyboard.ask_terminal("\x1b[c", is_last, action == "ask" ? 20000 : 100);
      for (std::string answer : answers) {
        for (std::size_t at = answer.find('\x1b'); at != std::string::npos; at = answer.find('\x1b', at))
          answer.replace(at, 1, "^[");
        std::printf("answer %s\n", answer.c_str());
      }
      std::printf("answers %zu\n", answers.size());
    } else if (action == "raw") {
      if (platform::terminal* tty = platform::terminal::controlling()) tty->enter_raw_mode();
      std::printf("raw\n");
      std::fflush(stdout);
      for (;;) ::pause();
    }
    std::fflush(stdout);
  }
  return 0;
}
