#pragma once
// The record editor: edits one record in a form, a window of labelled fields
// through which the user moves with Enter and the arrow keys. Each field is
// checked when the user leaves it, the whole record before it is accepted
// with F10. The fields edit variables of the editor's own record, so the
// caller's record is only touched when the form is accepted.

#include <memory>
#include <string_view>
#include <vector>

#include "textui/fields.h"
#include "textui/line_editor.h"
#include "textui/window.h"

namespace textui {

// The line editor of a form's fields: F10 ends the edit as Enter does, and
// the field's edit then ends with edit_result::preset.
class form_line_editor : public line_editor {
 public:
  form_line_editor();
  // Whether the last edit was ended by F10.
  bool ended_by_f10() const { return ended_by_f10_; }
  void forget_f10() { ended_by_f10_ = false; }

 protected:
  platform::key_code read_key() override;

 private:
  bool ended_by_f10_ = false;
};

// A db_editor is the form window itself; its message window lies inside it.
class db_editor : public window {
 public:
  db_editor(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
            int border_attribute);

  // Appended to the fields; their order is the order of movement, and their
  // numbers (from 1) are those that check returns.
  void add_field(std::unique_ptr<text_field> field);

  // Shows the message in the message window until a key is pressed.
  void report_error(std::string_view message);

  int field_count() const { return int(fields_.size()); }
  window& message_window() { return message_window_; }
  form_line_editor& field_editor() { return field_editor_; }

 protected:
  // 0 when the whole record is acceptable, else the number of the field at
  // which editing resumes, after showing why with report_error.
  virtual int check() = 0;

  // Runs the form on the editor's own record, which the caller has loaded:
  // true when it was accepted (the caller then stores it and calls
  // show_accepted), false when the user gave up with Esc (the form is then
  // hidden).
  bool run_form();
  // Draws the form again in reverse video until a key is pressed, then hides it.
  void show_accepted();

 private:
  // Opens the form and writes every label with its value in brackets.
  void draw_form();
  text_field& field(int number) { return *fields_[std::size_t(number - 1)]; }
  // The number of the next (step 1) or previous (step -1) editable field
  // after number, wrapping round; number itself when there is none other.
  int next_editable(int number, int step);
  int first_editable();
  // 0 when the user gave up with Esc, 1 when F10 accepted the form.
  int form_loop(int start);
  // The field's edit result (edit_result); the variable changes only when
  // the text was accepted and differs from the one loaded.
  int edit_field(text_field& field);
  // Where the value's first character is shown on the screen.
  int value_row(const text_field& field) const;
  int value_column(const text_field& field) const;
  void write_value(const text_field& field);

  form_line_editor field_editor_;
  window message_window_;
  std::vector<std::unique_ptr<text_field>> fields_;
  edit_buffer buffer_;
};

// A record editor for records of one class: load copies a record into the
// editor's own, store copies the editor's record back.
template <class record_type>
class record_editor : public db_editor {
 public:
  using db_editor::db_editor;

  // 1 when the record was accepted and stored, 0 when the user gave up with
  // Esc (the record is as it was).
  int edit(record_type& record) {
    load(record);
    if (!run_form()) return 0;
    store(record);
    show_accepted();
    return 1;
  }

  virtual int load(const record_type& record) = 0;
  virtual int store(record_type& record) = 0;
};

}  // namespace textui
