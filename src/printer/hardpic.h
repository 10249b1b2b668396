#pragma once
// hardpic: prints an MSP picture on a PostScript printer, an HP LaserJet or
// an Epson-compatible 9-pin or 24-pin dot-matrix printer.
//
//   hardpic mspfile [outfile] [switches]

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printer/printer.h"
#include "shared/standard_options.h"

struct hardpic_settings {
  int ibm = 0;
  int portrait = 0;  // 0: landscape, turned a quarter turn clockwise
  int margin = 6;    // spaces before each dot-matrix line
  int line_spacing = 8;
  int line_feed = 1;
  int high_resolution = 0;
  int low_density = 0;
  int postscript = 0;
  int laserjet = 0;
  int form_feed = 0;
  float x_offset = 72.0f;
  float y_offset = -99.0f;  // none: the printer's own default
  float x_scale = 1.0f;
  float y_scale = 1.0f;
  float rotation = 0.0f;
  std::optional<std::string> picture;
  std::string output = "PRN";
  standard_option asked = standard_option::none;  // answered before anything else
};

extern const char* const hardpic_usage;

// The number of a switch such as /OX: leading blanks, a sign, decimal digits
// with a point and an exponent; text that is no number gives 0.
float parse_switch_real(const std::string& text);
// The number of a switch such as /S: leading blanks, a sign, decimal digits;
// text that is no number gives 0.
int parse_switch_integer(const std::string& text);

// Names and switches in any order; every switch overwrites one setting.
// --help (answered with the usage text) or --version anywhere is all that
// is taken: the settings stay at their defaults.
hardpic_settings parse_hardpic_arguments(const std::vector<std::string>& arguments);

// The printer the settings choose, writing to their output (none after a report).
std::unique_ptr<printer> make_printer(const hardpic_settings& settings);

// The whole program: the exit status.
int run_hardpic(const std::vector<std::string>& arguments);
