// Filling a pedigree member from the readers' records.

#include <algorithm>

#include "readers/fambase_person.h"
#include "readers/ped_person.h"
#include "shared/error_reporter.h"

namespace {

void clear_texts(tab_person& target) {
  for (owned_text& text : target.text_lines) text.reset();
}

// The first character of the first text minus '1' when that is above 0
// (a text 2 gives 1; 1, 0 and 12 give 0).
int linkage_diagnosis(const std::string& first_text) {
  int c = first_text.empty() ? 0 : static_cast<signed char>(first_text[0]);
  return std::max(c - '1', 0);
}

// The character after the first "-" (1-2 gives 1) or else the first one;
// '2' to '9' give 1 to 8, anything else 0.
int fambase_diagnosis(const std::string& first_text) {
  std::size_t dash = first_text.find('-');
  std::size_t at = dash == std::string::npos ? 0 : dash + 1;
  char c = at < first_text.size() ? first_text[at] : '\0';
  return c >= '2' && c <= '9' ? c - '1' : 0;
}

}  // namespace

tab_person& tab_person::from_fambase(const ped_person& source) {
  person::operator=(source);
  clear_texts(*this);
  int taken = std::min(source.phenotype_count, text_line_count);
  for (int k = 0; k < taken; ++k)
    if (!set_text(text_lines[k], source.phenotypes[k])) errors.report(8, "Out of memory in tab_person::from_fambase()");
  if (text_lines[0]) diagnosis = linkage_diagnosis(*text_lines[0]);
  return *this;
}

tab_person& tab_person::from_fambase(const fambase_person& source) {
  person::operator=(source);
  clear_texts(*this);
  for (int k = 0; k < text_line_count; ++k) {
    const std::string& value = source.loci[k].value;
    if (value.empty()) continue;
    if (!set_text(text_lines[k], value)) errors.report(1, "Out of memory in tab_person::from_fambase()");
  }
  if (text_lines[0]) diagnosis = fambase_diagnosis(*text_lines[0]);
  return *this;
}
