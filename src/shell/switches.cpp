#include "shell/switches.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

const char* const help_text =
    "/p or /p1       Pictures - change to graphics mode\n"
    "/p0             change back to text mode\n"
    "/b or /b1       Blank out diagnoses (no shading)\n"
    "/b0             show diagnoses\n"
    "/a or /a1       show All pedigree, including pedigrees marrying in\n"
    "/a0             show only descendants of named individual\n"
    "/l1 to /l11     show numbered Line \n"
    "/l-1 to /l-11   don't show numbered Line\n"
    "/e or e1        output codes for Epson printer to display IBM characters\n"
    "/e0             just output IBM codes directly (for text mode)\n"
    "/g#             number of Generations to print\n"
    "/ttitle         Title for picture\n"
    "/ffilename      save to filename, just /f for default, /f0 for none\n"
    "/m              use Menus\n"
    "/c#   /r#       maximum number of Columns and Rows in table\n"
    "/sh#  /sw#      Symbol Height and Symbol Width\n"
    "/gh#  /gw# /h#  Gap Height, Gap Width, extra line Height";

namespace {

constexpr std::size_t token_limit = 30;

// Input lines may end in CR LF; the CR ends a switch as the LF does.
bool ends_line(char c) { return c == '\n' || c == '\r'; }
bool ends_token(char c) { return c == '/' || c == ' ' || c == '\t' || ends_line(c); }
bool ends_title(char c) { return c == '/' || ends_line(c); }

// A decimal number with an optional sign from position at of the token, up
// to the first character that is not a digit; none reads as 0. Numbers beyond
// the range of int read as its nearest end.
int number_at(std::string_view token, std::size_t at) {
  return int(text_scan::saturated_number(token.substr(std::min(at, token.size())), INT_MIN, INT_MAX));
}

// "/x0" turns a flag off; "/x", "/x1" or anything else turns it on.
unsigned char flag_of(std::string_view token) { return token.size() > 1 && token[1] == '0' ? 0 : 1; }

// The settings are 16-bit numbers: a value beyond them is refused like one
// not above the floor, so that sums of sizes stay far from overflowing.
void take_above(int& field, int value, int floor) {
  if (value > floor && value <= INT16_MAX) field = value;
}

void show_numbered_line(pedparms& settings, int number) {
  if (number != 0 && number >= -pedparms::line_count && number <= pedparms::line_count) {
    int line = number > 0 ? number : -number;
    settings.show_line[std::size_t(line - 1)] = number > 0 ? 1 : 0;
  }
  settings.rebuild_line_list();
}

// Values out of range are ignored, as a line number outside 1 to 11 is.
void take_status_line(pedparms& settings, int value) {
  if (pedparms::is_status_line(value)) settings.status_line = value;
}

void take_diagnosis_column(pedparms& settings, int value) {
  if (pedparms::is_diagnosis_column(value)) settings.diagnosis_column = value;
}

// The title as typed after the "t": case and blanks kept.
void set_title(pedparms& settings, std::string_view after_t) {
  std::size_t end = 0;
  while (end < after_t.size() && end < pedparms::title_limit && !ends_title(after_t[end])) ++end;
  if (end > 0) settings.title = std::string(after_t.substr(0, end));
}

// A file name typed as the rest of a switch's token (after its letter): the
// user's own from now on. Nothing typed: none; "0": the empty name, or none
// where the empty name means nothing else.
int set_typed_name(std::optional<std::string>& field, bool& from_configuration, std::string_view name,
                   bool zero_is_none) {
  field.reset();
  from_configuration = false;
  if (name.empty() || (zero_is_none && name == "0")) return 1;
  try {
    field = name == "0" ? std::string() : std::string(name);
  } catch (const std::bad_alloc&) {
    return errors.report(8, "Out of memory saving file name");
  }
  return 1;
}

int set_save_file(pedparms& settings, std::string_view name) {
  return set_typed_name(settings.save_file, settings.save_file_from_configuration, name, false);
}

void take_inheritance(pedparms& settings, int value) {
  if (pedparms::is_inheritance(value)) settings.inheritance = static_cast<unsigned char>(value);
}

int bad_switch(const std::string& token) {
  return errors.report(2, "\nBad switch: /%s\n%s\n", token.c_str(), help_text);
}

// Carries out one switch. typed is the text from the switch's first character
// on; token is its upper-cased first word.
int apply_switch(const std::string& token, std::string_view typed, pedparms& settings) {
  char second = token.size() > 1 ? token[1] : '\0';
  switch (token.empty() ? '\0' : token[0]) {
    case 'P': settings.graphic_display = flag_of(token); break;
    case 'B': settings.conceal_diagnosis = flag_of(token); break;
    case 'A': settings.show_all = flag_of(token); break;
    case 'E': settings.epson_codes = flag_of(token); break;
    case 'U': settings.conceal_sex = flag_of(token); break;
    case 'L': show_numbered_line(settings, number_at(token, 1)); break;
    case 'G':
      if (second == 'H')
        take_above(settings.gap_height, number_at(token, 2), 3);
      else if (second == 'W')
        take_above(settings.gap_width, number_at(token, 2), 3);
      else
        take_above(settings.generations, number_at(token, 1), 1);
      break;
    case 'H': take_above(settings.extra_line_height, number_at(token, 1), 3); break;
    case 'S':
      if (second == 'H')
        take_above(settings.symbol_height, number_at(token, 2), 3);
      else if (second == 'W')
        take_above(settings.symbol_width, number_at(token, 2), 3);
      break;
    case 'C': take_above(settings.max_columns, number_at(token, 1), 0); break;
    case 'R': take_above(settings.max_rows, number_at(token, 1), 0); break;
    case 'T': set_title(settings, typed.substr(1)); break;
    case 'F': return set_save_file(settings, typed.substr(1, token.size() - 1));
    case 'M': settings.run_mode = 0; break;
    case 'N': settings.notation = flag_of(token); break;
    case 'K': take_status_line(settings, number_at(token, 1)); break;
    case 'D': take_diagnosis_column(settings, number_at(token, 1)); break;
    case 'I': take_inheritance(settings, number_at(token, 1)); break;
    // A key file: none for "0", as for nothing.
    case 'Y':
      return set_typed_name(settings.legend_file, settings.legend_file_from_configuration,
                            typed.substr(1, token.size() - 1), true);
    default: return bad_switch(token);
  }
  return 1;
}

}  // namespace

// A save-file name that holds "*" (a name for every diagram, "out/*.png")
// runs to the next blank or line end, slashes and all: the length of the
// switch from its "f" on, or 0 for any other switch.
std::size_t star_name_switch(std::string_view typed) {
  if (typed.empty() || (typed[0] != 'f' && typed[0] != 'F')) return 0;
  std::size_t end = 1;
  while (end < typed.size() && typed[end] != ' ' && typed[end] != '\t' && !ends_line(typed[end])) ++end;
  return typed.substr(0, end).find('*') != std::string_view::npos ? end : 0;
}

int parse_switches(std::string_view text, pedparms& settings) {
  for (std::size_t slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', slash + 1)) {
    std::string_view typed = text.substr(slash + 1);
    if (std::size_t named = star_name_switch(typed)) {
      if (!set_save_file(settings, typed.substr(1, named - 1))) return 0;
      slash += named;
      continue;
    }
    std::size_t length = 0;
    while (length < typed.size() && length < token_limit && !ends_token(typed[length])) ++length;
    if (!apply_switch(platform::upper_case(typed.substr(0, length)), typed, settings)) return 0;
  }
  return 1;
}

int parse_switches(std::string_view text) { return parse_switches(text, parms); }

command_line walk_arguments(const std::vector<std::string>& arguments, pedparms& settings,
                            const std::function<bool(std::string_view)>& is_switch) {
  command_line result;
  std::size_t at = arguments.size();
  // After the first argument, whatever files exist.
  auto begins_with_slash = [](std::string_view argument) { return !argument.empty() && argument[0] == '/'; };
  while (at > 1 && (at > 2 ? begins_with_slash(arguments[at - 1]) : is_switch(arguments[at - 1]))) {
    if (!parse_switches(arguments[at - 1], settings)) {
      result.switches_understood = false;
      return result;
    }
    --at;
  }
  if (at > 1) result.pedigree_file = arguments[1];
  return result;
}

command_line walk_arguments(const std::vector<std::string>& arguments) {
  return walk_arguments(arguments, parms, platform::is_switch);
}

standard_option asked_on_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return standard_option::none;
  return standard_option_in({arguments.begin() + 1, arguments.end()});
}

std::string command_line_help() { return std::string("Usage: stemma [FILE] [/SWITCH ...]\n") + help_text; }
