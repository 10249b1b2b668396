#pragma once
// sidejoin and stackpic: MSP pictures joined side by side or one above another.

#include <optional>
#include <string>
#include <vector>

#include "shared/standard_options.h"

enum class joining { side_by_side, stacked };

struct join_request {
  std::vector<std::string> inputs;  // in argument order
  std::string target;
  standard_option asked = standard_option::none;  // answered before anything else
};

// The command line's names with wildcards expanded: all but the last are the
// pictures to join, the last the new picture. None with fewer than three names.
// --help (answered with the usage text) or --version anywhere gives a
// request with no names, and no wildcard is expanded.
std::optional<join_request> parse_join_arguments(const std::vector<std::string>& arguments);

const char* join_usage(joining how);

// Joins the pictures into the new file; 1, or 0 after a report.
int join_pictures(const join_request& request, joining how);

// The whole program: parses, reports the usage text when it must, joins.
int run_join(const std::vector<std::string>& arguments, joining how);
