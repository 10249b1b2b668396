/*
 * Keeps the cells, the cursor and the current attribute of one program-wide screen and decides
 * when a presenter shows them. Writers alter cells and then call changed(), which marks the screen
 * dirty and, while the program is busy, shows it from time to time; a wait for a key shows
 * whatever is still pending. The presenter is chosen on first use and passed over while the screen
 * is suspended. Text bound for standard output takes a path of its own, where the first failed
 * write is remembered for standard_output_error().
 */
#include "platform/text_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/program_name.h"
#include "platform/snapshot.h"
#include "platform/terminal.h"
#include "platform/terminal_screen.h"

namespace platform {
namespace {

// Shown at most this often while the program works between two key waits.
constexpr long long frame_interval_ms = 50;

// With in_terminal() false, console_output() goes to standard output instead of into the cells.
class no_presenter : public text_presenter {
 public:
  void present(const text_screen&) override {}
  bool in_terminal() const override { return false; }
  bool monochrome() const override { return false; }
  void beep() override {
    if (terminal* tty = terminal::controlling()) tty->beep();
  }
  void step_aside(bool) override {}
  void come_back() override {}
};

// Monotonic, so that setting the system's date neither stalls nor hurries the frames; the coarse
// clock is cheap to read and exact enough for an interval of 50 ms.
long long now_ms() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The system's reason for the first write to standard output that failed,
// taken at that write: what the C library's stream keeps is only that one failed.
int first_output_error = 0;

// Must run right after the write, while errno still belongs to it. Callers set errno to 0
// beforehand, so a failure that gives no reason is kept as EIO instead of a stale one.
void note_output(bool written) {
  if (!written && first_output_error == 0) first_output_error = errno ? errno : EIO;
}

void put_output(const char* bytes, std::size_t count) {
  errno = 0;
  note_output(std::fwrite(bytes, 1, count, stdout) == count);
}

void warn(const std::string& why) { std::fprintf(stderr, "%s: %s\n", program_name().c_str(), why.c_str()); }

// STEMMA_SCREEN=terminal|none; by default the terminal when standard output is one.
bool terminal_wanted(bool& asked_for) {
  const char* choice = std::getenv("STEMMA_SCREEN");
  std::string value = choice ? choice : "";
  asked_for = value == "terminal";
  // An explicit choice holds even when standard output is a pipe, as the screen is drawn in the
  // controlling terminal.
  if (value == "terminal") return true;
  if (value == "none") return false;
  if (!value.empty()) warn("STEMMA_SCREEN=" + value + " is neither terminal nor none; taking the default");
  return ::isatty(STDOUT_FILENO) == 1;
}

// Never returns null: without a controlling terminal, or with one that cannot be driven, it falls
// through to the presenter that shows nothing. The second case has already been reported by
// make_terminal_presenter(); the first is reported only if the terminal was asked for by name.
std::unique_ptr<text_presenter> chosen_presenter() {
  bool asked_for = false;
  if (terminal_wanted(asked_for)) {
    terminal* tty = terminal::controlling();
    if (!tty) {
      if (asked_for) warn("STEMMA_SCREEN=terminal, but there is no terminal; the text screen is not shown");
    } else if (std::unique_ptr<text_presenter> shown = make_terminal_presenter(*tty)) {
      return shown;
    }
  }
  return make_no_presenter();
}

struct border_characters {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, vertical, horizontal;
};

// Indexed by the style number of draw_border(), each row in the order of the fields above, so the
// fields and the rows must be changed together.
constexpr border_characters border_styles[] = {
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD}, {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4}, {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD}, {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
};

// A box wholly off the screen comes back inverted, not empty at some valid place: rows 30 to 40
// become 30 to 24, a height of -5. Loops from top to bottom then do nothing, but a caller that
// uses the size must test it first.
text_box clipped(const text_box& box) {
  return {std::max(box.top, 0), std::max(box.left, 0), std::min(box.bottom, screen_rows - 1),
          std::min(box.right, screen_columns - 1)};
}

}  // namespace

std::unique_ptr<text_presenter> make_no_presenter() { return std::make_unique<no_presenter>(); }

text_screen& text_screen::get() {
  static text_screen* the_screen = new text_screen;  // used by exit paths until the very end
  return *the_screen;
}

text_screen::text_screen() : cells_(screen_rows * screen_columns) {
  presenter_ = chosen_presenter();
  presenter_shows_ = presenter_->in_terminal();
  // Added whatever the presenter is, since the flush of standard output and the snapshot are
  // wanted even when nothing is shown. The hooks hold this without ever being removed, which works
  // because the one screen is never destroyed.
  keyboard::get().add_wait_hook([this] { on_key_wait(); });
  if (!presenter_shows_) keyboard::get().forgo_terminal();
  if (terminal* tty = terminal::controlling(); tty && presenter_shows_) {
    // The first callback steps aside without normal mode, the second takes the terminal back and
    // redraws. While suspended the second does nothing, so a command running there keeps the
    // terminal until open(). Both test presenter_, which replace_presenter() can make null.
    tty->set_text_presenter(
        [this] {
          if (presenter_) presenter_->step_aside(false);
        },
        [this] {
          if (!presenter_ || suspended_) return;
          presenter_->come_back();
          present_anyway();
        });
    // A resize alters no cell, so dirty_ says nothing about it and present() could return without
    // drawing.
    tty->add_resize_hook([this] { present_anyway(); });
  }
}

void text_screen::replace_presenter(std::unique_ptr<text_presenter> presenter) {
  presenter_ = std::move(presenter);
  presenter_shows_ = presenter_ && presenter_->in_terminal();
  suspended_ = false;
  // The new presenter has shown nothing yet, so the next present() must reach it even if no cell
  // changes.
  dirty_ = true;
}

void text_screen::open() {
  // Whatever ran meanwhile may have written to the terminal: the next showing draws every cell.
  suspended_ = false;
  if (presenter_) presenter_->come_back();
  // Needed besides come_back(), which only affects the next showing: present() would skip that
  // showing if nothing were dirty.
  dirty_ = true;
}

void text_screen::suspend() {
  if (suspended_ || !presenter_) return;
  // Has to come before suspended_ is set, because present_anyway() no longer reaches the presenter
  // after that.
  present();
  presenter_->step_aside(true);
  suspended_ = true;
}

void text_screen::clear_terminal() {
  if (suspended_ && presenter_) presenter_->clear_terminal();
}

bool text_screen::in_terminal() const { return presenter_shows_ && !suspended_; }

bool text_screen::monochrome() const { return presenter_ && presenter_->monochrome(); }

// Call it after altering the cells or the cursor, not before, as it may show the screen at once.
// The clock is read at changes 32, 64, 96 and so on; what the others leave unshown stays marked in
// dirty_ until the next present().
void text_screen::changed() {
  dirty_ = true;
  // Checking the clock now and then keeps a long run of writes cheap.
  if (presenter_shows_ && (++changes_ & 31) == 0) {
    long long now = now_ms();
    if (now - last_shown_ms_ >= frame_interval_ms) present();
  }
}

void text_screen::present() {
  if (!dirty_) return;
  present_anyway();
}

bool text_screen::showing_due() const { return in_terminal() && now_ms() - last_shown_ms_ >= frame_interval_ms; }

// Clears the mark and restarts the frame interval even when no presenter is reached. Changes made
// while suspended can therefore lose their mark, which is why open() sets it again.
void text_screen::present_anyway() {
  dirty_ = false;
  last_shown_ms_ = now_ms();
  if (presenter_ && !suspended_) presenter_->present(*this);
}

void text_screen::on_key_wait() {
  errno = 0;
  note_output(std::fflush(stdout) == 0);  // console output the user should see before answering
  present();
  if (std::optional<std::string> file = snapshot_file("txt")) write_snapshot(*file, text());
}

// Clamping keeps the cursor inside the screen, which write_character() and console_write() rely on
// when they index cells_ unchecked: (30, -1) becomes row 24, column 0.
void text_screen::move_cursor(int row, int column) {
  cursor_row_ = std::clamp(row, 0, screen_rows - 1);
  cursor_column_ = std::clamp(column, 0, screen_columns - 1);
  changed();
}

void text_screen::set_cursor_shape(int start_line, int end_line) {
  cursor_start_ = start_line;
  cursor_end_ = end_line;
  changed();
}

// Steps one cell on and keeps the cursor on the screen. Past column 79 of row 24, scrolling puts
// it at column 0 of the freed row; without scrolling it returns to column 79, so further
// characters overwrite that last cell.
void text_screen::advance_output(bool scroll_at_end) {
  if (++cursor_column_ < screen_columns) return;
  cursor_column_ = 0;
  if (++cursor_row_ < screen_rows) return;
  cursor_row_ = screen_rows - 1;
  if (scroll_at_end) {
    scroll_screen_up();
  } else {
    cursor_column_ = screen_columns - 1;
  }
}

void text_screen::write_character(std::uint8_t character) {
  cells_[index(cursor_row_, cursor_column_)] = {character, attribute_};
  advance_output(false);
  changed();
}

void text_screen::write_text(std::string_view text) {
  for (char c : text) write_character(std::uint8_t(c));
}

void text_screen::scroll_screen_up() { scroll_box({0, 0, screen_rows - 1, screen_columns - 1}, 1, attribute_); }

void text_screen::console_write(std::string_view text) {
  for (char c : text) {
    auto character = std::uint8_t(c);
    switch (character) {
      case '\n':
        // From the last column, advance_output() steps to the start of the next row and scrolls at
        // the bottom, with no cell written.
        cursor_column_ = screen_columns - 1;
        advance_output(true);
        break;
      case '\r': cursor_column_ = 0; break;
      case '\b':
        // Only moves the position: the character there stays, and column 0 is not left for the row
        // above.
        if (cursor_column_ > 0) --cursor_column_;
        break;
      case '\a': beep(); break;
      case '\t':
        // One short of the stop, as advance_output() adds the last step: column 10 gives 16 - 1 =
        // 15, then 16. From column 75 the stop is 80, so output goes on at the start of the next
        // row.
        cursor_column_ = std::min((cursor_column_ / 8 + 1) * 8, screen_columns) - 1;
        advance_output(true);
        break;
      default:
        cells_[index(cursor_row_, cursor_column_)] = {character, attribute_};
        advance_output(true);
        break;
    }
    changed();
  }
}

void text_screen::put_cell(int row, int column, text_cell cell) {
  if (!inside(row, column)) return;
  cells_[index(row, column)] = cell;
  changed();
}

void text_screen::set_box_attribute(const text_box& box, std::uint8_t attribute) {
  text_box area = clipped(box);
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int column = area.left; column <= area.right; ++column) cells_[index(row, column)].attribute = attribute;
  }
  changed();
}

void text_screen::scroll_box(const text_box& box, int lines, std::uint8_t attribute) {
  text_box area = clipped(box);
  int height = area.height();
  if (height <= 0 || area.width() <= 0) return;
  // The number of rows that survive: 10 rows scrolled by 3 keep 7, while 0 or 10 lines keep none
  // and the whole box is blanked.
  int moved = (lines == 0 || std::abs(lines) >= height) ? 0 : height - std::abs(lines);
  auto copy_row = [&](int from, int to) {
    std::copy_n(&cells_[index(from, area.left)], area.width(), &cells_[index(to, area.left)]);
  };
  auto blank_row = [&](int row) {
    std::fill_n(&cells_[index(row, area.left)], area.width(), text_cell{' ', attribute});
  };
  if (lines > 0) {
    // From the top down, so that each row is read before another is copied over it.
    for (int k = 0; k < moved; ++k) copy_row(area.top + k + lines, area.top + k);
    for (int row = area.top + moved; row <= area.bottom; ++row) blank_row(row);
  } else if (lines < 0) {
    // From the bottom up for the same reason. With rows 0 to 9 and lines -3, moved is 7: row 6
    // goes to row 9 first, row 0 to row 3 last, and rows 0 to 2 are blanked.
    for (int k = moved - 1; k >= 0; --k) copy_row(area.top + k, area.bottom - moved + 1 + k);
    for (int row = area.top; row <= area.bottom - moved; ++row) blank_row(row);
  } else {
    for (int row = area.top; row <= area.bottom; ++row) blank_row(row);
  }
  changed();
}

void text_screen::clear_screen() {
  scroll_box({0, 0, screen_rows - 1, screen_columns - 1}, 0, attribute_);
  move_cursor(0, 0);
}

std::vector<text_cell> text_screen::read_rectangle(const text_box& box) const {
  // The box is not clipped, so the result keeps its full layout and write_rectangle() can put it
  // back with the same box; an inverted box counts as empty.
  const int width = std::max(box.width(), 0), height = std::max(box.height(), 0);
  std::vector<text_cell> cells(std::size_t(width * height));
  // A box on the screen a row at a time; cells outside it read as blanks.
  for (int row = box.top; row <= box.bottom; ++row) {
    text_cell* into = cells.data() + std::size_t((row - box.top) * width);
    if (row >= 0 && row < screen_rows && box.left >= 0 && box.right < screen_columns) {
      std::copy_n(&cells_[index(row, box.left)], width, into);
      continue;
    }
    for (int column = box.left; column <= box.right; ++column, ++into)
      if (inside(row, column)) *into = cells_[index(row, column)];
  }
  return cells;
}

void text_screen::write_rectangle(const text_box& box, const std::vector<text_cell>& cells) {
  const int width = std::max(box.width(), 0);
  std::size_t next = 0;
  for (int row = box.top; row <= box.bottom && next < cells.size(); ++row) {
    std::size_t taken = std::min(std::size_t(width), cells.size() - next);
    if (row >= 0 && row < screen_rows && box.left >= 0 && box.right < screen_columns) {
      std::copy_n(cells.data() + next, taken, &cells_[index(row, box.left)]);
      next += taken;
      continue;
    }
    // Cells that fall off the screen are dropped but still counted in next, so the ones after them
    // keep their places.
    for (int column = box.left; column <= box.right && next < cells.size(); ++column, ++next)
      if (inside(row, column)) cells_[index(row, column)] = cells[next];
  }
  changed();
}

void text_screen::draw_border(const text_box& box, int style, std::uint8_t attribute) {
  // A style out of range is drawn as style 0.
  const border_characters& border = border_styles[style >= 0 && style <= 4 ? style : 0];
  for (int column = box.left + 1; column < box.right; ++column) {
    put_cell(box.top, column, {border.horizontal, attribute});
    put_cell(box.bottom, column, {border.horizontal, attribute});
  }
  for (int row = box.top + 1; row < box.bottom; ++row) {
    put_cell(row, box.left, {border.vertical, attribute});
    put_cell(row, box.right, {border.vertical, attribute});
  }
  // The corners come last, so they win over the sides in a box one row or column thick. put_cell()
  // drops what lies off the screen, leaving the visible part of the border.
  put_cell(box.top, box.left, {border.top_left, attribute});
  put_cell(box.top, box.right, {border.top_right, attribute});
  put_cell(box.bottom, box.left, {border.bottom_left, attribute});
  put_cell(box.bottom, box.right, {border.bottom_right, attribute});
}

void text_screen::beep() {
  ++beeps_;
  if (presenter_) presenter_->beep();
}

std::vector<std::string> text_screen::rows_text(const text_box& box) const {
  std::vector<std::string> rows;
  for (int row = box.top; row <= box.bottom; ++row) {
    std::string line;
    for (int column = box.left; column <= box.right; ++column) {
      append_utf8(line, cp437_to_unicode(inside(row, column) ? cells_[index(row, column)].character : ' '));
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

std::string text_screen::text() const {
  std::string all;
  for (std::string& line : rows_text({0, 0, screen_rows - 1, screen_columns - 1})) {
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    all += line;
    all += '\n';
  }
  return all;
}

void standard_output_text(std::string_view text, std::span<const foreign_character> foreign) {
  static const bool utf8 = user_locale_is_utf8();
  if (utf8) {
    // A part at a time through a buffer of its own; each line end stays a
    // line end, each foreign character takes the place of its "?".
    constexpr std::size_t part = 512;
    // A UTF-8 character takes at most 4 bytes, so the buffer holds a full part even if every
    // character needs that many.
    char converted[4 * part];
    std::size_t next_foreign = 0;
    for (std::size_t start = 0; start < text.size(); start += part) {
      const std::string_view piece = text.substr(start, part);
      // The foreign characters must be sorted by place, as next_foreign only moves forward: with
      // places 100, 511 and 512, the first part takes two and the second starts with the third.
      const std::size_t first_foreign = next_foreign;
      while (next_foreign < foreign.size() && foreign[next_foreign].at < start + piece.size()) ++next_foreign;
      put_output(converted, cp437_lines_to_utf8(piece, converted,
                                                foreign.subspan(first_foreign, next_foreign - first_foreign), start));
    }
  } else {
    // Code page 437 as it is, but for the two controls that would act on a
    // terminal showing it (a name holding an escape sequence), shown as ^[ and ^G.
    // Each control is looked for with memchr, the next one of each kind kept.
    const char* const end = text.data() + text.size();
    // Gives end when there is none left; as end lies behind every match, std::min below still
    // picks the nearer control.
    auto next = [end](const char* from, char control) {
      const void* found = std::memchr(from, control, std::size_t(end - from));
      return found ? static_cast<const char*>(found) : end;
    };
    const char* start = text.data();
    const char* escape = next(start, '\x1b');
    const char* bell = next(start, '\a');
    while (escape != end || bell != end) {
      const char* at = std::min(escape, bell);
      put_output(start, std::size_t(at - start));
      put_output(at == escape ? "^[" : "^G", 2);
      start = at + 1;
      // Only the kind just written is searched for again; the other position is still ahead and
      // stays valid.
      if (at == escape) {
        escape = next(start, '\x1b');
      } else {
        bell = next(start, '\a');
      }
    }
    put_output(start, std::size_t(end - start));
  }
}

void console_output(std::string_view text) {
  text_screen& screen = text_screen::get();
  if (screen.in_terminal()) {
    screen.console_write(text);
  } else {
    put_output(text.data(), text.size());
  }
}

int standard_output_error() {
  errno = 0;
  note_output(std::fflush(stdout) == 0);
  // A write that did not go through put_output() may have failed with only the stream's error mark
  // left, so EIO stands for the unknown reason.
  if (first_output_error == 0 && std::ferror(stdout)) first_output_error = EIO;
  return first_output_error;
}

}  // namespace platform
