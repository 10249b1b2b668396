#pragma once
// Overlapping bordered windows on the text screen. A window remembers what
// lies under it, so that showing and hiding windows restores the screen
// exactly. Windows belong to a window_stack; the order in which they were
// built decides which covers which: showing a window hides the visible
// windows built after it in the same stack.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "textui/dlist.h"
#include "textui/error_hook.h"
#include "textui/line_editor.h"

namespace textui {

class window;

// What a window or menu that could not be built reports (code 8) through the
// one error hook of the widgets.
inline constexpr const char* window_memory_message = "windows - not enough memory";
// Sets the one error hook of the widgets; returns the previous hook.
inline error_hook set_window_error_hook(error_hook hook) { return set_error_hook(std::move(hook)); }

// The beep: BEL to the terminal, when there is one.
void beep();

class window_stack {
 public:
  // Opens the text screen.
  window_stack();
  // Destroys every window of the stack, from the topmost down.
  ~window_stack();
  window_stack(const window_stack&) = delete;
  window_stack& operator=(const window_stack&) = delete;

  // The windows in the order they were built; the last is the topmost.
  dlist<window>& windows() { return windows_; }

 private:
  dlist<window> windows_{false};
};

namespace window_state {
inline constexpr int never_shown = -1;
inline constexpr int visible = 0;
inline constexpr int hidden = 1;
}  // namespace window_state

class window {
 public:
  // The frame's corners (rows 0 to 24, columns 0 to 79) are on the border.
  // border_attribute -1: the window's attribute. Style 0 to 4 (see text_screen).
  window(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
         int border_attribute = -1, help_hook help = {});
  virtual ~window();
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  void show();
  // Shows the window with its writing area cleared and the cursor at 0, 0.
  void open();
  // Takes the window, and every visible window above it, off the screen.
  void hide();
  // 1; 0 when a window above it is still visible (nothing changes then).
  int destroy();

  // Inside the writing area; a position outside it is ignored.
  void go_to(int row, int column);
  // Printable ASCII is written; line feed, carriage return, backspace and tab
  // move the cursor; other control characters and codes of 128 or more are ignored.
  void put_character(char character);
  void put_text(std::string_view text);
  // Every byte written as its code page 437 character, on the cursor's line
  // up to its end: a file name shown whole.
  void put_whole_text(std::string_view text);
  // At most 1000 characters after formatting. Returns 1.
  int print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Edits text at the cursor with the window's line input and returns its
  // result (edit_result). max_length -1: the rest of the cursor's line.
  int read_line(std::string& text, int max_length = -1);
  // Reads a line of the stream into text (without its line end, at most
  // max_length - 1 characters as the standard line input takes them, the rest
  // of a longer line coming next), then goes to the start of the next line.
  // A terminal as the stream, while the screen is seen in it, is read as a
  // line typed at the cursor (Esc starts the line again; Ctrl-D or Ctrl-Z on
  // an empty line is the end of input). False at the end of input.
  bool read_line_from(std::string& text, int max_length, std::FILE* stream);

  // Draws "[text]" centred in the top border, in the border attribute, and
  // keeps it there; 0 (nothing drawn) when longer than inner width - 3.
  int title(std::string_view text);
  // As title, without showing the window: the title comes with the border.
  void set_title(std::string_view text);

  // Gives the writing area the window's attribute and draws the border again.
  void recolour();
  // Gives line (counted from 1) of the writing area the attribute.
  void mark_line(int line, int attribute);

  void set_attribute(int attribute) { attribute_ = attribute; }
  void set_border_attribute(int attribute) { border_attribute_ = attribute; }
  void set_border_style(int style) { border_style_ = style; }

  int attribute() const { return attribute_; }
  int border_attribute() const { return border_attribute_; }
  int border_style() const { return border_style_; }
  int state() const { return state_; }
  int top() const { return top_; }
  int left() const { return left_; }
  int bottom() const { return bottom_; }
  int right() const { return right_; }
  int inner_width() const { return inner_width_; }
  int inner_height() const { return inner_height_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // False when the save area could not be had; such a window is never shown.
  bool built() const { return save_area_.has_value(); }
  line_editor& line_input() { return line_input_; }
  platform::text_box frame() const { return {top_, left_, bottom_, right_}; }
  platform::text_box writing_area() const { return {top_ + 1, left_ + 1, bottom_ - 1, right_ - 1}; }

 protected:
  std::uint8_t attribute_byte() const { return std::uint8_t(attribute_); }

 private:
  friend class window_stack;
  // Hides the visible windows above this one.
  void hide_windows_above();
  // Puts the save area on the screen and the screen under it into the save area.
  void exchange();
  void draw_border();
  bool draw_title();
  void place_hardware_cursor();
  void next_line();
  bool leave_stack();
  bool read_typed_line(std::string& text, int max_length);

  window_stack* stack_;
  int state_ = window_state::never_shown;
  std::optional<std::vector<platform::text_cell>> save_area_;
  line_editor line_input_;
  int top_, left_, bottom_, right_;
  int attribute_;
  int border_attribute_;
  int border_style_;
  int inner_width_, inner_height_;
  int cursor_row_ = 0, cursor_column_ = 0;
  std::optional<std::string> title_;
};

}  // namespace textui
