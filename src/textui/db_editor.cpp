#include "textui/db_editor.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace textui {
namespace {

constexpr int field_editor_width = 79;
constexpr int field_editor_length = int(edit_buffer::capacity);

}  // namespace

form_line_editor::form_line_editor()
    : line_editor(field_editor_width, false, {}, platform::attribute::normal, platform::attribute::reverse,
                  field_editor_length) {}

platform::key_code form_line_editor::read_key() {
  platform::key_code key = line_editor::read_key();
  if (key != platform::key::f10) return key;
  // The flag outlives the edit and is what tells F10 from Enter, so edit_field clears it before
  // the user edits a field.
  ended_by_f10_ = true;
  return platform::key::enter;
}

db_editor::db_editor(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
                     int border_attribute)
    : window(stack, top, left, bottom, right, attribute, border_style, border_attribute),
      message_window_(stack, top + 3, left + 2, top + 7, right - 2, attribute, border_style, border_attribute) {}

void db_editor::add_field(std::unique_ptr<text_field> field) {
  if (field) fields_.push_back(std::move(field));
}

void db_editor::report_error(std::string_view message) {
  message_window_.open();
  message_window_.put_text(message);
  platform::keyboard::get().wait_any_key(message);
  message_window_.hide();
}

int db_editor::value_row(const text_field& field) const { return top() + 1 + field.row(); }

int db_editor::value_column(const text_field& field) const {
  // One column for the border and one for the opening bracket: with left 10, field column 2 and a
  // label of 4 characters, the bracket is at 17 and the value starts at 18.
  return left() + 1 + field.column() + int(field.label().size()) + 1;
}

// Every byte of the value is shown in its cell, so that the brackets stay in
// place, and as the field's line editor shows it (a Tab as its glyph there),
// so that nothing changes when the cursor arrives.
void db_editor::write_value(const text_field& field) {
  platform::text_screen& screen = platform::text_screen::get();
  auto attribute = std::uint8_t(window::attribute());
  int row = value_row(field);
  int column = value_column(field);
  const std::string& text = buffer_.text();
  screen.put_cell(row, column - 1, {'[', attribute});
  for (int k = 0; k < field.length(); ++k) {
    auto character =
        k < int(text.size()) ? shown_character(static_cast<unsigned char>(text[std::size_t(k)])) : std::uint8_t(' ');
    screen.put_cell(row, column + k, {character, attribute});
  }
  screen.put_cell(row, column + field.length(), {']', attribute});
}

void db_editor::draw_form() {
  open();
  for (const std::unique_ptr<text_field>& each : fields_) {
    go_to(each->row(), each->column());
    put_text(each->label());
    if (!each->editable()) continue;
    each->load(buffer_);
    write_value(*each);
  }
}

int db_editor::first_editable() {
  for (int number = 1; number <= field_count(); ++number)
    if (field(number).editable()) return number;
  return 0;
}

int db_editor::next_editable(int number, int step) {
  int count = field_count();
  for (int k = 1; k < count; ++k) {
    // Adding count keeps the remainder from going negative: of 3 fields, one step back from field
    // 1 gives (0 - 1 + 3) % 3 + 1 = 3.
    int candidate = (number - 1 + step * k % count + count) % count + 1;
    if (field(candidate).editable()) return candidate;
  }
  return number;
}

int db_editor::edit_field(text_field& field) {
  field_editor_.set_width(field.length());
  field_editor_.set_max_length(field.length());
  for (;;) {
    field.load(buffer_);
    const std::string loaded = buffer_.text();
    field_editor_.forget_f10();
    int result = field_editor_.edit(value_row(field), value_column(field), buffer_.text(), true);
    if (result == edit_result::escape) return result;
    if (field_editor_.ended_by_f10()) result = edit_result::preset;
    // A refused text keeps the user in this field even after F10, and the load at the top of the
    // loop replaces it with the field's own value.
    if (std::optional<std::string> message = field.check(buffer_)) {
      report_error(*message);
      continue;
    }
    // A text the user left as it was is not stored: the variable may hold
    // more than the buffer does.
    if (buffer_.text() != loaded) field.store(buffer_);
    // Loaded again to show the value as the field now gives it. The second edit is handed Enter
    // and its result is dropped, so the caller still learns how the user left the field.
    field.load(buffer_);
    field_editor_.edit(value_row(field), value_column(field), buffer_.text(), true, 0, platform::key::enter);
    return result;
  }
}

int db_editor::form_loop(int start) {
  draw_form();
  int current = start >= 1 && start <= field_count() && field(start).editable() ? start : first_editable();
  if (current == 0) return 0;
  for (;;) {
    switch (edit_field(field(current))) {
      case edit_result::escape: return 0;
      case edit_result::up: current = next_editable(current, -1); break;
      case edit_result::preset: return 1;
      default: current = next_editable(current, 1); break;
    }
  }
}

bool db_editor::run_form() {
  // check runs after F10 has ended the loop; a field number from it reopens the form there, or at
  // the first editable field if that one cannot be edited.
  for (int start = 1; start != 0; start = check()) {
    if (form_loop(start) == 0) {
      hide();
      return false;
    }
  }
  return true;
}

void db_editor::show_accepted() {
  draw_form();
  // Kept so that the form has its own colours and border again the next time it is opened.
  const int attribute = window::attribute(), border = border_attribute(), style = border_style();
  set_attribute(platform::attribute::reverse);
  set_border_attribute(platform::attribute::reverse);
  set_border_style(0);
  recolour();
  platform::keyboard::get().wait_any_key("");
  set_attribute(attribute);
  set_border_attribute(border);
  set_border_style(style);
  recolour();
  hide();
}

}  // namespace textui
