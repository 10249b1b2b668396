#pragma once
// The commands of stemma's main menu, one file each, and the table that
// names them in the order of the menu. A command runs its dialogue in the
// standard windows and returns to the menu; Quit ends the run through the
// session.

#include <span>
#include <string_view>

#include "shell/session.h"
#include "textui/menu.h"

// One item of the main menu and the command it runs.
struct main_menu_command {
  const char* item;
  void (*run)(stemma_session& session);
};

// The commands in the order of the main menu.
std::span<const main_menu_command> main_menu_commands();

// The commands, in the order of the menu. Display pedigree is display_pedigree (shell/display.h).
void load_pedigree_file(stemma_session& session);
// Edit a file: a text file (or a new text) in the full-screen editor, then saved or abandoned.
void edit_file(stemma_session& session);
void save_pedigree_file(stemma_session& session);
// Save's dialogue: the name asked for, the pedigree saved; true when it was.
bool save_pedigree_asking(stemma_session& session);
// Drops the links between the members (the next display links them again),
// then lets the user add, remove, edit, promote and demote members until Esc.
void adjust_pedigree(stemma_session& session);
void configure(stemma_session& session);
// Make key: a key file read and drawn as a key picture (or a text key) with
// the diagram writers; the result of draw_diagram, or 0 when the command
// stopped before drawing.
int make_key(stemma_session& session);
void use_dos(stemma_session& session);
// Ends the run; members changed since they were loaded or saved are offered for saving first.
void quit_program(stemma_session& session);

// A command's own menu: at row 6, column 7 of the shared stack, sized to its
// items, for as long as the command runs.
inline constexpr int command_menu_top = 6;
inline constexpr int command_menu_left = 7;
textui::menu command_menu(stemma_session& session, std::string_view items);
