#include "pedigree/pedigree.h"
#include "shell/commands/commands.h"

void save_pedigree_file(stemma_session& session) {
  session.windows.print_message("Select the file to save the pedigree to");
  std::string& name = session.pedigree_file_name;
  if (!session.file_names.ask(name)) return;
  session.windows.print_message("Saving pedigree in file %s", name.c_str());
  // The pedigree not saved, like a diagram not written, is something asked
  // for and not done: the run does not end with status 0.
  if (!save_pedigree(session.members, name)) session.note_failure();
}
