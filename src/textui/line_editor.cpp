/*
 * Edits the caller's string in place, one key at a time, keeping a copy for Escape to restore. For
 * each key, edit translates it, lets act change the text, cursor or marks, scrolls the view to
 * follow the cursor, and repaints if anything asked for it. What belongs to one call travels in
 * edit_state, while the screen position, view and marks are members that the helpers share.
 * Because draw uses the position stored by edit, a direct call to draw paints where the last edit
 * took place.
 */
#include "textui/line_editor.h"

#include <algorithm>
#include <new>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace textui {
namespace {

// A word starts where a character that is not a blank follows a blank.
bool starts_word(const std::string& text, int position) {
  // Reads the character before the position, so the position must be at least 1 and below the
  // text's size; both word-movement loops test that first.
  return text[std::size_t(position)] != ' ' && text[std::size_t(position) - 1] == ' ';
}

}  // namespace

std::uint8_t shown_character(unsigned char character) {
  switch (character) {
    case 9: return 2;
    case 11: return 3;
    case 12: return 1;
    default: return character;
  }
}

// What one call of edit shares with its key handlers. text refers to the caller's string; redraw
// is only a request, which edit answers once after the key is handled, so handlers never paint the
// text themselves.
struct line_editor::edit_state {
  std::string& text;
  int cursor;
  bool preset;
  bool redraw = false;
};

// A negative max_length becomes width - 1: width 20 allows 19 characters, which leaves a cell for
// the cursor after the last one. The setters in the body then raise negative sizes to 0.
line_editor::line_editor(int width, bool insert_mode, help_hook help, int text_attribute, int mark_attribute,
                         int max_length)
    : insert_mode_(insert_mode),
      help_(std::move(help)),
      max_length_(max_length < 0 ? width - 1 : max_length),
      text_attribute_(text_attribute),
      mark_attribute_(mark_attribute) {
  set_width(width);
  set_max_length(max_length_);
}

void line_editor::set_width(int width) {
  width_ = std::max(width, 0);
  // The step stays below the width where it can and is at least 1, so the scrolling loops always
  // advance: width 40 gives 10, width 5 gives 4, width 1 gives 1.
  scroll_step_ = width_ < 2 ? 1 : std::min(width_ - 1, 10);
}

void line_editor::set_max_length(int max_length) {
  max_length_ = std::max(max_length, 0);
  // Room for the Escape copy is taken in advance, so a shortage is reported here. The new limit
  // stays in force even when the reservation fails.
  try {
    saved_text_.reserve(std::size_t(max_length_) + 1);
  } catch (const std::bad_alloc&) {
    report_error(8, "line editor - not enough memory");
  }
}

platform::key_code line_editor::read_key() { return platform::keyboard::get().read_key(); }

bool line_editor::accept_character(unsigned char character) { return character >= 32 && character <= 126; }

platform::key_code line_editor::translate_key(platform::key_code key) { return key; }

void line_editor::draw(const std::string& text, int first_shown, int mark_start, int mark_end) {
  platform::text_screen& screen = platform::text_screen::get();
  // Both marks must be set for a part to be marked, and the end is exclusive: marks 2 and 5 colour
  // characters 2, 3 and 4.
  bool marked = mark_start >= 0 && mark_end >= 0;
  for (int k = 0; k < width_; ++k) {
    int position = first_shown + k;
    bool in_text = position < int(text.size());
    auto character = in_text ? shown_character(static_cast<unsigned char>(text[std::size_t(position)])) : ' ';
    bool in_mark = in_text && marked && position >= mark_start && position < mark_end;
    screen.put_cell(row_, column_ + k,
                    {std::uint8_t(character), std::uint8_t(in_mark ? mark_attribute_ : text_attribute_)});
  }
}

void line_editor::show_cursor_shape() {
  bool monochrome = platform::text_screen::get().monochrome();
  if (insert_mode_) {
    platform::text_screen::get().set_cursor_shape(0, monochrome ? 12 : 7);
  } else {
    platform::text_screen::get().set_cursor_shape(monochrome ? 11 : 7, monochrome ? 12 : 7);
  }
}

// Left and Right at an end of the text beep for a typed key but stay silent for a preset one.
void line_editor::beep_unless_preset(const edit_state& state) {
  if (!state.preset) platform::text_screen::get().beep();
}

// With a preset key the loop runs once and returns that key's own result code, or
// edit_result::preset when the key would not have ended an edit. With preset 0 it goes on until
// Escape, Enter, Up or Down. A starting cursor outside the text is moved to its nearer end.
int line_editor::edit(int row, int column, std::string& text, bool draw_first, int cursor, platform::key_code preset,
                      int mark_start, int mark_end, int first_shown) {
  row_ = row;
  column_ = column;
  mark_start_ = mark_start;
  mark_end_ = mark_end;
  first_shown_ = first_shown < 0 ? 0 : first_shown;
  edit_state state{text, std::clamp(cursor, 0, int(text.size())), preset != 0};
  // Done before the first drawing: if the view has to shift, the text is drawn even when
  // draw_first is false.
  keep_cursor_shown(state);
  if (draw_first || state.redraw) draw(text, first_shown_, mark_start_, mark_end_);
  state.redraw = false;
  length_ = int(text.size());
  // Taken anew in each call, so Escape returns to the text as this call received it, not as an
  // earlier call did.
  saved_text_ = text;
  show_cursor_shape();
  for (;;) {
    platform::text_screen::get().move_cursor(row_, column_ + state.cursor - first_shown_);
    platform::key_code key = translate_key(preset ? preset : read_key());
    std::optional<int> result = act(key, state);
    keep_cursor_shown(state);
    length_ = int(text.size());
    if (state.redraw) draw(text, first_shown_, mark_start_, mark_end_);
    state.redraw = false;
    platform::text_screen::get().move_cursor(row_, column_ + state.cursor - first_shown_);
    if (result || preset) {
      end_position_ = state.cursor;
      return result.value_or(edit_result::preset);
    }
  }
}

std::optional<int> line_editor::act(platform::key_code key, edit_state& state) {
  namespace key_codes = platform::key;
  int length = int(state.text.size());
  switch (key) {
    case key_codes::escape:
      state.text = saved_text_;
      // The restored text may be shorter than the edited one, so the cursor is brought back inside
      // it.
      state.cursor = std::min(state.cursor, int(state.text.size()));
      state.redraw = true;
      return edit_result::escape;
    case key_codes::enter: return edit_result::enter;
    case key_codes::up: return edit_result::up;
    case key_codes::down: return edit_result::down;
    case key_codes::left:
      if (state.cursor > 0) {
        --state.cursor;
      } else {
        beep_unless_preset(state);
      }
      return std::nullopt;
    case key_codes::right:
      if (state.cursor < length) {
        ++state.cursor;
      } else {
        beep_unless_preset(state);
      }
      return std::nullopt;
    case key_codes::home:
      state.cursor = 0;
      if (first_shown_ != 0) state.redraw = true;
      first_shown_ = 0;
      return std::nullopt;
    case key_codes::end: state.cursor = length; return std::nullopt;
    case key_codes::ctrl_left:
      if (state.cursor == 0) {
        platform::text_screen::get().beep();
      } else {
        // Steps at least once, so a cursor already on a word start leaves it. In "one two" the
        // cursor goes from 7 to 4, then to 0; Ctrl-Right goes from 0 to 4, then to 7.
        do --state.cursor;
        while (state.cursor > 0 && !starts_word(state.text, state.cursor));
      }
      return std::nullopt;
    case key_codes::ctrl_right:
      if (state.cursor == length) {
        platform::text_screen::get().beep();
      } else {
        do ++state.cursor;
        while (state.cursor < length && !starts_word(state.text, state.cursor));
      }
      return std::nullopt;
    case key_codes::ctrl_home: delete_before_cursor(state); return std::nullopt;
    case key_codes::ctrl_end: delete_from_cursor(state); return std::nullopt;
    case key_codes::backspace:
      if (state.cursor > 0) {
        --state.cursor;
        delete_at(state.cursor, state);
      }
      return std::nullopt;
    case key_codes::del:
      if (state.cursor < length) delete_at(state.cursor, state);
      return std::nullopt;
    case key_codes::insert:
      insert_mode_ = !insert_mode_;
      show_cursor_shape();
      return std::nullopt;
    case key_codes::f1:
      if (help_) help_(0);
      return std::nullopt;
    default: {
      auto character = static_cast<unsigned char>(platform::key::character(key));
      // 0 is refused before accept_character is asked, so an override cannot let it into the text.
      if (character != 0 && accept_character(character)) {
        type_character(character, state);
      } else {
        platform::text_screen::get().beep();
      }
      return std::nullopt;
    }
  }
}

void line_editor::type_character(unsigned char character, edit_state& state) {
  int length = int(state.text.size());
  auto position = std::size_t(state.cursor);
  // Overwriting does not lengthen the text, so it works even at the limit. At the end of the text
  // overwrite mode appends, and then the limit applies as it does for an insertion.
  if (!insert_mode_ && state.cursor < length) {
    state.text[position] = char(character);
  } else if (length < max_length_) {
    state.text.insert(position, 1, char(character));
    // Only marks beyond the cursor move. With marks 2 and 5, typing at 2 or 3 widens the part to 2
    // and 6, while typing at 5 leaves the new character unmarked.
    if (mark_start_ > state.cursor) ++mark_start_;
    if (mark_end_ > state.cursor) ++mark_end_;
  } else {
    platform::text_screen::get().beep();
    return;
  }
  ++state.cursor;
  state.redraw = true;
}

void line_editor::delete_at(int position, edit_state& state) {
  state.text.erase(std::size_t(position), 1);
  // With marks 2 and 5, deleting at 3 gives 2 and 4, and deleting at 0 gives 1 and 4. An unset
  // mark of -1 is never above a position, so it stays unset.
  if (mark_start_ > position) --mark_start_;
  if (mark_end_ > position) --mark_end_;
  state.redraw = true;
}

void line_editor::delete_before_cursor(edit_state& state) {
  int deleted = state.cursor;
  if (deleted == 0) return;
  state.text.erase(0, std::size_t(deleted));
  // Marks shift left with the text and stop at 0: deleting 4 characters turns marks 2 and 6 into 0
  // and 2.
  for (int* mark : {&mark_start_, &mark_end_}) {
    if (*mark >= 0) *mark = std::max(0, *mark - deleted);
  }
  state.cursor = 0;
  state.redraw = true;
}

void line_editor::delete_from_cursor(edit_state& state) {
  if (state.cursor == int(state.text.size())) return;
  state.text.erase(std::size_t(state.cursor));
  for (int* mark : {&mark_start_, &mark_end_}) {
    if (*mark > state.cursor) *mark = state.cursor + 1;
  }
  state.redraw = true;
}

// Moves the view by whole scroll steps, so it does not shift at every key. With width 20 and step
// 10, a cursor at 25 moves the first shown position from 0 to 10; going back to 9 returns it to 0.
void line_editor::keep_cursor_shown(edit_state& state) {
  int shown_before = first_shown_;
  while (width_ > 0 && state.cursor - first_shown_ > width_) first_shown_ += scroll_step_;
  while (state.cursor < first_shown_) first_shown_ = std::max(0, first_shown_ - scroll_step_);
  if (first_shown_ != shown_before) state.redraw = true;
}

}  // namespace textui
