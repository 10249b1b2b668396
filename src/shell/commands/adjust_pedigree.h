#pragma once
// Adjust pedigree: adding, removing, editing and reordering the members.

#include "shell/session.h"

// Drops the links between the members (the next display links them again),
// then lets the user add, remove, edit, promote and demote members until Esc.
void adjust_pedigree(stemma_session& session);
