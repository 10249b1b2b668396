#pragma once
// line_editor: edits one line of text in place at a screen position, scrolls
// sideways when the text is wider than its space, and ends with a result code
// that says which key ended the edit.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "textui/error_hook.h"

namespace textui {

// The glyph a character of a text is shown with: Tab, vertical tab and form
// feed as the PC glyphs 2, 3 and 1, every other code as itself.
std::uint8_t shown_character(unsigned char character);

// Called by F1; a line editor passes 0, a menu the selected item.
using help_hook = std::function<void(int)>;

namespace edit_result {
inline constexpr int escape = 0;  // the text is as it was
inline constexpr int enter = 1;
inline constexpr int up = 2;
inline constexpr int down = 3;
inline constexpr int preset = 4;  // after one preset key, or F10 in a form
}  // namespace edit_result

// A line editor whose space could not be had reports "line editor - not
// enough memory" (code 8) through the one error hook of the widgets, which
// this sets. Returns the previous hook.
inline error_hook set_line_editor_error_hook(error_hook hook) { return set_error_hook(std::move(hook)); }

class line_editor {
 public:
  // max_length -1: width - 1.
  line_editor(int width, bool insert_mode, help_hook help, int text_attribute, int mark_attribute, int max_length = -1);
  virtual ~line_editor() = default;

  // The width shown, and the sideways scroll step that goes with it.
  void set_width(int width);
  void set_max_length(int max_length);
  void set_text_attribute(int attribute) { text_attribute_ = attribute; }
  void set_help(help_hook help) { help_ = std::move(help); }

  // Edits text at the screen position. cursor is the starting position in the
  // text; preset (not 0) is the one key acted on; first_shown -1 means 0.
  int edit(int row, int column, std::string& text, bool draw_first, int cursor = 0, platform::key_code preset = 0,
           int mark_start = -1, int mark_end = -1, int first_shown = -1);

  // Shows width characters of text from first_shown at the edit's position:
  // the marked part in the mark attribute, blanks to the full width.
  void draw(const std::string& text, int first_shown, int mark_start, int mark_end);

  int width() const { return width_; }
  int max_length() const { return max_length_; }
  int scroll_step() const { return scroll_step_; }
  bool insert_mode() const { return insert_mode_; }
  int first_shown() const { return first_shown_; }
  int end_position() const { return end_position_; }
  int mark_start() const { return mark_start_; }
  int mark_end() const { return mark_end_; }

 protected:
  // Waits for the next key.
  virtual platform::key_code read_key();
  // Whether a typed character goes into the text: 32 to 126.
  virtual bool accept_character(unsigned char character);
  virtual platform::key_code translate_key(platform::key_code key);
  // Length of the text being edited.
  int length() const { return length_; }

 private:
  struct edit_state;
  // A result code when the key ends the edit.
  std::optional<int> act(platform::key_code key, edit_state& state);
  void type_character(unsigned char character, edit_state& state);
  void delete_at(int position, edit_state& state);
  // Ctrl-Home and Ctrl-End, with the marks following the text.
  void delete_before_cursor(edit_state& state);
  void delete_from_cursor(edit_state& state);
  void keep_cursor_shown(edit_state& state);
  void show_cursor_shape();
  void beep_unless_preset(const edit_state& state);

  std::string saved_text_;
  bool insert_mode_;
  help_hook help_;
  int mark_start_ = -1, mark_end_ = -1;
  int scroll_step_ = 1;
  int max_length_;
  int width_ = 0;
  int first_shown_ = 0;
  int text_attribute_, mark_attribute_;
  int length_ = 0;
  int end_position_ = 0;
  int row_ = 0, column_ = 0;
};

}  // namespace textui
