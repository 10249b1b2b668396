/*
 * Walks the grid rows of a laid-out table once and records in two arrays of flags which diagnosis
 * classes and which symbols occur, then turns the flags into legend entries. Because a flag is
 * only ever set, a symbol met many times gives one entry, and the order of entries comes from the
 * array indexes, not from the order of discovery. Person cells are judged by diagnosis and status
 * codes, other cells by their lines, and odd rows by their twins.
 */
#include "diagram/legend.h"

#include <algorithm>
#include <array>

#include "layout/standard_marks.h"
#include "layout/symbol.h"
#include "layout/table.h"
#include "pedigree/person.h"

namespace {

// Relies on evaluated being the last enumerator: this count sizes both the flags and symbol_texts,
// which are indexed by the enum's value. A new symbol needs its text at the same position, or
// later texts shift.
constexpr int symbol_count = int(legend_symbol::evaluated) + 1;
constexpr int class_count = 10;

// The texts of the symbols, in the order of legend_symbol (the first, the
// classes', comes from the marks).
constexpr const char* symbol_texts[symbol_count] = {
    "",
    "deceased",
    "proband",
    "consultand",
    "consanguineous couple",
    "relationship ended",
    "monozygotic twins",
    "dizygotic twins",
    "twins of unknown zygosity",
    "adopted in",
    "adopted out",
    "pregnancy",
    "stillbirth",
    "miscarriage",
    "termination of pregnancy",
    "ectopic pregnancy",
    "carrier",
    "obligate carrier (inferred)",
    "presymptomatic carrier",
    "no children by choice",
    "infertility",
    "evaluated",
};

struct found_in_picture {
  std::array<bool, class_count> classes{};
  std::array<bool, symbol_count> symbols{};
  void add(legend_symbol symbol) { symbols[std::size_t(symbol)] = true; }
};

void add_person(const person_ptr& cell, const standard_marks& marks, bool conceal_diagnosis, found_in_picture& found) {
  const tab_person& subject = cell.subject();
  // Concealing drops the class but keeps the hundreds, so 203 becomes 200: no class is recorded,
  // yet the person still counts as deceased.
  const int diagnosis = conceal_diagnosis ? subject.diagnosis / 100 * 100 : subject.diagnosis;
  // Only classes 1 to 9 have a flag; a diagnosis of 112 gives 12 here and adds no class, and a
  // negative one gives no positive remainder.
  if (diagnosis % 100 >= 1 && diagnosis % 100 < class_count) found.classes[std::size_t(diagnosis % 100)] = true;
  if (diagnosis >= 100) found.add(legend_symbol::deceased);
  // Checked before the return below, so that a person who cannot have codes can still count as an
  // inferred carrier.
  const bool inferred = marks.inferred_carrier(subject);
  if (inferred) found.add(legend_symbol::inferred_carrier);
  if (!marks.may_have_codes(subject)) return;
  const status_codes codes = marks.codes_of(subject);
  // A repeated mark does not count for proband or consultand; the other flags below count in
  // either case.
  const bool full_place = cell.mark != symbol::repeated_mark;
  if (codes.proband && full_place) found.add(legend_symbol::proband);
  if (codes.consultand && !codes.proband && full_place) found.add(legend_symbol::consultand);
  const std::pair<bool, legend_symbol> flags[] = {
      {codes.adopted_in, legend_symbol::adopted_in},
      {codes.adopted_out, legend_symbol::adopted_out},
      {codes.pregnancy, legend_symbol::pregnancy},
      {codes.stillbirth, legend_symbol::stillbirth},
      {codes.loss == pregnancy_loss::miscarriage, legend_symbol::miscarriage},
      {codes.loss == pregnancy_loss::termination, legend_symbol::termination},
      {codes.loss == pregnancy_loss::ectopic, legend_symbol::ectopic},
      {codes.carrier, legend_symbol::carrier},
      {codes.presymptomatic, legend_symbol::presymptomatic},
      {codes.no_children, legend_symbol::no_children},
      {codes.infertility, legend_symbol::infertility},
      {codes.evaluated, legend_symbol::evaluated},
  };
  for (const auto& [drawn, symbol] : flags)
    if (drawn) found.add(symbol);
}

legend_symbol twins_symbol(twin_kind kind) {
  switch (kind) {
    case twin_kind::monozygotic: return legend_symbol::monozygotic_twins;
    case twin_kind::dizygotic: return legend_symbol::dizygotic_twins;
    default: break;
  }
  return legend_symbol::unknown_twins;
}

}  // namespace

std::vector<legend_entry> legend_for(const table& layout, const standard_marks& marks, int rows_drawn,
                                     bool conceal_diagnosis) {
  found_in_picture found;
  const int rows = std::min(rows_drawn, layout.rows_in_use());
  for (int row = 0; row < rows; ++row) {
    if (row % 2 != 0) {
      // Twins are drawn where their row is.
      if (row + 1 < rows)
        for (const standard_marks::sibship& sibship : marks.sibships_with_twins(row))
          for (const standard_marks::twin_set& set : sibship.twins) found.add(twins_symbol(set.kind));
      continue;
    }
    const cell_row* cells = layout.row_cells(row);
    if (!cells) continue;
    for (int column : cells->columns()) {
      const symbol* cell = layout.cell(row, column);
      if (cell->is_person()) {
        add_person(static_cast<const person_ptr&>(*cell), marks, conceal_diagnosis, found);
        continue;
      }
      if (marks.double_line(row, column)) found.add(legend_symbol::consanguinity);
      if (marks.separated(row, column)) found.add(legend_symbol::separated);
    }
  }
  std::vector<legend_entry> entries;
  for (int c = 1; c < class_count; ++c)
    if (found.classes[std::size_t(c)]) entries.push_back({legend_symbol::diagnosis_class, c, marks.class_name(c)});
  // Starts at 1 because index 0 is diagnosis_class, whose entries the loop above has added.
  for (int s = 1; s < symbol_count; ++s)
    if (found.symbols[std::size_t(s)]) entries.push_back({legend_symbol(s), 0, symbol_texts[s]});
  return entries;
}
