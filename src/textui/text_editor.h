#pragma once
// text_editor: the full-screen editor of stemma, the view and the key loop
// over its text (text_model). The text area shows the lines around the
// current one, scrolled across in steps of ten columns to keep the cursor in
// sight; the current line is edited through a line_editor; the block is
// shown in reverse video. What the text holds, how it is loaded and written
// and what each edit does is the model's.

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "platform/keys.h"
#include "textui/line_editor.h"
#include "textui/text_model.h"

namespace textui {

class text_editor {
 public:
  // The text area is the box top, left, bottom, right of the screen.
  text_editor(int top, int left, int bottom, int right, int attribute, help_hook help, int max_line_length = 240);
  text_editor(const text_editor&) = delete;
  text_editor& operator=(const text_editor&) = delete;

  // No lines, no block; a new text (CR LF line ends). The undelete buffer stays.
  void clear();
  // Clears the editor, reads the whole stream as text and goes to the top.
  // 1, or 0 when the stream could not be read (or no space for reading it,
  // message 5); the text is then empty.
  int load(std::FILE* stream);
  // Runs the key loop until Esc or Alt-X, or an error; returns the line
  // count. With a preset key, acts on that key alone and returns 0.
  int edit(platform::key_code preset = 0);
  // Every line followed by the line end, except the last. 1, or 0 when writing failed.
  int write(std::FILE* stream) { return text_.write(stream); }
  // The hook starts as the editor's own error display: "edit - %s" on the
  // screen's last row, and a beep. Returns the previous hook.
  editor_error_hook set_error_hook(editor_error_hook hook) { return text_.set_error_hook(std::move(hook)); }

  // Draws the text area: the lines from current line - cursor row onwards.
  void draw();

  const text_model& text() const { return text_; }
  int line_count() const { return text_.line_count(); }
  int current_line() const { return text_.current_line(); }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return text_.cursor_column(); }
  int first_shown_column() const { return first_shown_column_; }
  // Set when an error ended the last edit.
  bool stopped() const { return text_.stopped(); }
  text_position block_start() const { return text_.block_start(); }
  text_position block_end() const { return text_.block_end(); }
  bool block_complete() const { return text_.block_complete(); }
  bool crlf_line_ends() const { return text_.crlf_line_ends(); }
  // Oldest first; at most five.
  const std::deque<std::string>& undelete_texts() const { return text_.undelete_texts(); }

 private:
  // False (after the key) when the key leaves the editor.
  bool act(platform::key_code key);
  void give_to_line_input(platform::key_code key);
  // A key that works on lines at one end of the line, and is the line editor's elsewhere.
  void at_line_end(bool at_that_end, void (text_editor::*action)(), platform::key_code key);
  bool at_start() const { return text_.cursor_column() == 0; }
  bool at_end() const { return text_.cursor_column() == int(text_.current_text().size()); }
  void page(int direction);
  void to_top();
  void to_bottom();
  void join_previous();
  void join_next();
  void delete_line() { text_.delete_line(); }
  void mark_block();

  // After the cursor went to another place: the cursor row follows the
  // move, as far as the text area and the lines above allow, and the
  // columns shown keep the cursor in sight.
  void follow(int previous_line);
  void keep_column_shown();
  void reset_view() { cursor_row_ = first_shown_column_ = 0; }

  void draw_row(int row, const std::string& text, int line);
  // The columns of a line that the block covers, [first, last).
  std::pair<int, int> marked_columns(int line, int length) const;
  void place_cursor();

  int top_, left_, height_, width_;
  int attribute_;
  text_model text_;
  int cursor_row_ = 0;
  int first_shown_column_ = 0;
  line_editor line_input_;
  std::string edited_;  // the current line while the line editor works on it
};

}  // namespace textui
