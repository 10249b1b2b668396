#include "platform/keyboard.h"
#include "platform/keys.h"
#include "shell/commands/commands.h"

namespace {

// Y, N or Esc; other keys are refused with a beep.
platform::key_code yes_no_or_escape() {
  for (;;) {
    const platform::key_code key = platform::keyboard::get().read_key();
    const char typed = char(key & 0xFF);
    if (key == platform::key::escape || typed == 'y' || typed == 'Y' || typed == 'n' || typed == 'N') return key;
    textui::beep();
  }
}

}  // namespace

// Members changed since they were last loaded or saved are not lost without
// a word: Y saves them first (the name asked for as Save asks for it), N
// quits, Esc goes back to the menu, and so does a save given up or failed.
void quit_program(stemma_session& session) {
  if (session.members_changed()) {
    session.windows.print_message("Pedigree changed: save it first? (Y/N)");
    const platform::key_code answer = yes_no_or_escape();
    if (answer == platform::key::escape) return;
    const char typed = char(answer & 0xFF);
    if ((typed == 'y' || typed == 'Y') && !save_pedigree_asking(session)) return;
  }
  session.members.clear();
  session.forget_members();
  session.end_run(0);
}
