/*
 * Makes member records and ends the life of their links, texts and room together. Records come
 * singly from the heap (new_member) or from the pedigree's block store (make_member); the latter
 * must go through add_made or drop_made before the next is made.
 */
#include "pedigree/pedigree.h"

#include <new>

#include "shared/error_reporter.h"

int relink_needed = 0;

std::unique_ptr<data_object> persongarray::new_member() {
  return std::unique_ptr<data_object>(new (std::nothrow) person);
}

std::unique_ptr<data_object> tab_pedigree::new_member() {
  return std::unique_ptr<data_object>(new (std::nothrow) tab_person);
}

tab_person* tab_pedigree::make_member() {
  try {
    return new (member_room().room(sizeof(tab_person), alignof(tab_person))) tab_person;
  } catch (const std::bad_alloc&) {
    errors.report(8, nullptr);
    return nullptr;
  }
}

int tab_pedigree::add_made(tab_person* made) { return add_made_in_place(made); }

// Placement new built the record, so its destructor is called by hand before the room goes back.
void tab_pedigree::drop_made(tab_person* made) {
  made->~tab_person();
  member_room().give_back(made, sizeof(tab_person));
}

void pedigree::unlink_all() {
  if (!linked) return;
  linked = false;
  // Members drop their views before the tables go; the swap frees the memory, which clear() on a
  // vector need not do.
  for (int i = 1; i <= count(); ++i) member(i)->unlink();
  decltype(child_links_)().swap(child_links_);
  decltype(spouse_links_)().swap(spouse_links_);
}

void pedigree::clear() {
  // Members go first: their records and texts may lie in the stores emptied below.
  array::clear();
  linked = false;
  utf8 = false;
  decltype(child_links_)().swap(child_links_);
  decltype(spouse_links_)().swap(spouse_links_);
  texts_.clear();
  member_room_.clear();
}

void pedigree::reset_all_layouts() {
  for (int i = 1; i <= count(); ++i)
    if (tab_person* shown = member(i)->as_tab_person()) shown->reset_layout();
}

tab_person* pedigree::member_for_layout(int position) {
  person* chosen = member(position);
  chosen->reset_layout();
  return chosen->as_tab_person();
}

int pedigree::save_all(data_file& file) {
  for (int i = 1; i <= count(); ++i) {
    tab_person* record = member(i)->as_tab_person();
    if (!record || !record->output(file)) return 0;
  }
  return 1;
}
