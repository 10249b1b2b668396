// A small program over stemma's windows, run by the tests in a real
// terminal (tmux) and by the benchmark script:
//   textui_demo menu [PIDFILE]   a menu of colours; the choice is shown, then any key ends it
//   textui_demo crash [PIDFILE]  as menu, but the program crashes after the choice
//   textui_demo prompt           reads lines at the input window until X or the end of input,
//                                echoing each as console output
//   textui_demo count N          shows "%d read OK" N times, then waits for a key
//   textui_demo suspend FILE     as a command run from the menu: gives the terminal back in its
//                                normal mode, records `stty -a` in FILE, waits for a key, comes back
//   textui_demo aside            as another display would: the screen steps aside, something else
//                                is written to the terminal, a key, and the screen comes back
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/standard_windows.h"
#include "textui/error_window.h"

namespace {

void write_pid(int argc, char** argv) {
  if (argc > 2) std::ofstream(argv[2]) << ::getpid() << "\n";
}

int run_menu(standard_windows& windows, bool crash) {
  windows.print_message("Choose a colour");
  int chosen = windows.main_menu.select("Red^Green^Blue^", 1);
  windows.input_window.open();
  windows.input_window.print("You chose %d\n", chosen);
  if (crash) std::raise(SIGSEGV);
  platform::keyboard::get().wait_any_key("Press any key\n");
  return 0;
}

int run_prompt(standard_windows& windows) {
  std::string line;
  for (;;) {
    windows.input_window.open();
    windows.input_window.print("Enter ID or flags, /M for menus, X to exit\n");
    if (!windows.input_window.read_line_from(line, 50, stdin) || line == "X") return 0;
    // As a text diagram is echoed: at the bottom of the screen, which scrolls.
    windows.input_window.hide();
    platform::text_screen::get().move_cursor(24, 0);
    platform::console_output(format_text("%79.79s\n", ("got " + line).c_str()));
  }
}

int run_suspend(standard_windows& windows, const char* file) {
  windows.print_message("Before the command");
  platform::text_screen& screen = platform::text_screen::get();
  screen.suspend();
  std::string command = std::string("stty -a > ") + file;
  if (std::system(command.c_str()) != 0) return 1;
  platform::console_output("\nPress any key to return");
  platform::keyboard::get().wait_any_key("");
  screen.open();
  windows.print_message("After the command");
  platform::keyboard::get().wait_any_key("");
  return 0;
}

int run_aside(standard_windows& windows) {
  windows.print_message("Text screen");
  platform::keyboard::get().wait_any_key("");
  platform::terminal* tty = platform::terminal::controlling();
  if (!tty) return 1;
  tty->text_presenter_step_aside();
  tty->write("\x1b[H\x1b[2JANOTHER DISPLAY");
  platform::keyboard::get().wait_any_key("");
  tty->text_presenter_come_back();
  platform::keyboard::get().wait_any_key("");
  return 0;
}

int run_count(standard_windows& windows, int count) {
  for (int k = 1; k <= count; ++k) windows.print_message("%d read OK", k);
  platform::keyboard::get().wait_any_key("");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  standard_windows windows;
  error_modes modes;
  modes.exiting(false).handler(textui::text_mode_error_handler(windows.error_window));
  platform::text_screen::get().clear_screen();
  if (mode == "menu" || mode == "crash") {
    write_pid(argc, argv);
    return run_menu(windows, mode == "crash");
  }
  if (mode == "prompt") return run_prompt(windows);
  if (mode == "suspend" && argc > 2) return run_suspend(windows, argv[2]);
  if (mode == "aside") return run_aside(windows);
  if (mode == "count" && argc > 2) return run_count(windows, std::atoi(argv[2]));
  std::fprintf(stderr, "usage: textui_demo menu|crash|prompt|count N|suspend FILE|aside\n");
  return 1;
}
