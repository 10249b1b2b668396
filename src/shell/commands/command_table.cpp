/*
 * Pairs each main menu text with the function it runs, and builds the menus that commands open for
 * themselves at one shared position.
 */
#include "shell/commands/commands.h"

#include "shell/display.h"

namespace {

// Menu order is table order. make_key() returns an int, so a lambda drops the result to fit the
// void function pointer.
constexpr main_menu_command commands[] = {
    {"Load pedigree file", load_pedigree_file},
    {"Edit a file", edit_file},
    {"Save pedigree file", save_pedigree_file},
    {"Adjust pedigree", adjust_pedigree},
    {"Configure settings", configure},
    {"Display pedigree", display_pedigree},
    {"Make key", [](stemma_session& session) { make_key(session); }},
    {"Use DOS", use_dos},
    {"Quit program", quit_program},
};

}  // namespace

// The span refers to the constant table, which lasts for the whole run.
std::span<const main_menu_command> main_menu_commands() { return commands; }

textui::menu command_menu(stemma_session& session, std::string_view items) {
  return textui::menu(session.windows.shared_stack, command_menu_top, command_menu_left, items, 7, 0);
}
