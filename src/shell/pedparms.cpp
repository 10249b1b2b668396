/*
 * Copies and checks the drawing settings and derives a diagram's file name from them. The chosen
 * lines are held twice, as flags in show_line and as text in line_list: the constructor writes the
 * text from the flags, while settings_check reads the flags from the text and then rewrites it in
 * tidy form. A check that fails on the line list leaves show_line partly filled.
 */
#include "shell/pedparms.h"

#include <climits>
#include <new>

#include "shared/error_reporter.h"
#include "shared/text_scan.h"

pedparms parms;

void show_through_errors(const std::string& message) { errors.report(1, "%s", message.c_str()); }

pedparms::pedparms() { rebuild_line_list(); }

pedparms::pedparms(const pedparms& other) { *this = other; }

// A new field must be added here by hand, since the copy constructor also goes through this;
// otherwise copies silently keep its default or old value.
pedparms& pedparms::operator=(const pedparms& other) {
  if (this == &other) return *this;
  show_all = other.show_all;
  conceal_diagnosis = other.conceal_diagnosis;
  epson_codes = other.epson_codes;
  graphic_display = other.graphic_display;
  conceal_sex = other.conceal_sex;
  generations = other.generations;
  max_rows = other.max_rows;
  max_columns = other.max_columns;
  run_mode = other.run_mode;
  symbol_height = other.symbol_height;
  symbol_width = other.symbol_width;
  gap_height = other.gap_height;
  gap_width = other.gap_width;
  extra_line_height = other.extra_line_height;
  title = other.title;
  show_line = other.show_line;
  line_list = other.line_list;
  notation = other.notation;
  status_line = other.status_line;
  diagnosis_column = other.diagnosis_column;
  inheritance = other.inheritance;
  legend_file = other.legend_file;
  legend_file_from_configuration = other.legend_file_from_configuration;
  save_file_from_configuration = other.save_file_from_configuration;
  save_file.reset();
  if (other.save_file) {
    try {
      save_file = *other.save_file;
    } catch (const std::bad_alloc&) {
      save_file.reset();
      errors.report(8, "Out of memory in pedparms::operator=()");
    }
  }
  return *this;
}

void pedparms::rebuild_line_list() {
  line_list.clear();
  for (int i = 0; i < line_count; ++i) {
    if (show_line[std::size_t(i)] != 1) continue;
    if (!line_list.empty()) line_list += ',';
    line_list += std::to_string(i + 1);
  }
}

const setting_range& range_of(int pedparms::*field) {
  for (const setting_range& range : setting_ranges)
    if (range.field == field) return range;
  return setting_ranges[0];
}

bool pedparms::widths_total_multiple_of_8() const {
  // Summed as long long so that two large ints cannot overflow; the defaults give 24 + 16 = 40,
  // which passes.
  return (static_cast<long long>(symbol_width) + gap_width) % 8 == 0;
}

int settings_check(pedparms& working, const settings_messenger& show) {
  if (!working.widths_total_multiple_of_8()) {
    show("Symbol and gap width must total a multiple of 8");
    return symbol_width_field;
  }
  if (working.save_file) {
    std::string_view word = text_scan::first_word(*working.save_file);
    working.save_file = word.empty() ? std::nullopt : std::optional<std::string>(word);
  }
  working.show_line.fill(0);
  std::string_view pieces = working.line_list;
  for (;;) {
    std::size_t comma = pieces.find(',');
    long number = text_scan::saturated_number(text_scan::skip_space(pieces.substr(0, comma)), INT_MIN, INT_MAX);
    if (number < 0 || number > pedparms::line_count) {
      show(format_text("Only %d lines", pedparms::line_count));
      return line_list_field;
    }
    // Number 0, as from an empty list, selects nothing; "3,1,3" sets entries 2 and 0, and the
    // rebuilt text is "1,3".
    if (number != 0) working.show_line[std::size_t(number - 1)] = 1;
    if (comma == std::string_view::npos) break;
    pieces.remove_prefix(comma + 1);
  }
  // Must follow the loop, because pieces views line_list, which this call clears.
  working.rebuild_line_list();
  return 0;
}

std::string diagram_file_name(const pedparms& settings, std::string_view id) {
  if (!settings.save_file) return std::string(id) + (settings.graphic_display ? ".MSP" : ".TRE");
  if (*settings.save_file == "0") return "";
  // A name with "*" names each diagram after its identifier.
  std::string name = *settings.save_file;
  // The search resumes after the inserted id, so a "*" inside the id is not replaced again, which
  // could go on forever. With id A1, "*-*.svg" becomes "A1-*.svg", then "A1-A1.svg".
  for (std::size_t star = name.find('*'); star != std::string::npos; star = name.find('*', star + id.size()))
    name.replace(star, 1, id);
  return name;
}

bool diagram_name_kept_in_folder(const pedparms& settings) {
  return !settings.save_file || settings.save_file_from_configuration;
}
