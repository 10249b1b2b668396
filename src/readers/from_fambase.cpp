// Filling a pedigree member from the readers' records.

#include <algorithm>
#include <utility>

#include "readers/diagnosis_rules.h"
#include "readers/fambase_person.h"
#include "readers/ped_person.h"
#include "shared/error_reporter.h"

namespace {

// The person part as person's copy does it, the identifiers moved.
void move_person_part(person& target, person& source) {
  target.diagnosis = source.diagnosis;
  target.father = source.father;
  target.mother = source.mother;
  target.gender = source.gender;
  target.children = source.children;
  target.spouses = source.spouses;
  // Only the identifiers leave the source, so its phenotypes or loci can still be read after this;
  // its own identifiers must not be relied on afterwards.
  target.id = std::move(source.id);
  target.father_id = std::move(source.father_id);
  target.mother_id = std::move(source.mother_id);
}

constexpr const char* filling_message = "Out of memory in tab_person::from_fambase()";

void take_phenotypes(tab_person& target, const ped_person& source, text_store* texts) {
  text_line_filling filling(target.text_lines, texts);
  // The smaller of the two counts bounds both sides; phenotypes beyond the target's lines are not
  // taken.
  int taken = std::min(source.phenotype_count, tab_person::text_line_count);
  for (int k = 0; k < taken; ++k)
    if (!filling.set(std::size_t(k), source.phenotypes[std::size_t(k)])) errors.report(8, "%s", filling_message);
  if (!filling.finish()) errors.report(8, "%s", filling_message);
  const tab_person& filled = target;
  // Worked out from the line as stored, so it comes after finish(). Without a first line the
  // diagnosis copied with the person part stays.
  if (filled.text_lines[0]) target.diagnosis = linkage_diagnosis(*filled.text_lines[0]);
}

void take_locus_values(tab_person& target, const fambase_person& source, text_store* texts) {
  text_line_filling filling(target.text_lines, texts);
  // Locus k goes to line k even when earlier loci are empty, so positions are kept. k indexes loci
  // unchecked: text_line_count must not exceed locus_limit.
  for (int k = 0; k < tab_person::text_line_count; ++k) {
    std::string_view value = source.loci[std::size_t(k)].value;
    if (value.empty()) continue;
    if (!filling.set(std::size_t(k), value)) errors.report(1, "%s", filling_message);
  }
  if (!filling.finish()) errors.report(1, "%s", filling_message);
  const tab_person& filled = target;
  if (filled.text_lines[0]) target.diagnosis = fambase_diagnosis(*filled.text_lines[0]);
}

}  // namespace

int linkage_diagnosis(std::string_view text) {
  // Through signed char a byte above 127 is negative and gives 0 whether or not plain char is
  // signed. There is no upper limit: 'A' (65) gives 16.
  int c = text.empty() ? 0 : static_cast<signed char>(text[0]);
  return std::max(c - '1', 0);
}

int fambase_diagnosis(std::string_view text) {
  std::size_t dash = text.find('-');
  // A text that ends with its dash has no character to take: for 3- this is 2, the size of the
  // text, and the result is 0.
  std::size_t at = dash == std::string_view::npos ? 0 : dash + 1;
  char c = at < text.size() ? text[at] : '\0';
  return c >= '2' && c <= '9' ? c - '1' : 0;
}

tab_person& tab_person::from_fambase(const ped_person& source) {
  person::operator=(source);
  take_phenotypes(*this, source, nullptr);
  return *this;
}

tab_person& tab_person::from_fambase(const fambase_person& source) {
  person::operator=(source);
  take_locus_values(*this, source, nullptr);
  return *this;
}

tab_person& tab_person::from_fambase(ped_person&& source, text_store* texts) {
  move_person_part(*this, source);
  take_phenotypes(*this, source, texts);
  return *this;
}

tab_person& tab_person::from_fambase(fambase_person&& source, text_store* texts) {
  move_person_part(*this, source);
  take_locus_values(*this, source, texts);
  return *this;
}
