// Edit a file: any text file (a pedigree file before it is loaded, a key
// file) edited in the full-screen text editor and saved. The file edited is
// not read into the pedigree.
#include "shell/commands/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/replacement_file.h"
#include "shared/error_reporter.h"

namespace {

// Only a file is edited: a folder is not read, and a device or a pipe could
// give no end (/dev/zero) or keep the editor waiting.
bool is_file(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

// The editor window shown and the text drawn as it was left; edits until Esc.
void run_editor(standard_windows& windows) {
  windows.editor_window.show();
  windows.editor.draw();
  windows.editor.edit();
}

// Asks for the file until it is read into the editor; false when the user gives up.
bool load_old_file(stemma_session& session, std::string& name) {
  standard_windows& windows = session.windows;
  for (;;) {
    windows.print_message("Select file to edit");
    if (!session.file_names.ask(name)) return false;
    std::FILE* file = is_file(name) ? std::fopen(name.c_str(), "rb") : nullptr;
    if (file) {
      std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
      windows.editor_window.show();
      // A file that could not be read whole is not edited: saving it would lose the rest.
      bool loaded = windows.editor.load(file) == 1;
      std::fclose(file);
      if (loaded) return true;
    }
    errors.report(2, "Could not open file %s\n", name.c_str());
  }
}

// Writes the text to a file of the user's choice, replacing it whole only
// when the new version is on the disk; false when the user gives up.
bool save_text(stemma_session& session, std::string& name) {
  standard_windows& windows = session.windows;
  for (;;) {
    windows.print_message("Select file to save to");
    if (!session.file_names.ask(name)) return false;
    platform::replacement_file file;
    if (file.open(name) != 0) {
      errors.report(2, "Could not open %s", name.c_str());
      continue;
    }
    errno = 0;
    int error = windows.editor.write(file.stream()) ? file.commit() : (errno ? errno : EIO);
    if (error == 0) return true;
    errors.report(3, "Error writing file %s: %s\n", name.c_str(), std::strerror(error));
  }
}

// Until the text is saved or abandoned; Esc at the save menu edits on.
void edit_until_saved(stemma_session& session, textui::menu& choice, std::string& name) {
  standard_windows& windows = session.windows;
  for (;;) {
    windows.print_message("Press ESC to finish editing, F1 for help");
    run_editor(windows);
    windows.print_message("The file must be saved to disk before it can be used");
    for (;;) {
      int chosen = choice.select("Save file^Abandon edit", 0);
      if (chosen == 0) break;
      if (chosen == 2 || save_text(session, name)) return;
    }
  }
}

}  // namespace

void edit_file(stemma_session& session) {
  standard_windows& windows = session.windows;
  textui::menu choice = command_menu(session, "Edit old file^Create new file^");
  int chosen = choice.select(0);
  std::string name;
  if (chosen == 0 || (chosen == 1 && !load_old_file(session, name))) return windows.editor.clear();
  edit_until_saved(session, choice, name);
  windows.editor.clear();
  windows.editor_window.open();
}
