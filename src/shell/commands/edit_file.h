#pragma once
// Edit a file: the main menu's command that edits any text file (a pedigree
// file before it is loaded, a key file) in the full-screen text editor and
// saves it. The file edited is not read into the pedigree.

#include "shell/session.h"

void edit_file(stemma_session& session);
