/*
 * Lays bordered windows over one shared text screen by trading screen cells with each window's
 * save area, which holds what lies under the window while it is visible and the window's own
 * picture while it is hidden. The trade is right only when no visible window lies above, so
 * showing and hiding first take the higher ones off, using the order in the stack's list. Output
 * and input calls show the window before they work at its cursor. Text passes through one routine
 * that wraps and scrolls, while lines are read through a line editor or straight from a stream.
 */
#include "textui/window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <new>
#include <optional>

#include "platform/terminal.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace textui {
namespace {

constexpr std::size_t longest_print = 1000;
// The longest line typed at a terminal when the caller sets no limit.
constexpr int longest_typed_line = 1000;

platform::text_screen& screen() { return platform::text_screen::get(); }

// A line typed at the terminal: Ctrl-D or Ctrl-Z on an empty line ends the input.
class typed_line_editor : public line_editor {
 public:
  using line_editor::line_editor;
  bool input_ended() const { return ended_; }

 protected:
  // Ctrl-D (4) or Ctrl-Z (26) on an empty line becomes Escape, which makes edit return; the flag
  // tells this Escape from one the user pressed. With text on the line both keys pass through
  // unchanged.
  platform::key_code translate_key(platform::key_code key) override {
    std::uint8_t character = platform::key::character(key);
    if ((character == 4 || character == 26) && length() == 0) {
      ended_ = true;
      return platform::key::escape;
    }
    return key;
  }

 private:
  bool ended_ = false;
};

// A signal that interrupts the read is not the end of the input.
int next_character(std::FILE* stream) {
  for (;;) {
    int character = std::getc(stream);
    if (character != EOF || !std::ferror(stream) || errno != EINTR) return character;
    // The error flag stays set until cleared. Left set, it would make a later real end of input
    // look like another interruption while errno still holds EINTR.
    std::clearerr(stream);
  }
}

// Reads as the standard line input does: at most limit characters, the rest
// of a longer line coming next. A line end right after the limit belongs to
// the line read. False at the end of input with nothing read.
bool read_stream_line(std::FILE* stream, std::string& text, int limit) {
  text.clear();
  int character = EOF;
  bool any = false;
  // The length is tested first, so a full line takes nothing more from the stream here. With a
  // limit of 0 nothing is read and the result is false.
  while (int(text.size()) < limit && (character = next_character(stream)) != EOF) {
    any = true;
    if (character == '\n') break;
    text.push_back(char(character));
  }
  if (!any) return false;
  // With limit 3, "abc" and its line end are taken together, so the next call does not return an
  // empty line. For "abcd" the d is pushed back and starts the next line.
  if (character != '\n' && int(text.size()) >= limit) {
    int following = next_character(stream);
    if (following == '\r') following = next_character(stream);
    if (following != '\n' && following != EOF) std::ungetc(following, stream);
  }
  // Drops the CR of a CR LF end, also when it was the last character within the limit: with limit
  // 4, "abc" CR LF gives "abc".
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

}  // namespace

void beep() { screen().beep(); }

window_stack::window_stack() { screen().open(); }

window_stack::~window_stack() {
  while (windows_.count() > 0) {
    // Working from the topmost down means no visible window lies above the one destroyed, so each
    // puts back exactly the cells it covered.
    windows_.last();
    window* topmost = windows_.get();
    if (!topmost->destroy()) {
      windows_.linkout();
      // The window object may outlive the stack; without a stack its destructor returns at once
      // and does not touch the list.
      topmost->stack_ = nullptr;
    }
  }
}

window::window(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
               int border_attribute, help_hook help)
    : stack_(&stack),
      line_input_(std::max(right - left - 1, 0), true, help, attribute, platform::attribute::reverse,
                  std::max(right - left - 1, 0)),
      top_(top),
      left_(left),
      bottom_(bottom),
      right_(right),
      attribute_(attribute),
      border_attribute_(border_attribute == -1 ? attribute : border_attribute),
      border_style_(border_style),
      inner_width_(std::max(right - left - 1, 0)),
      inner_height_(std::max(bottom - top - 1, 0)) {
  // The save area is taken in full here, so showing a window later cannot fail for want of it.
  // Without it, or without a place in the list, the window stays unbuilt and its drawing calls do
  // nothing.
  try {
    save_area_.emplace(std::size_t(std::max(frame().height(), 0) * std::max(frame().width(), 0)));
  } catch (const std::bad_alloc&) {
    save_area_.reset();
  }
  dlist<window>& windows = stack.windows();
  // The list is put at its end first, so that the new window becomes the topmost.
  windows.last();
  if (!save_area_ || windows.add(this) != dlist_result::ok) {
    save_area_.reset();
    stack_ = nullptr;
    report_error(8, window_memory_message);
  }
}

window::~window() {
  if (!stack_) return;
  // Hiding also takes the visible windows above off the screen; otherwise destroy would refuse and
  // the window would stay in the list.
  hide();
  destroy();
}

// Goes from the topmost down to this window, because each one's save area was read with the lower
// windows already on the screen. In another order, pieces of one window would be left in another's
// save area.
void window::hide_windows_above() {
  if (!stack_) return;
  dlist<window>& windows = stack_->windows();
  if (windows.last() != dlist_result::ok) return;
  for (;;) {
    window* above = windows.get();
    if (above == this) return;
    if (above->state_ == window_state::visible) {
      above->exchange();
      above->state_ = window_state::hidden;
    }
    if (windows.prev() != dlist_result::ok) return;
  }
}

// The same swap serves both ways: it brings a hidden window back with its contents and takes a
// visible one off. Calling it twice restores the screen.
void window::exchange() {
  std::vector<platform::text_cell> under = screen().read_rectangle(frame());
  screen().write_rectangle(frame(), *save_area_);
  *save_area_ = std::move(under);
}

void window::show() {
  if (!built()) return;
  hide_windows_above();
  if (state_ == window_state::hidden) {
    exchange();
  } else if (state_ == window_state::never_shown) {
    *save_area_ = screen().read_rectangle(frame());
    // The first showing has no picture to bring back, so the whole frame is cleared once the cells
    // under it are saved. The border must follow, since the clearing covers its place too.
    screen().scroll_box(frame(), 0, attribute_byte());
    state_ = window_state::visible;
    draw_border();
  }
  state_ = window_state::visible;
  place_hardware_cursor();
}

void window::open() {
  show();
  if (!built()) return;
  screen().scroll_box(writing_area(), 0, attribute_byte());
  cursor_row_ = cursor_column_ = 0;
  place_hardware_cursor();
}

void window::hide() {
  if (!built()) return;
  hide_windows_above();
  // A swap on a window that is not visible would put it on the screen instead of removing it.
  if (state_ != window_state::visible) return;
  exchange();
  state_ = window_state::hidden;
}

int window::destroy() {
  if (!built() || !stack_) return 1;
  dlist<window>& windows = stack_->windows();
  if (windows.last() == dlist_result::ok) {
    // Looks for a visible window above before anything is changed, so a refusal leaves screen,
    // save area and list as they were.
    for (window* above = windows.get(); above != this; above = windows.get()) {
      if (above->state_ == window_state::visible) return 0;
      if (windows.prev() != dlist_result::ok) break;
    }
  }
  if (state_ == window_state::visible) screen().write_rectangle(frame(), *save_area_);
  save_area_.reset();
  leave_stack();
  return 1;
}

bool window::leave_stack() {
  dlist<window>& windows = stack_->windows();
  // Cleared before the search, so that a later destroy or the destructor finds nothing left to do.
  stack_ = nullptr;
  if (windows.first() != dlist_result::ok) return false;
  do {
    if (windows.get() == this) {
      windows.linkout();
      return true;
    }
  } while (windows.next() == dlist_result::ok);
  return false;
}

void window::place_hardware_cursor() {
  // The row and column are kept while the window is hidden; show places the hardware cursor there
  // again.
  if (state_ == window_state::visible) screen().move_cursor(top_ + 1 + cursor_row_, left_ + 1 + cursor_column_);
}

void window::go_to(int row, int column) {
  if (row < 0 || row >= inner_height_ || column < 0 || column >= inner_width_) return;
  cursor_row_ = row;
  cursor_column_ = column;
  place_hardware_cursor();
}

void window::next_line() {
  // On the last row the text moves up one line and the cursor row stays.
  if (cursor_row_ >= inner_height_ - 1) {
    screen().scroll_box(writing_area(), 1, attribute_byte());
  } else {
    ++cursor_row_;
  }
}

void window::put_character(char character) { put_text(std::string_view(&character, 1)); }

void window::put_whole_text(std::string_view text) {
  show();
  if (!built()) return;
  for (char c : text) {
    // Text that does not fit is cut at the border, with no wrapping or scrolling.
    if (cursor_column_ >= inner_width_) return;
    screen().put_cell(top_ + 1 + cursor_row_, left_ + 1 + cursor_column_,
                      {static_cast<std::uint8_t>(c), attribute_byte()});
    ++cursor_column_;
  }
}

void window::put_text(std::string_view text) {
  show();
  if (!built()) return;
  for (char c : text) {
    auto character = static_cast<unsigned char>(c);
    if (character >= 32 && character <= 127) {
      screen().put_cell(top_ + 1 + cursor_row_, left_ + 1 + cursor_column_, {character, attribute_byte()});
      if (cursor_column_ >= inner_width_ - 1) {
        cursor_column_ = 0;
        next_line();
      } else {
        ++cursor_column_;
      }
    } else if (character == '\b') {
      if (cursor_column_ > 0) --cursor_column_;
    } else if (character == '\t') {
      // Stops lie every 8 columns. With inner width 20, column 5 goes to 8, while column 17 aims
      // for 24 and lands on column 4 of the next line.
      int stop = (cursor_column_ / 8 + 1) * 8;
      if (stop >= inner_width_ - 1) {
        // A tab that leaves the line goes on in the next one, never left of it.
        cursor_column_ = std::max(stop - inner_width_, 0);
        next_line();
      } else {
        cursor_column_ = stop;
      }
    } else if (character == '\n') {
      cursor_column_ = 0;
      next_line();
    } else if (character == '\r') {
      cursor_column_ = 0;
    }
  }
  place_hardware_cursor();
}

int window::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat_text(format, arguments);
  va_end(arguments);
  if (text.size() > longest_print) text.resize(longest_print);
  put_text(text);
  return 1;
}

int window::read_line(std::string& text, int max_length) {
  show();
  if (!built()) return edit_result::escape;
  // With inner width 40, the cursor at column 30 and a limit of 25, the field is 10 wide and
  // scrolls through 25 characters.
  int rest_of_line = inner_width_ - cursor_column_;
  int longest = max_length < 0 ? rest_of_line : max_length;
  // A longer answer scrolls sideways rather than running over the border.
  line_input_.set_width(std::min(longest, rest_of_line));
  line_input_.set_max_length(longest);
  line_input_.set_text_attribute(attribute_);
  return line_input_.edit(top_ + 1 + cursor_row_, left_ + 1 + cursor_column_, text, true, int(text.size()));
}

bool window::read_line_from(std::string& text, int max_length, std::FILE* stream) {
  show();
  const bool at_terminal = ::isatty(::fileno(stream)) == 1;
  bool typed = at_terminal && screen().in_terminal() && built();
  bool got;
  if (typed) {
    got = read_typed_line(text, max_length < 0 ? longest_typed_line : std::max(max_length - 1, 0));
  } else {
    // The terminal itself echoes what is typed here, so the cursor and all pending output must be
    // on it before the read begins.
    place_hardware_cursor();
    screen().present();
    // The standard line input needs the terminal as it normally is: echo and line editing.
    std::optional<platform::normal_terminal_mode> normal_mode;
    if (at_terminal) normal_mode.emplace();
    got = read_stream_line(stream, text, max_length < 0 ? INT_MAX : std::max(max_length - 1, 0));
  }
  put_character('\n');
  return got;
}

bool window::read_typed_line(std::string& text, int max_length) {
  typed_line_editor typing(inner_width_ - cursor_column_, true, {}, attribute_, platform::attribute::reverse,
                           max_length);
  text.clear();
  for (;;) {
    int result = typing.edit(top_ + 1 + cursor_row_, left_ + 1 + cursor_column_, text, true, int(text.size()));
    // Tested before the result, since the end of input also comes back as an Escape. Any other
    // result than Enter starts another round of editing.
    if (typing.input_ended()) return false;
    if (result == edit_result::enter) return true;
  }
}

int window::title(std::string_view text) {
  show();
  // The two brackets and at least one border cell must fit beside the text.
  if (!built() || int(text.size()) > inner_width_ - 3) return 0;
  title_ = std::string(text);
  draw_title();
  return 1;
}

void window::set_title(std::string_view text) {
  // A title that is too long leaves the earlier one in place.
  if (int(text.size()) <= inner_width_ - 3) title_ = std::string(text);
}

bool window::draw_title() {
  if (!title_) return false;
  int length = int(title_->size());
  // With left 10, inner width 20 and "Help", the bracket stands at column 18 and the text at 19 to
  // 22, leaving seven border cells on each side.
  int column = left_ + 1 + (inner_width_ - (length + 2)) / 2;
  auto attribute = std::uint8_t(border_attribute_);
  screen().put_cell(top_, column, {'[', attribute});
  for (int k = 0; k < length; ++k) {
    screen().put_cell(top_, column + 1 + k, {static_cast<std::uint8_t>((*title_)[std::size_t(k)]), attribute});
  }
  screen().put_cell(top_, column + 1 + length, {']', attribute});
  return true;
}

void window::draw_border() {
  screen().draw_border(frame(), border_style_, std::uint8_t(border_attribute_));
  draw_title();
}

void window::recolour() {
  show();
  if (!built()) return;
  // Only the colours change and the characters stay. The attribute and style setters merely store
  // their values, so this call brings them to the screen.
  screen().set_box_attribute(writing_area(), attribute_byte());
  draw_border();
}

void window::mark_line(int line, int attribute) {
  // Unlike the output calls this does not show the window; a line marked while it is hidden is
  // ignored, not remembered.
  if (state_ != window_state::visible || line < 1 || line > inner_height_) return;
  screen().set_box_attribute({top_ + line, left_ + 1, top_ + line, right_ - 1}, std::uint8_t(attribute));
}

}  // namespace textui
