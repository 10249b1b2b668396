#pragma once
// The start of stemma: settings from the defaults, STEMMA.CFG and the
// command line, the pedigree file named on it, the command prompt, then the
// main menu.

#include <string>
#include <vector>

#include "pedigree/pedigree.h"

// The whole run of stemma, with its arguments (the program's name first), on
// the pedigree given (empty), which it leaves as the run left it. Returns the
// exit status: 0 (X, the end of input, Quit in the main menu, --help and
// --version), 1 (a bad switch on the command line). Where an answer is needed
// and no keyboard can give it, the run ends with status 2.
int run_stemma(const std::vector<std::string>& arguments, tab_pedigree& members);
// The same, on a pedigree of its own.
int run_stemma(const std::vector<std::string>& arguments);

// Loads the settings from STEMMA.CFG in the current folder when the file is
// there. Its errors have been shown; they do not hold up the start.
void load_start_up_configuration();
