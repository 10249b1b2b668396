/*
 * Renders a settings record as text and builds one fixed record, so that a test can compare two
 * records as strings and read the differing field from the failure. The order of the lines is part
 * of the text, so both sides of a comparison must come from describe. changed_record starts from a
 * default pedparms and overwrites only some fields; notation, status_line, diagnosis_column,
 * inheritance and legend_file keep their defaults.
 */
#pragma once
// What the settings tests share: a readable picture of a settings record.

#include <string>
#include <vector>

#include "shell/pedparms.h"

namespace settings_testing {

// One "field=value" line per field, so that a failed comparison shows which.
inline std::string describe(const pedparms& p) {
  std::string text;
  auto add = [&](const char* name, const std::string& value) { text += std::string(name) + "=" + value + "\n"; };
  add("show_all", std::to_string(p.show_all));
  add("conceal_diagnosis", std::to_string(p.conceal_diagnosis));
  add("epson_codes", std::to_string(p.epson_codes));
  add("graphic_display", std::to_string(p.graphic_display));
  add("conceal_sex", std::to_string(p.conceal_sex));
  add("generations", std::to_string(p.generations));
  add("max_rows", std::to_string(p.max_rows));
  add("max_columns", std::to_string(p.max_columns));
  add("run_mode", std::to_string(p.run_mode));
  // The quotes keep an empty name, shown as "", apart from no name at all, shown as none.
  add("save_file", p.save_file ? "\"" + *p.save_file + "\"" : "none");
  add("symbol_height", std::to_string(p.symbol_height));
  add("symbol_width", std::to_string(p.symbol_width));
  add("gap_height", std::to_string(p.gap_height));
  add("gap_width", std::to_string(p.gap_width));
  add("extra_line_height", std::to_string(p.extra_line_height));
  add("title", "\"" + p.title + "\"");
  std::string flags;
  for (int flag : p.show_line) flags += std::to_string(flag) + " ";
  add("show_line", flags);
  add("line_list", "\"" + p.line_list + "\"");
  add("notation", std::to_string(p.notation));
  add("status_line", std::to_string(p.status_line));
  add("diagnosis_column", std::to_string(p.diagnosis_column));
  add("inheritance", std::to_string(p.inheritance));
  add("legend_file", p.legend_file ? "\"" + *p.legend_file + "\"" : "none");
  return text;
}

// The record that tests/shell/data/changed.cfg holds.
inline pedparms changed_record() {
  pedparms p;
  p.show_all = 1;
  p.conceal_diagnosis = 1;
  p.epson_codes = 0;
  p.graphic_display = 0;
  p.conceal_sex = 1;
  // This and max_rows are the two ends of a signed 16-bit number.
  p.generations = -32768;
  p.max_rows = 32767;
  p.max_columns = 5000;
  p.run_mode = 1;
  p.save_file = "Out.tre";
  p.symbol_height = 40;
  p.symbol_width = 20;
  p.gap_height = 4;
  p.gap_width = 12;
  p.extra_line_height = 200;
  // 28 characters and 36 x's make 64, the length at which the /t switch cuts a title.
  p.title = "The Smith family, 1890-1990 " + std::string(36, 'x');
  // The ones stand at indexes 1, 6 and 10, which counted from one are the 2,7,11 of line_list;
  // change both together.
  p.show_line = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  p.line_list = "2,7,11";
  return p;
}

}  // namespace settings_testing
