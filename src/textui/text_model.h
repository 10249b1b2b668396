#pragma once
// text_model: the text of the full-screen editor, without a screen: a list
// of lines of at most max_line_length characters, the cursor's place in
// them, one block that may be marked, then deleted, copied or moved, and
// the last five texts deleted or copied, kept for undeleting. The editor's
// view and key loop (text_editor) show it and act on it.
//
// Line ends: a loaded text is written back with the line ends of its first
// line (CR LF, or LF); a new text gets CR LF. In a text of LF line ends a
// carriage return is an ordinary character, so such a file comes back byte
// for byte. Every other byte (NUL, Tab, codes 128 to 255) is kept as it is;
// only a Ctrl-Z that ends the file is not loaded.
//
// A change that runs out of memory shows its message through the error hook
// and, for most, stops the edit (stopped()).

#include <compare>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "textui/dlist.h"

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

class text_model {
 public:
  explicit text_model(int max_line_length = 240);
  text_model(const text_model&) = delete;
  text_model& operator=(const text_model&) = delete;

  // No lines, no block; a new text (CR LF line ends). The undelete buffer stays.
  void clear();
  // Clears the text, reads the whole stream as text and goes to the top.
  // 1, or 0 when the stream could not be read (or no space for reading it,
  // message 5); the text is then empty.
  int load(std::FILE* stream);
  // Every line followed by the line end, except the last. 1, or 0 when writing failed.
  int write(std::FILE* stream);

  // Returns the previous hook; none at first.
  editor_error_hook set_error_hook(editor_error_hook hook);
  // Called each time the cursor has gone to a place, with the line it left.
  void set_move_hook(std::function<void(int previous_line)> hook) { moved_ = std::move(hook); }
  // Set when an error stopped the edit; resume clears it.
  bool stopped() const { return stopped_; }
  void resume() { stopped_ = false; }

  // A text needs a line to work on: an empty text gets one. false, after
  // message 0, when there is no room for it.
  bool ensure_line();
  // The current line, as edited, into the text.
  void store_current_line();

  int max_line_length() const { return max_line_length_; }
  int line_count() const { return int(lines_.count()); }
  int current_line() const { return current_line_; }
  int cursor_column() const { return cursor_column_; }
  // The column that moves up and down aim for.
  int wanted_column() const { return wanted_column_; }
  // The current line as edited.
  const std::string& current_text() const { return work_; }
  // Calls each with the lines first to last that there are, in order, the
  // current one as edited.
  void for_lines(int first, int last, const std::function<void(int line, const std::string& text)>& each);

  text_position block_start() const { return block_start_; }
  text_position block_end() const { return block_end_; }
  bool block_complete() const { return block_start_.line != 0 && block_end_.line != 0; }
  bool crlf_line_ends() const { return crlf_; }
  // Oldest first; at most five.
  const std::deque<std::string>& undelete_texts() const { return undelete_; }

  // The moves. The cursor keeps to the text: a column past a line's end is
  // its end.
  void go_to(text_position place);
  // Up or down, to the wanted column; nothing beyond the first or last line.
  void move_vertically(int lines);
  void to_top();
  void to_bottom();

  // The current line as the line editor left it: its text, the cursor's
  // column, and the columns of the block's marks on it (as set_marks gives).
  void replace_current(const std::string& text, int column, int mark_start, int mark_end);
  // The marks of the block on the current line, for the line editor: the
  // start's column, or -1, and the end's (past the line when the block goes
  // on below it), or -1.
  std::pair<int, int> marks_on_current_line() const;

  // The edits at the cursor. Those that return false did nothing (the
  // view beeps).
  void split_line();
  bool join_previous();
  bool join_next();
  void delete_line();
  bool mark_block();
  void unmark() { block_start_ = block_end_ = {}; }
  void delete_block();
  void copy_block();
  void move_block();
  void undelete();
  void copy_line();

 private:
  int write_lines(std::FILE* stream);
  void remove_block();

  // The list's current node follows the current line; the work line is
  // stored before and loaded after anything that works on the stored lines.
  void store_work_line();
  void load_work_line();
  void seek(int line);
  const std::string& stored(int line);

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

  int max_line_length_;
  dlist<std::string> lines_{true};
  std::string work_;
  bool work_changed_ = false;
  int current_line_ = 0;
  int cursor_column_ = 0;
  int wanted_column_ = 0;
  bool stopped_ = false;
  bool crlf_ = true;
  text_position block_start_, block_end_;
  std::deque<std::string> undelete_;
  editor_error_hook error_hook_;
  std::function<void(int previous_line)> moved_;
};

}  // namespace textui
