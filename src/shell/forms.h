#pragma once
// The two forms of stemma: the settings form, through which the user changes
// the current settings, and the person form, through which one member of the
// pedigree is entered or corrected. Each is a record of its kind and the
// record editor of that record at once: the form's fields edit the editor's
// own record, which is copied back only when the user accepts the form.

#include <array>
#include <functional>
#include <string>

#include "pedigree/person.h"
#include "shell/pedparms.h"
#include "textui/db_editor.h"

// What the caller shows in the message window before either form is used.
inline constexpr const char* form_prompt = "Press F10 to accept edit , ESC to abort";

class editable_pedparms : public pedparms, public textui::record_editor<pedparms> {
 public:
  // The form fills rows 5 to 23, columns 5 to 75 of the screen.
  explicit editable_pedparms(textui::window_stack& stack);

  // The settings check, its messages in the form's message window.
  int check() override;
  int load(const pedparms& record) override;
  int store(pedparms& record) override;
};

class editable_tab_person : public tab_person, public textui::record_editor<tab_person> {
 public:
  // The form fills rows 5 to 23, columns 5 to 55 of the screen.
  explicit editable_tab_person(textui::window_stack& stack);

  // The person check (see person_check).
  int check() override;
  int load(const tab_person& record) override;
  int store(tab_person& record) override;

 private:
  // The labels of text lines 2 to 11: " 2 " to "11 ".
  std::array<std::string, text_line_count> line_labels_;
};

// The form fields at which editing of a person resumes after a failed check.
namespace person_field {
inline constexpr int id = 1;
inline constexpr int gender = 2;
inline constexpr int diagnosis = 3;
inline constexpr int father_id = 4;
inline constexpr int mother_id = 5;
}  // namespace person_field

// The person check, in this order: an identifier of one word of at most 20
// characters; the gender, turned to upper case, M, F or X; a diagnosis of 0
// to 9 (plus 100 if dead); each parent's identifier one word (a blank one
// becomes none); both parents or neither. Returns 0, with the texts trimmed
// to their words, or the number of the field to edit after showing why.
int person_check(tab_person& working, const std::function<void(const std::string& message)>& show);

// The forms, built once before stemma's main code runs, in a window stack of
// their own; they keep their insert or overwrite mode from one edit to the next.
struct stemma_forms {
  stemma_forms() = default;
  stemma_forms(const stemma_forms&) = delete;
  stemma_forms& operator=(const stemma_forms&) = delete;

  textui::window_stack stack;
  editable_pedparms settings{stack};
  editable_tab_person person{stack};
};
