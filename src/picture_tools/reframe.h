#pragma once
// reframe: reports the size of an MSP picture, or adds and cuts margins.

#include <optional>
#include <string>
#include <vector>

#include "shared/standard_options.h"

struct margins {
  int left = 0, right = 0, top = 0, bottom = 0;  // positive adds white, negative cuts
};

struct reframe_request {
  std::string file;
  std::optional<margins> change;                  // none: report the size
  standard_option asked = standard_option::none;  // answered before anything else
};

// A margin as the command line gives it: leading blanks, an optional sign,
// the digits up to the first other character; no digits count as 0.
int parse_margin(const std::string& text);

// None for a command line that is neither "file" nor "file l r t b".
// --help (answered with the usage text) or --version anywhere gives a
// request with no file.
std::optional<reframe_request> parse_reframe_arguments(const std::vector<std::string>& arguments);

extern const char* const reframe_usage;

// Writes the size report and the help text to standard output; 1, or 0 after a report.
int report_size(const std::string& file);

// Changes the margins and replaces the file; 1, or 0 after a report.
int change_margins(const std::string& file, const margins& change);

// The whole program.
int run_reframe(const std::vector<std::string>& arguments);
