#pragma once
// Helpers for the tests of the layout table: small linked pedigrees written
// as lists of members, a whole grid written as text, and a painter that
// records what the cells ask of it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "layout/table.h"
#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "test_support.h"

namespace layout_testing {

struct member {
  std::string id;
  std::string father;  // empty: not known
  std::string mother;
  char gender = 'X';
};

// A linked pedigree, its members found by identifier.
class family {
 public:
  family(std::initializer_list<member> members) {
    for (const member& m : members) add(m);
    link();
  }
  family() = default;

  void add(const member& m) {
    auto record = std::make_unique<tab_person>();
    record->id = m.id;
    if (!m.father.empty()) record->father_id = m.father;
    if (!m.mother.empty()) record->mother_id = m.mother;
    record->gender = m.gender;
    members.add(record);
  }
  void link() {
    test_support::captured_errors quiet;
    members.do_pointers();
  }
  tab_person& operator[](const std::string& id) {
    int position = members.find(id);
    EXPECT_NE(position, 0) << id;
    return *members.member(position);
  }
  // Every member's layout marks are reset.
  bool all_reset() const {
    for (int i = 1; i <= members.count(); ++i) {
      const tab_person& p = *members.member(i);
      if (p.column != -1 || p.placed != 0 || p.row != 0) return false;
    }
    return true;
  }

  tab_pedigree members;
};

// One letter or sign per piece class; lower marriage halves without children
// in lower case.
inline std::string piece_code(const symbol& cell) {
  static const std::map<std::type_index, std::string> codes{
      {typeid(symbol_above_child), "|"},
      {typeid(symbol_first_marriage_hi_half), "T"},
      {typeid(symbol_middle_marriage_hi_half), "U"},
      {typeid(symbol_last_marriage_hi_half), "J"},
      {typeid(symbol_many_children), "^"},
      {typeid(symbol_only_child), "7"},
      {typeid(symbol_between_spouses_lo_half), "="},
      {typeid(symbol_between_spouses_hi_half), "~"},
      {typeid(symbol_between_sibs), "-"},
      {typeid(symbol_first_sib), "["},
      {typeid(symbol_mid_sib), "+"},
      {typeid(symbol_last_sib), "]"},
  };
  static const std::map<std::type_index, std::string> marriages{
      {typeid(symbol_first_marriage_lo_half), "F"},
      {typeid(symbol_middle_marriage_lo_half), "M"},
      {typeid(symbol_last_marriage_lo_half), "L"},
      {typeid(symbol_only_marriage), "O"},
  };
  if (auto* p = dynamic_cast<const person_ptr*>(&cell))
    return text_or_empty(p->subject().id) + std::string(cell.mark == symbol::repeated_mark ? "*" : "");
  if (auto* s = dynamic_cast<const string_symbol*>(&cell)) return "'" + s->label() + "'";
  auto found = codes.find(typeid(cell));
  if (found != codes.end()) return found->second;
  found = marriages.find(typeid(cell));
  if (found == marriages.end()) return "?";
  bool with_children = cell.crossing() == 1;
  return with_children ? found->second : std::string(1, char(found->second[0] - 'A' + 'a'));
}

inline std::string describe_row(const cell_row& row) {
  std::string line;
  int next = 0;
  for (int column : row.columns()) {
    for (; next < column; ++next) line += ". ";
    line += piece_code(*row.at(column)) + " ";
    next = column + 1;
  }
  if (!line.empty()) line.pop_back();
  return line;
}

// The whole grid, one line per row that holds anything: "k: " and the cells
// of grid row k, each preceded by the extra lines above it as "+k: ". An
// empty cell is ".", a person its identifier ("*" after a repeated one).
inline std::string describe(const table& grid) {
  std::string text;
  for (int row = 0; row < grid.rows_in_use(); ++row) {
    for (int j = 0; j < grid.extra_line_count(row); ++j)
      text += "+" + std::to_string(row) + ": " + describe_row(grid.extra_line(row, j)) + "\n";
    const cell_row* cells = grid.row_cells(row);
    if (cells && cells->size()) text += std::to_string(row) + ": " + describe_row(*cells) + "\n";
  }
  return text;
}

// Records each call as text, e.g. "line 0.5 0 0.5 1 ink 1", "female 103".
class recording_painter : public cell_painter {
 public:
  explicit recording_painter(bool conceal_sex = false, bool conceal_diagnosis = false)
      : cell_painter(conceal_sex, conceal_diagnosis) {}
  int line(float x1, float y1, float x2, float y2, int ink) override {
    calls.push_back(format_text("line %g %g %g %g ink %d", x1, y1, x2, y2, ink));
    return 1;
  }
  int male(int diagnosis) override { return record("male", diagnosis); }
  int female(int diagnosis) override { return record("female", diagnosis); }
  int unknown_sex(int diagnosis) override { return record("unknown_sex", diagnosis); }
  int spouse_line() override {
    calls.push_back("spouse_line");
    return 1;
  }
  int text(std::string_view text, int line_number, std::span<const platform::foreign_character>) override {
    calls.push_back("text " + std::string(text) + " " + std::to_string(line_number));
    return 1;
  }
  std::vector<std::string> calls;

 private:
  int record(const char* name, int diagnosis) {
    calls.push_back(std::string(name) + " " + std::to_string(diagnosis));
    return 1;
  }
};

}  // namespace layout_testing
