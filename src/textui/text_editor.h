#pragma once
// text_editor: the full-screen editor of stemma. The text is a list of lines
// of at most max_line_length characters; the current line is edited through
// a line_editor. One block may be marked, then deleted, copied or moved, and
// the last five texts deleted or copied are kept for undeleting.
//
// Line ends: a loaded text is written back with the line ends of its first
// line (CR LF, or LF); a new text gets CR LF. In a text of LF line ends a
// carriage return is an ordinary character, so such a file comes back byte
// for byte. Every other byte (NUL, Tab, codes 128 to 255) is kept as it is;
// only a Ctrl-Z that ends the file is not loaded.

#include <compare>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keys.h"
#include "textui/dlist.h"
#include "textui/line_editor.h"

namespace textui {

// The messages of the editor's error display, by number.
namespace editor_message {
inline constexpr int no_memory_to_create = 0;
inline constexpr int replace_failed = 1;
inline constexpr int line_not_linked = 2;
inline constexpr int line_not_saved = 3;
inline constexpr int line_not_copied = 4;
inline constexpr int no_more_memory = 5;
}  // namespace editor_message

// The text of a message number ("no memory to create editor", ...).
const char* editor_message_text(int number);

// Called with a message number when an edit fails.
using editor_error_hook = std::function<void(int number)>;

// A place in the text: line from 1 (0: not set), column from 0.
struct text_position {
  int line = 0;
  int column = 0;
  auto operator<=>(const text_position&) const = default;
};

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
  int write(std::FILE* stream);
  // The hook starts as the editor's own error display: "edit - %s" on the
  // screen's last row, and a beep. Returns the previous hook.
  editor_error_hook set_error_hook(editor_error_hook hook);

  // Draws the text area: the lines from current line - cursor row onwards.
  void draw();

  int line_count() const { return int(lines_.count()); }
  int current_line() const { return current_line_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  int first_shown_column() const { return first_shown_column_; }
  // Set when an error ended the last edit.
  bool stopped() const { return stopped_; }
  text_position block_start() const { return block_start_; }
  text_position block_end() const { return block_end_; }
  bool block_complete() const { return block_start_.line != 0 && block_end_.line != 0; }
  bool crlf_line_ends() const { return crlf_; }
  // Oldest first; at most five.
  const std::deque<std::string>& undelete_texts() const { return undelete_; }

 private:
  int write_lines(std::FILE* stream);
  // False (after the key) when the key leaves the editor.
  bool act(platform::key_code key);
  void give_to_line_input(platform::key_code key);
  // A key that works on lines at one end of the line, and is the line editor's elsewhere.
  void at_line_end(bool at_that_end, void (text_editor::*action)(), platform::key_code key);
  bool at_start() const { return cursor_column_ == 0; }
  bool at_end() const { return cursor_column_ == int(work_.size()); }
  void move_vertically(int lines);
  void page(int direction);
  void to_top();
  void to_bottom();
  void split_line();
  void join_previous();
  void join_next();
  void delete_line();
  void mark_block();
  void delete_block();
  void remove_block();
  void copy_block();
  void move_block();
  void undelete();
  void copy_line();

  // The list's current node follows the current line; the work line is
  // stored before and loaded after anything that works on the stored lines.
  bool ensure_line();
  void store_work_line();
  void load_work_line();
  void seek(int line);
  const std::string& stored(int line);
  void go_to(text_position place);
  void keep_column_shown();

  std::string text_between(text_position from, text_position to);
  void delete_between(text_position from, text_position to);
  // Inserts the text at the place, cutting lines at the maximum length;
  // returns the place just after it. on_failure: the message if a line cannot be added.
  text_position insert_at(text_position place, std::string_view text, int on_failure);
  bool add_line_after(std::string text, int on_failure);
  // stops: a failure ends the edit; otherwise only the message is shown.
  bool save_for_undelete(std::string text, int on_failure, bool stops = true);
  // The inserted text becomes the block; the cursor stays where it began.
  void insert_as_block(std::string_view text);

  void show_error(int number, bool stops = true);
  void draw_row(int row, const std::string& text, int line);
  // The columns of a line that the block covers, [first, last).
  std::pair<int, int> marked_columns(int line, int length) const;
  void place_cursor();
  void unmark() { block_start_ = block_end_ = {}; }

  int top_, left_, height_, width_;
  int attribute_;
  int max_line_length_;
  dlist<std::string> lines_{true};
  std::string work_;
  bool work_changed_ = false;
  int current_line_ = 0;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int wanted_column_ = 0;
  int first_shown_column_ = 0;
  bool stopped_ = false;
  bool crlf_ = true;
  text_position block_start_, block_end_;
  line_editor line_input_;
  std::deque<std::string> undelete_;
  editor_error_hook error_hook_;
};

}  // namespace textui
