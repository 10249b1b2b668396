#pragma once
// The display cycle of stemma: the member is chosen (typed at the command
// prompt, or from the member list in menu mode), its descendants are laid
// out and the diagram is drawn, until the user leaves the choice.

#include <string>
#include <string_view>

#include "shell/session.h"

class tab_person;

// The text that asks for an identifier at the command prompt.
inline constexpr const char* prompt_text = "Enter ID or flags, /M for menus, X to exit\n";

// The 1-based position of the chosen member, or 0 when none was chosen.
// With an empty pedigree "Pedigree is empty" is shown and run_mode set to 0.
// In prompt mode lines are read from standard input: a switch line is
// applied, "?" shows the help text, a blank line chooses none, an
// identifier not in the pedigree is shown as not found (run_mode 0), and
// "X" or the end of input ends the run with status 0 (session.ending());
// with no keyboard, an identifier not found is only reported (on standard
// error) and the next line read, and the run ends with status 1.
// In menu mode the identifier is asked for in the input window, or chosen
// from the member list, whose highlight starts at the start position.
int choose_member(stemma_session& session, int start);

// Links the pedigree if it changed, then lays out and draws each member
// chosen, until none is chosen or an error stops it.
void display_pedigree(stemma_session& session);

// The name of the member's diagram file under the current settings. The
// identifier stands in the default name with each "/" as "_", so that a
// name from a pedigree file never leads into another folder; for a pedigree
// read from a UTF-8 file it stands there as UTF-8.
std::string member_file_name(const tab_person& member, bool utf8 = false);
