#include "shell/commands/commands.h"

// Nothing is saved: what was not saved is gone.
void quit_program(stemma_session& session) {
  session.members.clear();
  session.forget_members();
  session.end_run(0);
}
