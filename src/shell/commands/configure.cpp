#include "shared/error_reporter.h"
#include "shell/commands/commands.h"
#include "shell/forms.h"
#include "shell/pedparms.h"
#include "shell/switches.h"

namespace {

const char* const configure_items = "Change configuration^Load old configuration^Save configuration";
enum configure_item { change = 1, load_old = 2, save = 3 };

// What an empty line of Change configuration opens: the settings form on
// parms; 1 when it was accepted, 0 (the configuration menu again) for Esc.
int edit_settings(stemma_session& session) {
  session.windows.print_message("%s", form_prompt);
  return session.windows.forms.settings.edit(parms);
}

// 0 sends the user back to the configuration menu.
int change_configuration(stemma_session& session) {
  session.windows.print_message("Enter ? for help");
  std::string line;
  for (;;) {
    line.clear();
    if (!textui::ask(session.windows.input_window, "Enter flags or press Enter to use window-editor:\n", line))
      return 0;
    if (line != "?") break;
    session.windows.show_in_error_window(help_text);
  }
  if (!line.empty()) return parse_switches(line);
  return edit_settings(session);
}

// The configuration read from a file never decides between the prompt and
// the menus. The settings check shows its messages in the settings form's
// message window, as when the form is accepted.
int load_configuration(stemma_session& session, const std::string& name) {
  const unsigned char run_mode = parms.run_mode;
  editable_pedparms& form = session.windows.forms.settings;
  int loaded =
      parms.load(configuration_version, name, [&form](const std::string& message) { form.report_error(message); });
  parms.run_mode = run_mode;
  return loaded;
}

// Whether the command has done its work.
bool carry_out(stemma_session& session, int item, std::string& name) {
  standard_windows& windows = session.windows;
  switch (item) {
    case change: return change_configuration(session) != 0;
    case load_old:
      windows.print_message("Select file to load");
      return session.file_names.ask(name) && load_configuration(session, name);
    case save:
      windows.print_message("Select file to save to\n(Use STEMMA.CFG for new default configuration)");
      if (!session.file_names.ask(name)) return false;
      // A configuration not saved is something asked for and not done.
      if (parms.save(configuration_version, name)) return true;
      session.note_failure();
      return false;
    default: return true;
  }
}

}  // namespace

void configure(stemma_session& session) {
  textui::menu options = command_menu(session, configure_items);
  std::string name;
  int chosen = 0;
  do {
    session.windows.print_message("Select option");
    chosen = options.select(chosen);
    if (chosen == 0) return;
  } while (!carry_out(session, chosen, name));
}
