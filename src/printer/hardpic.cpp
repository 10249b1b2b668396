/*
 * Turns a command line into settings, builds the printer they choose and prints one picture on it.
 * run_hardpic leads the way: the arguments are parsed, the picture is opened and checked, and only
 * then does make_printer set up the output, so a refused picture never gets that far. After
 * printing comes the form feed, if asked for, and the result of close decides between success and
 * a failure status.
 */
#include "printer/hardpic.h"

#include <sys/stat.h>

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "printer/epson_printer.h"
#include "printer/hp_printer.h"
#include "printer/print_picture.h"
#include "printer/ps_printer.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/text_scan.h"

const char* const hardpic_usage =
    "\nHARDPIC v1.2  Usage:\nHARDPIC mspfile [outfile] [/I /P /Sx /Lx /F0 /H /D /PS /HP /OXx /OYx /SXx /SYx]";

namespace {

// The part of a switch from position on (empty when it is shorter).
std::string from(const std::string& text, std::size_t position) {
  // substr throws when the position lies past the end, as with position 3 in the two characters of
  // /P.
  return position < text.size() ? text.substr(position) : "";
}

// The three-character heads are tried before the single letters, otherwise /SX2 would be read as
// the margin switch /S and /PS as /P. Only all-capital or all-small heads match: /Ps falls through
// to the letter P and chooses portrait. Unknown letters and a lone slash change nothing.
void apply_switch(const std::string& argument, hardpic_settings& settings) {
  const std::string_view head = std::string_view(argument).substr(0, 3);
  auto is = [&](std::string_view upper, std::string_view lower) { return head == upper || head == lower; };
  const std::string number = from(argument, 3);
  if (is("/PS", "/ps"))
    settings.postscript = 1;
  else if (is("/HP", "/hp"))
    settings.laserjet = 1;
  else if (is("/OX", "/ox"))
    settings.x_offset = parse_switch_real(number);
  else if (is("/OY", "/oy"))
    settings.y_offset = parse_switch_real(number);
  else if (is("/SX", "/sx"))
    settings.x_scale = parse_switch_real(number);
  else if (is("/SY", "/sy"))
    settings.y_scale = parse_switch_real(number);
  else if (is("/RO", "/ro"))
    settings.rotation = parse_switch_real(number);
  else if (is("/FF", "/ff"))
    settings.form_feed = 1;
  else if (argument.size() >= 2) {
    switch (std::toupper(static_cast<unsigned char>(argument[1]))) {
      case 'I': settings.ibm = 1; break;
      case 'P': settings.portrait = 1; break;
      case 'H': settings.high_resolution = 1; break;
      case 'D': settings.low_density = 1; break;
      case 'S': settings.margin = parse_switch_integer(from(argument, 2)); break;
      case 'L': settings.line_spacing = parse_switch_integer(from(argument, 2)); break;
      case 'F': settings.line_feed = parse_switch_integer(from(argument, 2)); break;
      default: break;
    }
  }
}

bool is_dot_matrix(const hardpic_settings& settings) { return !settings.postscript && !settings.laserjet; }

// Compares device and inode, so the same file is recognized under another path or through a link.
// An output that does not exist yet fails stat and counts as different.
bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

int failure_status() { return errors.code() != 0 ? error_reporter::exit_status(errors.code()) : 1; }

int usage() {
  std::fputs(hardpic_usage, stderr);
  std::fflush(stderr);
  return 1;
}

}  // namespace

// The sign is taken by hand because from_chars accepts no plus, and the check for a digit keeps
// out the words inf and nan, which it would accept. Text after the number is ignored: 2.5cm gives
// 2.5, and -.5 gives -0.5. For 1e999 from_chars leaves value at 0, while 1e39 fits a double but
// not a float and is turned into 0 by the range check.
float parse_switch_real(const std::string& text) {
  using text_scan::is_digit;
  std::size_t i = text.size() - text_scan::skip_space(text).size();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool starts_number =
      i < text.size() && (is_digit(text[i]) || (text[i] == '.' && i + 1 < text.size() && is_digit(text[i + 1])));
  if (!starts_number) return 0.0f;
  double value = 0.0;
  std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0.0f;
  return float(negative ? -value : value);
}

int parse_switch_integer(const std::string& text) {
  return int(text_scan::saturated_number(text_scan::skip_space(text), -32768, 32767));
}

hardpic_settings parse_hardpic_arguments(const std::vector<std::string>& arguments) {
  hardpic_settings settings;
  settings.asked = standard_option_in(arguments);
  if (settings.asked != standard_option::none) return settings;
  for (const std::string& argument : arguments) {
    // The first name is the picture, and each later one replaces the output, so the last one
    // counts. An argument that begins with a slash is still a name when is_switch denies it. The
    // test for empty comes first because argument[0] is read next.
    if (argument.empty() || argument[0] != '/' || !platform::is_switch(argument)) {
      if (!settings.picture)
        settings.picture = argument;
      else
        settings.output = argument;
    } else {
      apply_switch(argument, settings);
    }
  }
  return settings;
}

// When several kinds are asked for, PostScript goes before LaserJet, and both before dot matrix.
// /H picks the 24-pin printer only among the latter; for the LaserJet it is passed on as the
// resolution.
std::unique_ptr<printer> make_printer(const hardpic_settings& s) {
  std::unique_ptr<printer> device;
  if (s.postscript)
    device =
        std::make_unique<ps_printer>(s.output, s.portrait, s.x_offset, s.y_offset, s.x_scale, s.y_scale, s.rotation);
  else if (s.laserjet)
    device =
        std::make_unique<hp_printer>(s.output, s.portrait, s.x_offset, s.y_offset, s.high_resolution, s.low_density);
  else if (s.high_resolution)
    device = std::make_unique<hires_epson_printer>(s.output, s.portrait, s.margin, s.line_spacing, s.line_feed,
                                                   s.low_density, s.ibm);
  else
    device = std::make_unique<epson_printer>(s.output, s.portrait, s.margin, s.line_spacing, s.line_feed, s.low_density,
                                             s.ibm);
  if (!device->is_open()) return nullptr;
  return device;
}

int run_hardpic(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return usage();
  const hardpic_settings settings = parse_hardpic_arguments(arguments);
  if (settings.asked != standard_option::none) return answer_standard_option(settings.asked, "hardpic", hardpic_usage);
  if (!settings.picture) return usage();
  std::unique_ptr<picture_file> picture = open_checked_picture(*settings.picture);
  if (!picture) return failure_status();
  // The dot-matrix and LaserJet printers count a row in whole bytes, width / 8, so a width of 12
  // would lose its last 4 pixels.
  if (picture->width() % 8 != 0) {
    errors.report(2, "%s is %d pixels wide: only pictures whose width is a multiple of 8 can be printed\n",
                  settings.picture->c_str(), picture->width());
    return failure_status();
  }
  // Has to come before make_printer, which opens the output.
  if (same_file(*settings.picture, settings.output)) {
    errors.report(1, "The output %s is the picture itself: name another output file\n", settings.output.c_str());
    return failure_status();
  }
  // begin_page narrows the spacing to one byte, where 300 would become 44.
  if (is_dot_matrix(settings) && (settings.line_spacing < 0 || settings.line_spacing > 255)) {
    errors.report(1, "The line spacing /L%d does not fit in the printer's one byte: give a number from 0 to 255\n",
                  settings.line_spacing);
    return failure_status();
  }
  std::unique_ptr<printer> device = make_printer(settings);
  if (!device) return failure_status();
  print_picture(*picture, *device);
  if (settings.form_feed) device->form_feed();
  if (!device->close()) return failure_status();
  return 0;
}
