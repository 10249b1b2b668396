/*
 * Clears the session's pedigree file name, asks for a new one and loads from it, unless the user
 * gives up.
 */
#include "shell/commands/commands.h"
#include "shell/load_pedigree.h"

void load_pedigree_file(stemma_session& session) {
  session.windows.print_message("Select the file to load in the pedigree from");
  std::string& name = session.pedigree_file_name;
  name.clear();
  if (!session.file_names.ask(name)) return;
  session.windows.print_message("Loading file %s", name.c_str());
  load_pedigree(session, name);
}
