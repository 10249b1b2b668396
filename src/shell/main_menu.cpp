/*
 * Joins the table of commands into one menu text and runs whichever command is chosen, round after
 * round, until a command ends the session.
 */
#include "shell/main_menu.h"

#include "shared/error_reporter.h"
#include "shell/commands/commands.h"

std::string main_menu_items() {
  std::string items;
  for (const main_menu_command& command : main_menu_commands()) {
    if (!items.empty()) items += '^';
    items += command.item;
  }
  return items;
}

int run_main_menu(stemma_session& session) {
  standard_windows& windows = session.windows;
  windows.message_window.title(message_window_title());
  const std::string items = main_menu_items();
  const auto commands = main_menu_commands();
  int chosen = 0;
  while (!session.ending()) {
    errors.clear_code();
    windows.print_message("Use cursor keys and ENTER to select\nor ESC to abort");
    chosen = windows.main_menu.select(items, chosen);
    // Items count from 1 in table order, so 1 runs commands[0]; a number outside the table runs
    // nothing.
    if (chosen >= 1 && chosen <= int(commands.size())) commands[std::size_t(chosen - 1)].run(session);
  }
  return session.exit_status();
}
