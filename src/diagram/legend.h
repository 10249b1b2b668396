#pragma once
// The legend of a picture in the standard notation: an entry for each
// diagnosis class shaded in the picture and one for each symbol of the
// notation that it draws, in a fixed order, each with its text. Only the
// persons and lines of the rows drawn count.

#include <string>
#include <vector>

class table;
class standard_marks;

enum class legend_symbol {
  diagnosis_class,
  deceased,
  proband,
  consultand,
  consanguinity,
  separated,
  monozygotic_twins,
  dizygotic_twins,
  unknown_twins,
  adopted_in,
  adopted_out,
  pregnancy,
  stillbirth,
  miscarriage,
  termination,
  ectopic,
  carrier,
  inferred_carrier,
  presymptomatic,
  no_children,
  infertility,
  evaluated,
};

struct legend_entry {
  legend_symbol symbol = legend_symbol::diagnosis_class;
  int diagnosis_class = 0;  // 1 to 9, for a diagnosis class
  std::string text;
  bool operator==(const legend_entry&) const = default;
};

// The entries for the first rows_drawn grid rows of the table; no class
// entries when diagnoses are concealed.
std::vector<legend_entry> legend_for(const table& layout, const standard_marks& marks, int rows_drawn,
                                     bool conceal_diagnosis);
