/*
 * Runs the menu that changes the list of members, one loop per kind of change, each repeating
 * until the user gives up a form or a choice. The links between members are dropped before the
 * menu opens and a flag asks the next display to rebuild them. Every change made is followed by
 * two calls on the session, so that lookups by identifier start afresh and quitting offers to
 * save.
 */
#include <memory>
#include <new>

#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/forms.h"

namespace {

const char* const adjust_items = "Add member^Remove member^Edit member^Promote member^Demote member";
// Counted from 1 in the order of the texts above, because the menu's answer is switched on
// directly; 0 is left for Esc.
enum adjust_item { add_member = 1, remove_member, edit_member, promote_member, demote_member };

// New members are entered one after another until the user gives up one.
void add_members(stemma_session& session) {
  session.windows.print_message("%s", form_prompt);
  for (;;) {
    // A fresh record for each pass; one given up in the form is freed on return.
    std::unique_ptr<tab_person> entered(new (std::nothrow) tab_person);
    if (!entered) {
      errors.report(8, "Out of memory making temp tab_person");
      return;
    }
    if (!session.windows.forms.person.edit(*entered)) return;
    if (!session.members.add(entered)) return;
    session.forget_members();
    session.note_members_changed();
  }
}

// A member chosen from the list, or 0; the list starts at the one chosen last.
int choose(stemma_session& session, int& chosen_last) {
  int chosen = choose_member(session, chosen_last);
  // Esc leaves the last position as it was, so the next list still has a starting place.
  if (chosen != 0) chosen_last = chosen;
  return chosen;
}

void remove_members(stemma_session& session, int& chosen_last) {
  for (;;) {
    session.windows.print_message("Select an individual to remove (ESC when finished)");
    int chosen = choose(session, chosen_last);
    // Also reached once the last member is removed, since choose_member returns 0 for an empty
    // pedigree.
    if (chosen == 0) return;
    session.members.remove(chosen);
    session.forget_members();
    session.note_members_changed();
  }
}

void edit_members(stemma_session& session, int& chosen_last) {
  for (;;) {
    session.windows.print_message("Select an individual to edit (ESC when finished)");
    int chosen = choose(session, chosen_last);
    if (chosen == 0) return;
    session.windows.print_message("%s", form_prompt);
    // The form works on the stored member itself; when it is not accepted, nothing is noted as
    // changed and the choice comes again.
    if (!session.windows.forms.person.edit(*session.members.member(chosen))) continue;
    session.forget_members();
    session.note_members_changed();
  }
}

// Promote (to the start of the list) or demote (to its end).
void move_members(stemma_session& session, int& chosen_last, bool to_start) {
  session.windows.print_message(to_start ? "Select an individual to move to start of list (ESC when finished)"
                                         : "Select an individual to move to end of list (ESC when finished)");
  for (;;) {
    int chosen = choose(session, chosen_last);
    if (chosen == 0) return;
    to_start ? session.members.move_to_start(chosen) : session.members.move_to_end(chosen);
    session.forget_members();
    session.note_members_changed();
  }
}

}  // namespace

void adjust_pedigree(stemma_session& session) {
  session.members.unlink_all();
  // Set even if the user leaves at once, as the links are already gone; display_pedigree rebuilds
  // them only when this is set.
  relink_needed = 1;
  standard_windows& windows = session.windows;
  textui::menu options = command_menu(session, adjust_items);
  int item = 0;
  // Shared by the four commands that choose a member, so a member just edited is where the list
  // starts for promoting.
  int member = 0;
  for (;;) {
    windows.print_message("Use cursor keys and ENTER to select\nor ESC to abort");
    windows.input_window.hide();
    item = options.select(item);
    switch (item) {
      case add_member: add_members(session); break;
      case remove_member: remove_members(session, member); break;
      case edit_member: edit_members(session, member); break;
      case promote_member: move_members(session, member, true); break;
      case demote_member: move_members(session, member, false); break;
      default: return;
    }
  }
}
