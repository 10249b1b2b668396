#include <cstdlib>

#include "platform/commands.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "shell/commands/commands.h"

namespace {

// COMSPEC names the command processor, as on DOS; else the user's own shell.
std::string command_processor() {
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    if (const char* program = std::getenv(variable); program && *program) return program;
  }
  return "/bin/sh";
}

}  // namespace

// The line runs as PROGRAM -c LINE in the terminal in its normal mode. A
// command that fails has still been run: its messages stay in sight until a key.
void use_dos(stemma_session& session) {
  standard_windows& windows = session.windows;
  windows.print_message("Use MSDOS operating system commands");
  std::string line;
  if (!textui::ask(windows.input_window, "Enter DOS command:\n", line)) return;
  windows.main_menu.hide();
  windows.message_window.hide();
  clear_text_screen();
  platform::text_screen& screen = platform::text_screen::get();
  screen.suspend();
  screen.clear_terminal();
  bool ran = platform::run_at_terminal(command_processor(), {"-c", line}).start_error == 0;
  if (ran) {
    platform::console_output("\nPress any key to return to STEMMA");
    platform::keyboard::get().wait_any_key("");
    // What the next command writes at the terminal starts on a line of its own.
    platform::console_output("\n");
  }
  screen.open();
  clear_text_screen();
  windows.main_menu.show();
  windows.message_window.show();
  if (!ran) errors.report(2, "\nCould not run COMMAND.COM\n");
}
