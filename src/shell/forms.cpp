/*
 * Lays out the two edit forms and carries records in and out of them. Each form inherits the
 * record it edits: load copies the caller's record into the form itself, the fields change that
 * copy in place, and store copies it back. The settings form leaves its check to settings_check,
 * the person form to person_check. The latter also tidies the copy, trimming identifiers to one
 * word and raising the gender to upper case, so it has to run before store for the caller to get
 * the tidied values.
 */
#include "shell/forms.h"

#include <cctype>
#include <memory>
#include <optional>
#include <string_view>

#include "shared/text_scan.h"

namespace {

constexpr int form_attribute = 7;
constexpr int form_border_style = 0;

template <class field_type, class... arguments>
std::unique_ptr<textui::text_field> new_field(arguments&&... given) {
  return std::make_unique<field_type>(std::forward<arguments>(given)...);
}

enum class words { none, one, several };

// What the text holds, read as words of at most 20 characters (a longer word
// counts as two); word is set to the one word when there is exactly one.
words only_word(std::string_view text, std::string_view& word) {
  std::string_view first = text_scan::first_word(text);
  if (first.empty()) return words::none;
  if (first.size() > tab_person::text_limit) return words::several;
  // The rest starts where the first word ends, found by pointer distance because first is a view
  // into text: for " AB 7" the word starts at 1 and has 2 characters, so rest is " 7" and the
  // answer is several.
  std::string_view rest = text.substr(std::size_t(first.data() + first.size() - text.data()));
  if (!text_scan::first_word(rest).empty()) return words::several;
  word = first;
  return words::one;
}

// The text becomes its one word, the characters that code page 437 lacks
// (a text read from a UTF-8 file) kept with it.
void keep_word(owned_text& text, std::string_view word) {
  // word is a view into this same text, so equal sizes mean there is nothing to trim. Otherwise "
  // AB " is cut from offset 2 for 2 characters, and word must not be used once the text is
  // replaced.
  if (word.size() == text->size()) return;
  text = part_of(*text, std::size_t(word.data() - text->data()), word.size());
}

// A parent's identifier, when there is one: one word replaces the text, a
// blank text becomes none. False for two or more words.
bool trim_parent(owned_text& parent) {
  if (!parent) return true;
  std::string_view word;
  switch (only_word(*parent, word)) {
    case words::none: parent.reset(); return true;
    case words::one: keep_word(parent, word); return true;
    case words::several: return false;
  }
  return false;
}

}  // namespace

editable_pedparms::editable_pedparms(textui::window_stack& stack)
    : record_editor(stack, 5, 5, 23, 75, form_attribute, form_border_style, form_attribute) {
  using namespace textui;
  add_field(new_field<yes_no_field>(1, 1, "Graphic display ", graphic_display));
  add_field(new_field<yes_no_field>(2, 1, "Conceal sex ", conceal_sex));
  add_field(new_field<yes_no_field>(2, 30, "Conceal diagnosis ", conceal_diagnosis));
  add_field(new_field<yes_no_field>(3, 1, "Codes for Epson printer (text mode only) ", epson_codes));
  add_field(new_field<string_field>(5, 1, "File name for saved diagram ", save_file, 20));
  add_field(new_field<text_field>(6, 1, "(Leave blank for default or 0 for none) "));
  add_field(new_field<text_field>(8, 1, "Title ", pedparms::title, 50));
  add_field(new_field<text_field>(10, 1, "Numbers of lines to show ", line_list, 39));
  // The member pointer picks both the setting's allowed range and the storage in this form that
  // the field edits, so the two cannot be mismatched.
  auto number = [this](int row, int column, const char* label, int pedparms::*field, int length) {
    const setting_range& range = range_of(field);
    add_field(new_field<int_field>(row, column, label, this->*field, length, range.least, range.most));
  };
  number(12, 1, "Symbol height     ", &pedparms::symbol_height, 3);
  number(12, 30, "Symbol width    ", &pedparms::symbol_width, 3);
  number(13, 1, "Gap height        ", &pedparms::gap_height, 3);
  number(13, 30, "Gap width       ", &pedparms::gap_width, 3);
  number(14, 1, "Extra line height ", &pedparms::extra_line_height, 3);
  number(15, 1, "Generations to print ", &pedparms::generations, 3);
  add_field(new_field<yes_no_field>(15, 30, "Show all members ", show_all));
  number(16, 1, "Max generations  ", &pedparms::max_rows, 3);
  number(16, 30, "Max columns      ", &pedparms::max_columns, 4);
}

int editable_pedparms::check() {
  return settings_check(*this, [this](const std::string& message) { report_error(message); });
}

int editable_pedparms::load(const pedparms& record) {
  pedparms::operator=(record);
  return 1;
}

// Compared before the assignment below, after which the two names would always be equal.
int editable_pedparms::store(pedparms& record) {
  // A save-file name changed in the form is the user's own.
  const bool name_typed = save_file != record.save_file;
  record = static_cast<const pedparms&>(*this);
  // Has to follow the assignment, which copies the form's own flag over the record's. With an
  // unchanged name that copied flag stands.
  if (name_typed) record.save_file_from_configuration = false;
  return 1;
}

editable_tab_person::editable_tab_person(textui::window_stack& stack)
    : record_editor(stack, 5, 5, 23, 55, form_attribute, form_border_style, form_attribute) {
  using namespace textui;
  // The first five fields are added in the order that the person_field numbers give, 1 for the ID
  // to 5 for the mother. A field inserted among them would make a failed check resume at the wrong
  // one.
  add_field(new_field<string_field>(1, 1, "ID         : ", id, 20));
  add_field(new_field<char_field>(2, 1, "Gender: ", gender));
  add_field(new_field<int_field>(2, 20, "Diagnosis: ", diagnosis, 3, 0, 109));
  add_field(new_field<string_field>(3, 1, "Father's ID: ", father_id, 20));
  add_field(new_field<string_field>(4, 1, "Mother's ID: ", mother_id, 20));
  add_field(new_field<text_field>(6, 1, "Text lines (line 1 is ID):"));
  for (int k = 0; k < text_line_count; ++k) {
    line_labels_[std::size_t(k)] = format_text("%2d ", k + 2);
    add_field(new_field<string_field>(7 + k, 1, line_labels_[std::size_t(k)], text_lines[std::size_t(k)], 20));
  }
}

int editable_tab_person::check() {
  return person_check(*this, [this](const std::string& message) { report_error(message); });
}

int editable_tab_person::load(const tab_person& record) {
  tab_person::operator=(record);
  return 1;
}

int editable_tab_person::store(tab_person& record) {
  record = static_cast<const tab_person&>(*this);
  return 1;
}

int person_check(tab_person& working, const std::function<void(const std::string& message)>& show) {
  std::string_view word;
  // A missing ID is caught before it is dereferenced; a blank one fails as none, "A 1" as several.
  if (!working.id || only_word(*working.id, word) != words::one) {
    show("Must have ID with no embedded blanks");
    return person_field::id;
  }
  keep_word(working.id, word);
  // The cast matters because toupper is undefined for a negative char other than EOF.
  working.gender = char(std::toupper(static_cast<unsigned char>(working.gender)));
  if (working.gender != 'M' && working.gender != 'F' && working.gender != 'X') {
    show("Gender must be M, F or X");
    return person_field::gender;
  }
  // The remainder drops the 100 for dead: 104 gives 4 and passes, 57 stays 57 and is refused
  // although the field's range of 0 to 109 admits it.
  if (working.diagnosis % 100 > 9) {
    show("Diagnosis must be 0-9 (plus 100 if dead)");
    return person_field::diagnosis;
  }
  if (!trim_parent(working.mother_id)) {
    show("Must have no blanks in mother's ID");
    return person_field::mother_id;
  }
  if (!trim_parent(working.father_id)) {
    show("Must have no blanks in father's ID");
    return person_field::father_id;
  }
  // Relies on both trims above having turned blank parents into none: father "7" with a mother of
  // spaces is refused here, while two blank parents pass.
  if (working.father_id.has_value() != working.mother_id.has_value()) {
    show("Cannot have just one parent's ID");
    return person_field::father_id;
  }
  return 0;
}
