#include "pedigree/pedigree.h"

#include <new>

int relink_needed = 0;

std::unique_ptr<data_object> persongarray::new_member() {
  return std::unique_ptr<data_object>(new (std::nothrow) person);
}

std::unique_ptr<data_object> tab_pedigree::new_member() {
  return std::unique_ptr<data_object>(new (std::nothrow) tab_person);
}

void pedigree::unlink_all() {
  if (!linked) return;
  linked = false;
  for (int i = 1; i <= count(); ++i) member(i)->unlink();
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
