#include "pedigree/pedigree.h"
#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/commands/commands.h"

bool save_pedigree_asking(stemma_session& session) {
  standard_windows& windows = session.windows;
  windows.print_message("Select the file to save the pedigree to");
  std::string& name = session.pedigree_file_name;
  if (!session.file_names.ask(name)) return false;
  windows.print_message("Saving pedigree in file %s", name.c_str());
  if (save_pedigree(session.members, name)) {
    session.note_members_kept();
    return true;
  }
  // The pedigree not saved, like a diagram not written, is something asked
  // for and not done: the run does not end with status 0.
  session.note_failure();
  // A file that could not be opened (code 2, from the file itself) is also
  // told in the message window, once the error window has been read.
  if (errors.code() == 2) {
    windows.print_message("Could not open file %s", name.c_str());
    platform::keyboard::get().wait_any_key(format_text("Could not open file %s\n", name.c_str()));
  }
  return false;
}

void save_pedigree_file(stemma_session& session) { save_pedigree_asking(session); }
