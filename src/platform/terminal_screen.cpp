/*
 * Shows a PC-style text screen in the controlling terminal through ncurses.
 * make_terminal_presenter puts the terminal in raw mode, opens a curses screen on a duplicate of
 * its descriptor and hands both to the presenter, whose destructor undoes them. Each present
 * checks the window size, then draws the cells that differ from the copy of what was last drawn,
 * or the whole screen after anything has disturbed it. The bytes in restore are prepared ahead, so
 * that an exit action can give the terminal back without calling curses; its needed flag has to
 * follow whether curses holds the terminal.
 */
#include "platform/terminal_screen.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/exit_actions.h"
#include "platform/program_name.h"

// Has to stand before the curses header, which declares cchar_t, setcchar and mvwadd_wch on this
// condition.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

namespace platform {
namespace {

// The bytes that give the terminal its own screen back (attributes off, cursor
// shown, alternate screen left), kept where a signal handler can write them.
struct screen_restore {
  char bytes[512];
  std::size_t length = 0;
  int fd = -1;
  volatile sig_atomic_t needed = 0;
};
screen_restore restore;

// Async-signal-safe: only write(2).
void restore_terminal_screen() {
  if (!restore.needed) return;
  // Cleared before writing, so that a second run of the exit action does not send the bytes again.
  restore.needed = 0;
  std::size_t done = 0;
  while (done < restore.length) {
    ssize_t written = ::write(restore.fd, restore.bytes + done, restore.length - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += std::size_t(written);
  }
}

void append_capability(std::string& out, const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; neither can be read as text.
  if (value && value != reinterpret_cast<const char*>(-1)) out += value;
}

// Called only while no signal can find the bytes half written.
void prepare_restore(int fd, int rows) {
  std::string bytes;
  append_capability(bytes, "sgr0");
  append_capability(bytes, "cnorm");
  std::string leave_alternate;
  append_capability(leave_alternate, "rmcup");
  if (leave_alternate.empty()) {
    // The drawing stays on the screen: go below it.
    const char* address = tigetstr("cup");
    // cup counts rows from 0, so with 24 rows this addresses row 23, the last, and the line feed
    // after it scrolls the drawing up.
    if (address && address != reinterpret_cast<const char*>(-1)) bytes += tiparm(address, rows - 1, 0);
    bytes += "\r\n";
  }
  bytes += leave_alternate;
  restore.needed = 0;
  restore.fd = fd;
  restore.length = std::min(bytes.size(), sizeof restore.bytes);
  std::memcpy(restore.bytes, bytes.data(), restore.length);
}

bool utf8_characters() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The box characters need a UTF-8 locale; a program started with no locale at
// all (LANG unset, as under many service managers) takes C.UTF-8.
void choose_character_set() {
  // Null means that the locale named in the environment could not be set, and C.UTF-8 is tried
  // then too. A working locale with another character set is kept as the user chose it.
  const char* name = std::setlocale(LC_CTYPE, "");
  if (utf8_characters()) return;
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// PC colour numbers (blue 1, green 2, red 4) as curses colours.
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class terminal_presenter : public text_presenter {
 public:
  terminal_presenter(terminal& tty, SCREEN* screen, std::FILE* stream) : tty_(tty), screen_(screen), stream_(stream) {
    colours_ = has_colors();
    if (colours_) {
      start_color();
      use_default_colors();
    }
    int rows = 0, columns = 0;
    tty_.size(rows, columns);
    prepare_restore(tty_.descriptor(), rows > 0 ? rows : LINES);
    restore.needed = 1;
    exit_action_ = at_exit(restore_terminal_screen);
  }

  // After step_aside endwin has already run and raw mode may be suspended, so the first is skipped
  // and the second resumed before leave_raw_mode matches the enter_raw_mode of
  // make_terminal_presenter. The stream is closed after delscreen, as the curses screen uses it.
  ~terminal_presenter() override {
    cancel_exit_action(exit_action_);
    if (!aside_) endwin();
    restore.needed = 0;
    delscreen(screen_);
    std::fclose(stream_);
    if (in_normal_mode_) tty_.resume_raw_mode();
    tty_.leave_raw_mode();
  }

  void present(const text_screen& screen) override {
    if (aside_) return;
    if (!fits()) return;
    if (redraw_all_) werase(stdscr);
    for (int row = 0; row < screen_rows; ++row) {
      for (int column = 0; column < screen_columns; ++column) {
        const text_cell& cell = screen.cell(row, column);
        text_cell& shown = shown_[std::size_t(row * screen_columns + column)];
        // shown_ matches the terminal only while redraw_all_ is false; otherwise even an equal
        // cell has to be drawn.
        if (!redraw_all_ && shown == cell) continue;
        draw_cell(row, column, cell);
        shown = cell;
      }
    }
    redraw_all_ = false;
    show_cursor(screen);
    wnoutrefresh(stdscr);
    doupdate();
  }

  bool in_terminal() const override { return true; }
  bool monochrome() const override { return !colours_; }
  void beep() override { tty_.beep(); }

  // With normal_mode false raw mode stays on while curses is away. A second call before come_back
  // changes nothing, whatever it asks for.
  void step_aside(bool normal_mode) override {
    if (aside_) return;
    endwin();
    restore.needed = 0;
    aside_ = true;
    if (normal_mode) {
      tty_.suspend_raw_mode();
      in_normal_mode_ = true;
    }
  }

  void clear_terminal() override {
    if (!aside_) return;
    std::string bytes;
    append_capability(bytes, "clear");
    tty_.write(bytes);
  }

  // Draws nothing itself: the next present repaints everything, and that refresh also brings
  // curses back after endwin. Called when not aside, it just forces that repaint.
  void come_back() override {
    redraw_all_ = true;
    clearok(curscr, TRUE);
    if (!aside_) return;
    if (in_normal_mode_) {
      tty_.resume_raw_mode();
      in_normal_mode_ = false;
    }
    aside_ = false;
    restore.needed = 1;
  }

 private:
  // Follows the terminal's size; false (after saying so on the terminal) when
  // it is too small for the screen.
  bool fits() {
    int rows = 0, columns = 0;
    tty_.size(rows, columns);
    if (rows <= 0 || columns <= 0) {
      rows = LINES;
      columns = COLS;
    }
    // rows_ and columns_ start at 0, so the first present comes through here too. The restore
    // bytes are made again because they may hold the number of the last row.
    if (rows != rows_ || columns != columns_) {
      rows_ = rows;
      columns_ = columns;
      resize_term(rows, columns);
      clearok(curscr, TRUE);
      redraw_all_ = true;
      prepare_restore(tty_.descriptor(), rows);
      restore.needed = 1;
    }
    if (rows >= screen_rows && columns >= screen_columns) return true;
    werase(stdscr);
    std::string message = "This terminal has " + std::to_string(columns) + " columns and " + std::to_string(rows) +
                          " rows; " + program_name() + " needs at least 80 columns and 25 rows. Please make it larger.";
    mvwaddstr(stdscr, 0, 0, message.c_str());
    wnoutrefresh(stdscr);
    doupdate();
    // The message has overwritten the cells, so shown_ must not be relied on once the window is
    // large enough.
    redraw_all_ = true;
    return false;
  }

  void draw_cell(int row, int column, const text_cell& cell) {
    wchar_t character[2] = {wchar_t(cp437_to_unicode(cell.character)), 0};
    attr_t attributes = A_NORMAL;
    short pair = 0;
    style(cell.attribute, attributes, pair);
    cchar_t shown{};
    setcchar(&shown, character, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
  }

  // Attribute 7 is the terminal's normal text and 0x70 its reverse video;
  // other colours are the nearest the terminal has.
  void style(std::uint8_t attribute, attr_t& attributes, short& pair) {
    // For example 0x1E is foreground 6 and background 1 with the bold bit: bold yellow on blue,
    // pair 6 * 8 + 1 = 49.
    int foreground = attribute & 7, background = (attribute >> 4) & 7;
    if (attribute & 0x08) attributes |= A_BOLD;
    if (attribute & 0x80) attributes |= A_BLINK;
    if (foreground == 7 && background == 0) return;
    if (foreground == 0 && background == 7) {
      attributes |= A_REVERSE;
      return;
    }
    // Numbers run from 0 to 63, one for each element of pair_made_. Pair 0 is left out because
    // curses keeps it for the default colours. Without colours, or with too few pairs, a
    // background other than black is shown as reverse video.
    int number = foreground * 8 + background;
    if (colours_ && number > 0 && number < COLOR_PAIRS) {
      if (!pair_made_[std::size_t(number)]) {
        init_pair(short(number), curses_colour[foreground], curses_colour[background]);
        pair_made_[std::size_t(number)] = true;
      }
      pair = short(number);
    } else if (background != 0) {
      attributes |= A_REVERSE;
    }
  }

  void show_cursor(const text_screen& screen) {
    // Bit 0x20 hides the cursor; a start line of 0, a block from the top of the cell, asks for the
    // very visible one, and a start line of 6 gives the normal one.
    int visibility = (screen.cursor_start_line() & 0x20) ? 0 : screen.cursor_start_line() == 0 ? 2 : 1;
    if (visibility != cursor_visibility_) {
      curs_set(visibility);
      cursor_visibility_ = visibility;
    }
    wmove(stdscr, screen.cursor_row(), screen.cursor_column());
  }

  terminal& tty_;
  SCREEN* screen_;
  std::FILE* stream_;
  bool colours_ = false;
  bool aside_ = false;
  bool in_normal_mode_ = false;
  bool redraw_all_ = true;
  int rows_ = 0, columns_ = 0;
  int cursor_visibility_ = -1;
  exit_action_id exit_action_ = 0;
  std::array<text_cell, screen_rows * screen_columns> shown_{};
  std::array<bool, 64> pair_made_{};
};

}  // namespace

std::unique_ptr<text_presenter> make_terminal_presenter(terminal& tty) {
  // Raw mode first, so that the terminal's own normal mode is the one kept for the end.
  tty.enter_raw_mode();
  choose_character_set();
  // A duplicate, so that closing the stream leaves the terminal's own descriptor open.
  int fd = ::fcntl(tty.descriptor(), F_DUPFD_CLOEXEC, 0);
  std::FILE* stream = fd >= 0 ? ::fdopen(fd, "r+") : nullptr;
  SCREEN* screen = nullptr;
  if (stream) {
    use_env(FALSE);  // the size comes from the terminal itself, and follows it
    screen = newterm(nullptr, stream, stream);
  }
  // Once fdopen has succeeded the stream owns the descriptor and fclose closes both; before that
  // the descriptor has to be closed by itself.
  if (!screen) {
    if (stream) {
      std::fclose(stream);
    } else if (fd >= 0) {
      ::close(fd);
    }
    tty.leave_raw_mode();
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "%s: the terminal (TERM=%s) cannot show the text screen; nothing is shown\n",
                 program_name().c_str(), type ? type : "");
    return nullptr;
  }
  set_term(screen);
  typeahead(-1);  // keys waiting must not hold the drawing back
  nonl();
  leaveok(stdscr, FALSE);
  // Drawing the bottom right cell would otherwise scroll the window when it is exactly as large as
  // the screen.
  scrollok(stdscr, FALSE);
  return std::make_unique<terminal_presenter>(tty, screen, stream);
}

}  // namespace platform
