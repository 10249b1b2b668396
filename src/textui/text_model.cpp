#include "textui/text_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace textui {
namespace {

constexpr int undelete_size = 5;
constexpr std::size_t write_block_size = 1 << 16;
constexpr char ctrl_z = 0x1A;

// A place after the text from..to was deleted.
text_position after_deletion(text_position place, text_position from, text_position to) {
  // With 2,3 to 4,5 (line, column) deleted, 3,0 becomes 2,3, then 4,9 becomes 2,7 and 6,1 becomes
  // 4,1. An unset mark stays unset.
  if (place.line == 0 || place <= from) return place;
  if (place < to) return from;
  if (place.line == to.line) return {from.line, from.column + place.column - to.column};
  return {place.line - (to.line - from.line), place.column};
}

// A place after a text was inserted at where; what stood at where now stands at moved.
text_position after_insertion(text_position place, text_position where, text_position moved) {
  // When an insertion at 2,3 ends at 3,1, a place at 2,5 becomes 3,3 and one at 4,0 becomes 5,0. A
  // place exactly at the insertion point goes behind the new text.
  if (place.line == 0 || place < where) return place;
  if (place.line == where.line) return {moved.line, moved.column + place.column - where.column};
  return {place.line + (moved.line - where.line), place.column};
}

// Turns the bytes of a file into the editor's text. The first line end
// decides: when it is CR LF, every CR LF is a line end; otherwise a carriage
// return is an ordinary character. A Ctrl-Z with nothing after it ends the file.
class text_decoder {
 public:
  // The file may be cut into pieces anywhere, because a byte that can't be judged yet waits in
  // held_ for the next call. Given "a\r" and then "\nb", the first call yields "a" and holds the
  // return; the second meets the line feed, settles on CR LF and yields "\nb".
  void feed(std::string_view bytes, std::string& text) {
    const char* next = bytes.data();
    const char* end = next + bytes.size();
    // The next Ctrl-Z is looked up once and again only when it is passed, which spares a search
    // through the remaining bytes for each run.
    const char* ctrl_z_at = find(next, end, ctrl_z);
    while (next < end) {
      if (held_ != 0) {
        char held = held_;
        held_ = 0;
        if (held == '\r' && *next == '\n') {
          if (mode_ == mode::unknown) mode_ = mode::crlf;
          text.push_back('\n');
          ++next;
          continue;
        }
        text.push_back(held);
      }
      // Ordinary characters are taken a run at a time.
      const char* stop = ctrl_z_at;
      // Each search can only bring the stop nearer. In LF mode returns stay in the run; in CR LF
      // mode a lone line feed does, and insert_at() then breaks the line there too.
      if (mode_ != mode::lf) stop = find(next, stop, '\r');
      if (mode_ == mode::unknown) stop = find(next, stop, '\n');
      text.append(next, stop);
      next = stop;
      if (next == end) break;
      char c = *next++;
      if (c == ctrl_z) ctrl_z_at = find(next, end, ctrl_z);
      if (c == '\n') {
        mode_ = mode::lf;
        text.push_back(c);
      } else {
        held_ = c;
      }
    }
  }
  // The end of the file: a held carriage return is a character, a held Ctrl-Z goes.
  void finish(std::string& text) {
    if (held_ == '\r') text.push_back('\r');
    held_ = 0;
  }
  // A file without a line end leaves the mode unknown and so counts as LF, while clear() sets CR
  // LF for a new text.
  bool crlf() const { return mode_ == mode::crlf; }

 private:
  enum class mode { unknown, crlf, lf };
  static const char* find(const char* from, const char* to, char c) {
    const void* found = std::memchr(from, c, std::size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
  }
  // A carriage return waits for a line feed while the line ends may be CR
  // LF; a Ctrl-Z waits to see whether the file ends; the first line feed
  // decides the line ends.
  mode mode_ = mode::unknown;
  char held_ = 0;  // none
};

// Space for reading a stream: 5000 characters, or 500 less each time it cannot be had.
std::pair<std::unique_ptr<char[]>, std::size_t> chunk_space() {
  // The sizes run from 5001 down to 501, and load() reads one byte less than the size. The
  // unsigned counter ends at 1, so it doesn't wrap.
  for (std::size_t size = 5001; size >= 501; size -= 500) {
    if (std::unique_ptr<char[]> space{new (std::nothrow) char[size]}) return {std::move(space), size};
  }
  return {nullptr, 0};
}

}  // namespace

const char* editor_message_text(int number) {
  switch (number) {
    case editor_message::no_memory_to_create: return "no memory to create editor";
    case editor_message::replace_failed: return "replace failed, no memory";
    case editor_message::line_not_linked: return "line not linked, no memory";
    case editor_message::line_not_saved: return "line not saved, no memory";
    case editor_message::line_not_copied: return "line not copied, no memory";
    case editor_message::no_more_memory: return "no more memory";
    default: return "";
  }
}

text_model::text_model(int max_line_length) : max_line_length_(max_line_length) {
  try {
    work_.reserve(std::size_t(max_line_length_) + 1);
  } catch (const std::bad_alloc&) {
    // Reported when the editor is first used without a line.
  }
}

editor_error_hook text_model::set_error_hook(editor_error_hook hook) {
  editor_error_hook previous = std::move(error_hook_);
  error_hook_ = std::move(hook);
  return previous;
}

// The hook is called before stopped_ is set. With stops false the error is only reported and
// editing goes on.
void text_model::show_error(int number, bool stops) {
  if (error_hook_) error_hook_(number);
  if (stops) stopped_ = true;
}

void text_model::clear() {
  lines_.clear();
  work_.clear();
  work_changed_ = false;
  current_line_ = cursor_column_ = wanted_column_ = 0;
  stopped_ = false;
  crlf_ = true;
  unmark();
}

// --- Loading and writing

int text_model::load(std::FILE* stream) {
  clear();
  auto [space, size] = chunk_space();
  if (!space) {
    show_error(editor_message::no_more_memory);
    return 0;
  }
  if (!add_line_after({}, editor_message::no_memory_to_create)) return 0;
  current_line_ = 1;
  text_decoder decoder;
  std::string text;
  text_position end{1, 0};
  while (!stopped_) {
    std::size_t got = std::fread(space.get(), 1, size - 1, stream);
    if (got == 0) break;
    text.clear();
    decoder.feed({space.get(), got}, text);
    // Each piece goes in where the last one ended, so a line may span two reads.
    end = insert_at(end, text, editor_message::line_not_linked);
  }
  text.clear();
  decoder.finish(text);
  end = insert_at(end, text, editor_message::line_not_linked);
  if (stopped_ || std::ferror(stream)) {
    clear();
    return 0;
  }
  crlf_ = decoder.crlf();
  // go_to() reports current_line_ to the move hook as the line left, and the insertions haven't
  // kept it up to date.
  current_line_ = end.line;
  go_to({1, 0});
  wanted_column_ = 0;
  return 1;
}

int text_model::write(std::FILE* stream) {
  store_work_line();
  try {
    return write_lines(stream);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int text_model::write_lines(std::FILE* stream) {
  bool written = true;
  std::string block;
  auto put_block = [&] {
    // The call stands before the test of written, so later blocks are still tried after a failure,
    // but the failure is remembered.
    written = std::fwrite(block.data(), 1, block.size(), stream) == block.size() && written;
    block.clear();
  };
  std::string_view line_end = crlf_ ? "\r\n" : "\n";
  int count = line_count();
  if (count > 0) lines_.first();
  // The lines go out in large blocks.
  block.reserve(write_block_size + std::size_t(max_line_length_) + 2);
  for (int line = 1; line <= count; ++line) {
    const std::string& text = *lines_.get();
    block.append(text, 0, std::size_t(max_line_length_));
    if (line < count) {
      block.append(line_end);
      lines_.next();
    }
    // The block is below the limit whenever a line is added, so the reserved space takes the line
    // and its line end without growing.
    if (block.size() >= write_block_size) put_block();
  }
  put_block();
  written = std::fflush(stream) == 0 && !std::ferror(stream) && written;
  seek(current_line_);
  return written ? 1 : 0;
}

// --- The moves

void text_model::move_vertically(int lines) {
  int target = current_line_ + lines;
  if (target < 1 || target > line_count()) return;
  // go_to() leaves wanted_column_ alone: from column 40 the cursor goes to column 10 on a line of
  // 10 characters and returns to 40 on a line of 60.
  go_to({target, wanted_column_});
}

void text_model::to_top() {
  go_to({1, 0});
  wanted_column_ = 0;
}

void text_model::to_bottom() {
  // The column is only an upper limit; go_to() cuts it down to the length of the last line.
  go_to({line_count(), max_line_length_});
  wanted_column_ = cursor_column_;
}

// The view follows through the move hook.
void text_model::go_to(text_position place) {
  // The store must come before current_line_ changes, or the working copy would be written over
  // the line moved to. The hook runs last, when line and column are both settled.
  store_work_line();
  int previous = current_line_;
  seek(place.line);
  // seek() keeps the number within the lines there are, so the line reached is asked from the
  // list.
  current_line_ = int(lines_.position());
  load_work_line();
  cursor_column_ = std::clamp(place.column, 0, int(work_.size()));
  if (moved_) moved_(previous);
}

// --- The edits

std::pair<int, int> text_model::marks_on_current_line() const {
  int line = current_line_;
  // -1 stands for no mark. A block that runs on below gets an end past the longest line: with a
  // limit of 240, a line in its middle gives 0 and 241.
  int mark_start = -1, mark_end = -1;
  if (block_start_.line == line) mark_start = block_start_.column;
  if (block_complete() && block_start_.line <= line && line <= block_end_.line) {
    if (block_start_.line < line) mark_start = 0;
    mark_end = block_end_.line == line ? block_end_.column : max_line_length_ + 1;
  }
  return {mark_start, mark_end};
}

// The block's ends on this line follow the text through its marks.
void text_model::replace_current(const std::string& text, int column, int mark_start, int mark_end) {
  int line = current_line_;
  work_.assign(text);
  work_changed_ = true;
  int length = int(work_.size());
  cursor_column_ = column;
  wanted_column_ = cursor_column_;
  if (block_start_.line == line) block_start_.column = std::clamp(mark_start, 0, length);
  if (block_complete() && block_end_.line == line) block_end_.column = std::clamp(mark_end, 0, length);
}

void text_model::split_line() {
  go_to(insert_at({current_line_, cursor_column_}, "\n", editor_message::line_not_linked));
  wanted_column_ = cursor_column_;
}

bool text_model::join_previous() {
  int line = current_line_;
  if (line == 1) return false;
  int previous_length = int(stored(line - 1).size());
  if (previous_length + int(work_.size()) > max_line_length_) return false;
  // Joining is the deletion of the line feed between the two lines, and the cursor lands where it
  // was.
  delete_between({line - 1, previous_length}, {line, 0});
  go_to({line - 1, previous_length});
  wanted_column_ = cursor_column_;
  return true;
}

bool text_model::join_next() {
  int line = current_line_;
  if (line == line_count()) return false;
  int length = int(work_.size());
  if (length + int(stored(line + 1).size()) >= max_line_length_) return false;
  delete_between({line, length}, {line + 1, 0});
  // The cursor stays where it is, but go_to() is needed to load the joined line into work_.
  go_to({line, length});
  return true;
}

// The line goes into the undelete buffer with its line feed; the only line is emptied.
void text_model::delete_line() {
  if (!save_for_undelete(work_ + "\n", editor_message::line_not_saved)) return;
  int line = current_line_;
  int length = int(work_.size());
  // A line goes together with the line feed after it. The last line has none, so the feed before
  // it goes instead and the cursor moves up a line.
  if (line_count() == 1) {
    delete_between({1, 0}, {1, length});
    go_to({1, 0});
  } else if (line < line_count()) {
    delete_between({line, 0}, {line + 1, 0});
    go_to({line, wanted_column_});
  } else {
    delete_between({line - 1, int(stored(line - 1).size())}, {line, length});
    go_to({line - 1, wanted_column_});
  }
}

// The second F6 ends the block, or starts it when the cursor lies before the first.
bool text_model::mark_block() {
  text_position here{current_line_, cursor_column_};
  if (block_complete()) {
    return false;
  } else if (block_start_.line == 0) {
    block_start_ = here;
  } else if (here < block_start_) {
    block_end_ = block_start_;
    block_start_ = here;
  } else {
    block_end_ = here;
  }
  return true;
}

void text_model::delete_block() {
  if (!block_complete()) return;
  // The block is removed even when no copy could be kept; the error is then only reported.
  save_for_undelete(text_between(block_start_, block_end_), editor_message::line_not_saved, false);
  remove_block();
}

// The cursor keeps its place in the text, or goes to where the block was when it lay inside.
void text_model::remove_block() {
  // The ends are copied and the cursor's new place worked out first, since delete_between() draws
  // both marks together at the start of the block.
  text_position from = block_start_, to = block_end_;
  text_position cursor = after_deletion({current_line_, cursor_column_}, from, to);
  delete_between(from, to);
  unmark();
  go_to(cursor);
  wanted_column_ = cursor_column_;
}

// The text is taken out before the insertion, so the cursor may lie inside the block. The copy
// becomes the new block.
void text_model::copy_block() {
  if (!block_complete()) return;
  std::string text = text_between(block_start_, block_end_);
  save_for_undelete(text, editor_message::line_not_saved, false);
  insert_as_block(text);
}

// remove_block() also brings the cursor to its place in the shortened text, and the block goes in
// there. With the cursor inside the block, the text returns to where it was.
void text_model::move_block() {
  if (!block_complete()) return;
  std::string text = text_between(block_start_, block_end_);
  save_for_undelete(text, editor_message::line_not_saved, false);
  remove_block();
  insert_as_block(text);
}

// The newest text comes back first and leaves the buffer.
void text_model::undelete() {
  if (undelete_.empty()) return;
  std::string text = std::move(undelete_.back());
  undelete_.pop_back();
  insert_as_block(text);
}

// Lines copied one after another come back in their order: after copying A and then B, the first
// undelete at the start of a line inserts B, and the second puts A before it, as the cursor stays
// in front of the inserted text.
void text_model::copy_line() {
  save_for_undelete(work_ + "\n", editor_message::line_not_copied, false);
  move_vertically(1);
}

// Both marks are set afresh, because insert_at() pushes a mark at the insertion point behind the
// new text.
void text_model::insert_as_block(std::string_view text) {
  text_position here{current_line_, cursor_column_};
  text_position after = insert_at(here, text, editor_message::line_not_saved);
  block_start_ = here;
  block_end_ = after;
  go_to(here);
}

bool text_model::save_for_undelete(std::string text, int on_failure, bool stops) {
  try {
    if (int(undelete_.size()) >= undelete_size) undelete_.pop_front();
    undelete_.push_back(std::move(text));
    return true;
  } catch (const std::bad_alloc&) {
    show_error(on_failure, stops);
    return false;
  }
}

// --- The lines

bool text_model::ensure_line() {
  if (line_count() > 0) return true;
  // The capacity shows whether the constructor's reserve succeeded.
  if (work_.capacity() <= std::size_t(max_line_length_) || !add_line_after({}, editor_message::no_memory_to_create)) {
    show_error(editor_message::no_memory_to_create);
    return false;
  }
  current_line_ = 1;
  load_work_line();
  return true;
}

// The new line becomes the list's current node, which insert_at() relies on. The unique_ptr keeps
// the string until the list has accepted it, so a refused or failed addition frees it.
bool text_model::add_line_after(std::string text, int on_failure) {
  try {
    auto line = std::make_unique<std::string>(std::move(text));
    if (lines_.add(line.get()) != dlist_result::ok) {
      show_error(on_failure);
      return false;
    }
    line.release();
    return true;
  } catch (const std::bad_alloc&) {
    show_error(on_failure);
    return false;
  }
}

// Moves the list's current node to the line, from the nearest of the current node and the two ends.
void text_model::seek(int line) {
  int count = line_count();
  if (count == 0) return;
  line = std::clamp(line, 1, count);
  int here = int(lines_.position());
  if (line - 1 < std::abs(line - here)) {
    lines_.first();
    here = 1;
  }
  if (count - line < std::abs(line - here)) {
    lines_.last();
    here = count;
  }
  for (; here < line; ++here) lines_.next();
  for (; here > line; --here) lines_.prev();
}

void text_model::store_current_line() { store_work_line(); }

void text_model::store_work_line() {
  if (!work_changed_) return;
  seek(current_line_);
  try {
    *lines_.get() = work_;
    // Cleared only after the copy succeeded, so a failed store is tried again at the next call.
    work_changed_ = false;
  } catch (const std::bad_alloc&) {
    show_error(editor_message::replace_failed);
  }
}

void text_model::load_work_line() {
  seek(current_line_);
  work_ = *lines_.get();
  work_changed_ = false;
}

// The list's current node is left on the line asked for; text_between() walks on from there. The
// reference is to the list's own string, not a copy.
const std::string& text_model::stored(int line) {
  store_work_line();
  seek(line);
  return *lines_.get();
}

std::string text_model::text_between(text_position from, text_position to) {
  if (from.line == to.line)
    return stored(from.line).substr(std::size_t(from.column), std::size_t(to.column - from.column));
  std::string text = stored(from.line).substr(std::size_t(from.column));
  for (int line = from.line + 1; line <= to.line; ++line) {
    lines_.next();
    text += '\n';
    const std::string& next = *lines_.get();
    text.append(line == to.line ? next.substr(0, std::size_t(to.column)) : next);
  }
  return text;
}

void text_model::delete_between(text_position from, text_position to) {
  store_work_line();
  seek(from.line);
  std::string* head = lines_.get();
  if (from.line == to.line) {
    head->erase(std::size_t(from.column), std::size_t(to.column - from.column));
  } else {
    std::string tail;
    lines_.next();
    for (int line = from.line + 1; line <= to.line; ++line) {
      // The loop counts on linkout() making the following line current, so it doesn't call next().
      // The string now belongs to gone, and its tail is copied before it is freed.
      std::unique_ptr<std::string> gone{lines_.linkout()};
      if (line == to.line) tail = gone->substr(std::size_t(to.column));
    }
    head->resize(std::size_t(from.column));
    head->append(tail);
  }
  block_start_ = after_deletion(block_start_, from, to);
  block_end_ = after_deletion(block_end_, from, to);
}

text_position text_model::insert_at(text_position place, std::string_view text, int on_failure) {
  store_work_line();
  seek(place.line);
  std::string* line = lines_.get();
  // What stood behind the insertion point is set aside and put back after the last inserted piece.
  std::string rest = line->substr(std::size_t(place.column));
  line->resize(std::size_t(place.column));
  auto most = std::size_t(max_line_length_);
  int at = place.line;
  while (!text.empty()) {
    std::size_t run = std::min(text.find('\n'), text.size());
    std::size_t room = most - std::min(most, line->size());
    // A line too long is broken at the limit: with 238 of 240 characters used, "abcde" leaves "ab"
    // here and "cde" goes to a new line. A run that just fits takes no extra line.
    if (run > room) {
      line->append(text.substr(0, room));
      text.remove_prefix(room);
    } else {
      line->append(text.substr(0, run));
      text.remove_prefix(run);
      if (text.empty()) break;
      text.remove_prefix(1);
    }
    if (!add_line_after({}, on_failure)) break;
    line = lines_.get();
    ++at;
  }
  text_position moved{at, int(line->size())};
  // If the rest doesn't fit it gets a line of its own, and the place after the insertion is that
  // line's start. If no line can be had, the rest is appended here all the same, so it isn't lost.
  if (line->size() + rest.size() > most && add_line_after(rest, on_failure)) {
    moved = {at + 1, 0};
  } else {
    line->append(rest);
  }
  block_start_ = after_insertion(block_start_, place, moved);
  block_end_ = after_insertion(block_end_, place, moved);
  return moved;
}

// Lines outside the text are passed over. The callback must not move the list's current node, as
// the walk depends on it; afterwards the node returns to the current line.
void text_model::for_lines(int first, int last, const std::function<void(int line, const std::string& text)>& each) {
  int count = line_count();
  first = std::max(first, 1);
  last = std::min(last, count);
  if (first > last) return;
  seek(first);
  for (int line = first; line <= last; ++line) {
    // The current line comes from work_, since the list may still hold its text from before the
    // last typing.
    each(line, line == current_line_ ? work_ : *lines_.get());
    if (line < count) lines_.next();
  }
  seek(current_line_);
}

}  // namespace textui
