/*
 * Keys become calls on the text model or on the one-line editor, and the text area is redrawn
 * after them. The view consists of cursor_row_ and first_shown_column_; the line on the top row is
 * the model's current line minus cursor_row_. When the model moves its cursor it calls the move
 * hook, and follow() adjusts both numbers, so drawing comes after the model has finished. A method
 * that wants a row of its own sets it after its move, because the hook has changed it by then.
 */
#include "textui/text_editor.h"

#include <algorithm>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace textui {
namespace {

namespace key = platform::key;

constexpr int column_step = 10;
constexpr std::uint8_t mark_attribute = 0x70;
constexpr platform::key_code alt_r = 0x1300, alt_s = 0x1F00, alt_x = 0x2D00;

void beep() { platform::text_screen::get().beep(); }

}  // namespace

text_editor::text_editor(int top, int left, int bottom, int right, int attribute, help_hook help, int max_line_length)
    : top_(top),
      left_(left),
      height_(bottom - top + 1),
      width_(right - left + 1),
      attribute_(attribute),
      text_(max_line_length),
      line_input_(width_ - 1, true, std::move(help), attribute, mark_attribute, max_line_length) {
  platform::text_screen::get().open();
  // Both hooks capture this and are held by the editor's own text_, so the editor must stay at its
  // address; the deleted copy operations see to that.
  text_.set_error_hook([this](int number) {
    platform::text_screen& screen = platform::text_screen::get();
    screen.set_attribute(std::uint8_t(attribute_));
    screen.move_cursor(platform::screen_rows - 1, 0);
    screen.write_text(std::string("edit - ") + editor_message_text(number));
    screen.beep();
  });
  text_.set_move_hook([this](int previous_line) { follow(previous_line); });
}

void text_editor::clear() {
  text_.clear();
  reset_view();
}

int text_editor::load(std::FILE* stream) {
  reset_view();
  const int loaded = text_.load(stream);
  reset_view();
  return loaded;
}

// --- The key loop

int text_editor::edit(platform::key_code preset) {
  text_.resume();
  // The editor cannot work without a line: stemma ends.
  if (!text_.ensure_line()) std::exit(1);
  // No draw() is needed before a preset key, as act() draws after it.
  if (preset) {
    act(preset);
    place_cursor();
    return 0;
  }
  draw();
  for (;;) {
    place_cursor();
    if (!act(platform::keyboard::get().read_key()) || text_.stopped()) break;
  }
  // An error can end the loop without the store that Esc and Alt-X make, so the line is stored
  // here; storing an unchanged line again does nothing.
  text_.store_current_line();
  return line_count();
}

bool text_editor::act(platform::key_code key) {
  switch (key) {
    case key::escape:
    case alt_x: text_.store_current_line(); return false;
    case key::up: text_.move_vertically(-1); break;
    case key::down: text_.move_vertically(1); break;
    case key::page_up: page(-1); break;
    case key::page_down: page(1); break;
    case key::ctrl_page_up: to_top(); break;
    case key::ctrl_page_down: to_bottom(); break;
    case key::enter: text_.split_line(); break;
    case key::backspace: at_line_end(at_start(), &text_editor::join_previous, key); break;
    case key::del: at_line_end(at_end(), &text_editor::join_next, key); break;
    case key::ctrl_backspace: delete_line(); break;
    // An empty line is at its start and at its end at once, so there Ctrl-Home and Ctrl-End both
    // delete it.
    case key::ctrl_home: at_line_end(at_end(), &text_editor::delete_line, key); break;
    case key::ctrl_end: at_line_end(at_start(), &text_editor::delete_line, key); break;
    case key::function(6): mark_block(); break;
    case key::function(5): text_.unmark(); break;
    case key::function(4): text_.delete_block(); break;
    case key::function(3): text_.copy_block(); break;
    case key::function(2): text_.move_block(); break;
    case key::ctrl_function(4):
    case alt_r: text_.undelete(); break;
    case alt_s: text_.copy_line(); break;
    default: give_to_line_input(key); break;
  }
  draw();
  return true;
}

void text_editor::at_line_end(bool at_that_end, void (text_editor::*action)(), platform::key_code key) {
  if (at_that_end) {
    (this->*action)();
  } else {
    give_to_line_input(key);
  }
}

// Typing and the moves within the line are the line editor's; the block's
// ends on this line follow the text through its marks.
void text_editor::give_to_line_input(platform::key_code key) {
  auto [mark_start, mark_end] = text_.marks_on_current_line();
  edited_.assign(text_.current_text());
  line_input_.edit(top_ + cursor_row_, left_, edited_, false, text_.cursor_column(), key, mark_start, mark_end,
                   first_shown_column_);
  // The line editor may have scrolled across; taking over its first column keeps the other rows in
  // step with the current one.
  first_shown_column_ = line_input_.first_shown();
  text_.replace_current(edited_, line_input_.end_position(), line_input_.mark_start(), line_input_.mark_end());
}

// PgUp and PgDn keep the cursor row; past the ends they are Ctrl-PgUp and Ctrl-PgDn.
void text_editor::page(int direction) {
  int target = text_.current_line() + direction * (height_ - 1);
  if (target < 1) return to_top();
  if (target > line_count()) return to_bottom();
  int row = cursor_row_;
  text_.go_to({target, text_.wanted_column()});
  cursor_row_ = std::min(row, target - 1);
}

void text_editor::to_top() {
  text_.to_top();
  cursor_row_ = 0;
}

void text_editor::to_bottom() {
  text_.to_bottom();
  cursor_row_ = std::min((height_ - 1) / 2, line_count() - 1);
}

void text_editor::join_previous() {
  if (!text_.join_previous()) beep();
}

void text_editor::join_next() {
  if (!text_.join_next()) beep();
}

// The second F6 ends the block, or starts it when the cursor lies before the first.
void text_editor::mark_block() {
  if (!text_.mark_block()) beep();
}

// --- The view

void text_editor::follow(int previous_line) {
  const int line = text_.current_line();
  cursor_row_ = std::clamp(cursor_row_ + line - previous_line, 0, std::min(height_ - 1, line - 1));
  keep_column_shown();
}

// With 79 columns shown from column 0, a cursor in column 85 needs one step, to first column 10.
void text_editor::keep_column_shown() {
  const int column = text_.cursor_column();
  while (column < first_shown_column_) first_shown_column_ = std::max(0, first_shown_column_ - column_step);
  while (column >= first_shown_column_ + line_input_.width()) first_shown_column_ += column_step;
}

void text_editor::draw() {
  const int top_line = text_.current_line() - cursor_row_;
  const int count = line_count();
  // for_lines() passes over lines that don't exist, so their rows are blanked here; otherwise
  // deleted lines would stay on the screen.
  for (int row = 0; row < height_; ++row) {
    const int line = top_line + row;
    if (line < 1 || line > count) draw_row(row, {}, 0);
  }
  text_.for_lines(top_line, top_line + height_ - 1,
                  [&](int line, const std::string& text) { draw_row(line - top_line, text, line); });
}

void text_editor::draw_row(int row, const std::string& text, int line) {
  platform::text_screen& screen = platform::text_screen::get();
  auto [marked_from, marked_to] = marked_columns(line, int(text.size()));
  for (int k = 0; k < width_; ++k) {
    int column = first_shown_column_ + k;
    bool in_text = column < int(text.size());
    std::uint8_t character = in_text ? shown_character(static_cast<unsigned char>(text[std::size_t(column)])) : ' ';
    // Cells past the end of the text are not marked, so an empty line inside a block shows no bar.
    bool marked = in_text && column >= marked_from && column < marked_to;
    screen.put_cell(top_ + row, left_ + k, {character, marked ? mark_attribute : std::uint8_t(attribute_)});
  }
}

std::pair<int, int> text_editor::marked_columns(int line, int length) const {
  const text_position start = text_.block_start(), end = text_.block_end();
  if (!text_.block_complete() || line < start.line || line > end.line) return {0, 0};
  return {line == start.line ? start.column : 0, line == end.line ? end.column : length};
}

void text_editor::place_cursor() {
  platform::text_screen::get().move_cursor(top_ + cursor_row_, left_ + text_.cursor_column() - first_shown_column_);
}

}  // namespace textui
