#pragma once
// Loading a pedigree file of any of the four formats into stemma's pedigree.

#include <optional>
#include <string>
#include <string_view>

#include "readers/read_member.h"
#include "shell/session.h"

// The format that the file's name tells, tested on an upper-cased copy in
// this order: ".DAT", ".PED", ".PPD", ".SDF" anywhere in it; none when it
// tells none.
std::optional<pedigree_format> format_of_name(std::string_view name);

// The items of the menu that asks for the format of a file, and the format
// of each item.
extern const char* const format_menu_items;
std::optional<pedigree_format> format_of_menu_item(int item);

// Reads the named file into the session's pedigree, replacing its members,
// and shows "%d read OK" after each. A file named as a DAT file that gives
// no member while its first line reads as a LINKAGE record is told so
// instead of by the reader's messages, and in the menus the format is then
// asked for. A name that tells no format asks for it
// in a menu (and sets run_mode to 0, so that the menus follow). Returns 1
// when the file was read to its end; 0 when the question was given up with
// Esc (the pedigree as it was), the file could not be opened (the pedigree
// as it was) or an error was reported while reading (the members read
// before it kept).
int load_pedigree(stemma_session& session, const std::string& name);
