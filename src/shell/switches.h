#pragma once
// The switches of stemma, given on the command line, typed at the command
// prompt or entered as a configuration change, and the help text about them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/standard_options.h"
#include "shell/pedparms.h"

// The help text shown for "?" and after a bad switch: 17 lines, the last
// without its newline.
extern const char* const help_text;

// Applies every switch in text ("/p0/g3", "/tMy family /f"; text before the
// first "/" is ignored) to settings. A "/f" name that holds "*" runs to the
// next blank, "/" included ("/fout/*.png /p0"). Returns 1 when all were understood; 0
// after a bad switch (reported with code 2 and the help text; the switches
// after it are not applied) or when the save-file name could not be stored.
int parse_switches(std::string_view text, pedparms& settings);
int parse_switches(std::string_view text);  // on parms

// What the command line of stemma gave once its switches were applied.
struct command_line {
  bool switches_understood = true;           // false: a bad switch (stemma ends with status 1)
  std::optional<std::string> pedigree_file;  // the first argument, as typed
};

// Walks the arguments (the program's name first) from the last towards the
// first, applying each switch to settings, and stops at the first one that
// is not a switch or is a bad switch. After the first argument, an argument
// that begins with "/" is a switch whatever files exist; the first is one
// when is_switch says so (platform::is_switch: unless it names a file or a
// folder that exists, or a file in one). The pedigree file is then the first
// argument, wherever the walk stopped, unless it stopped at the program name.
command_line walk_arguments(const std::vector<std::string>& arguments, pedparms& settings,
                            const std::function<bool(std::string_view)>& is_switch);
command_line walk_arguments(const std::vector<std::string>& arguments);  // on parms, platform::is_switch

// --help or --version after the program's name (the first argument). stemma
// answers it before it reads STEMMA.CFG, shows anything or applies a switch.
standard_option asked_on_command_line(const std::vector<std::string>& arguments);

// What --help shows: a usage line, then the help text.
std::string command_line_help();
