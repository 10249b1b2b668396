#pragma once
// The main menu of stemma, where the run goes when the command prompt is not
// used or has ended without X (an error, an identifier not found, /m).

#include <string>

#include "shell/session.h"

// The items of the main menu, one text separated by "^", from the table of commands.
std::string main_menu_items();

// Runs the main menu until Quit and returns the exit status of stemma. Each
// command starts with the error reporter's code cleared; the highlight
// starts at the item chosen last (the first after Esc).
int run_main_menu(stemma_session& session);
