#pragma once
// The main menu of stemma, where the run goes when the command prompt is not
// used or has ended without X (an error, an identifier not found, /m).

#include "shell/session.h"

// Runs the main menu until Quit and returns the exit status of stemma. The
// menu is not there yet: the run ends here with status 0, after a note on
// standard error.
int run_main_menu(stemma_session& session);
