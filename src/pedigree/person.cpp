#include "pedigree/person.h"

#include <new>

#include "shared/error_reporter.h"

bool copy_text(owned_text& target, const owned_text& source) {
  target.reset();
  if (!source) return true;
  return set_text(target, *source);
}

bool set_text(owned_text& target, std::string_view source) {
  target.reset();
  try {
    target.emplace(source);
  } catch (const std::bad_alloc&) {
    target.reset();
    return false;
  }
  return true;
}

person& person::operator=(const person& source) {
  if (this == &source) return *this;
  diagnosis = source.diagnosis;
  father = source.father;
  mother = source.mother;
  gender = source.gender;
  try {
    children = source.children;
    spouses = source.spouses;
  } catch (const std::bad_alloc&) {
    children.clear();
    spouses.clear();
    errors.report(8, "Out of memory in person::operator=()");
  }
  for (auto field : {&person::id, &person::father_id, &person::mother_id})
    if (!copy_text(this->*field, source.*field)) errors.report(8, "Out of memory in person::operator=()");
  return *this;
}

void person::unlink() {
  father = nullptr;
  mother = nullptr;
  children.clear();
  spouses.clear();
}

tab_person& tab_person::operator=(const tab_person& source) {
  if (this == &source) return *this;
  person::operator=(source);
  column = source.column;
  row = source.row;
  for (int k = 0; k < text_line_count; ++k)
    if (!copy_text(text_lines[k], source.text_lines[k])) errors.report(1, "Out of memory in tab_person::operator=()");
  return *this;
}

void tab_person::reset_layout() {
  column = -1;
  row = 0;
  placed = 0;
}
