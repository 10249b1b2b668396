#pragma once
// The 80 x 25 text screen: an array of cells (a code page 437 character and an
// attribute byte) that the program owns, as a PC owns its video memory.
// Windows, menus and editors write cells here; a presenter shows them.
//
// Presenters: "terminal" draws the cells in the controlling terminal;
// "none" shows nothing. STEMMA_SCREEN=terminal|none chooses; the default is
// the terminal when standard output is one. A screen shown nowhere has the
// keyboard read no keys from the terminal (keyboard::forgo_terminal). The terminal is brought up to date
// before every wait for a key and, while the program works, a few times a
// second at most, so that writing to the screen costs next to nothing.
// STEMMA_SNAPSHOT=DIR: at every wait for a key the screen is written as UTF-8
// text into DIR.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace platform {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

namespace attribute {
inline constexpr std::uint8_t normal = 0x07;
inline constexpr std::uint8_t reverse = 0x70;
}  // namespace attribute

struct text_cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = attribute::normal;
  bool operator==(const text_cell&) const = default;
};

// A rectangle of the screen, corners included.
struct text_box {
  int top = 0, left = 0, bottom = 0, right = 0;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

class text_screen;

// Shows the screen somewhere.
class text_presenter {
 public:
  virtual ~text_presenter() = default;
  // Brings what is shown up to date with the screen.
  virtual void present(const text_screen& screen) = 0;
  // Whether the screen is seen in a terminal (console output then goes into it).
  virtual bool in_terminal() const = 0;
  virtual bool monochrome() const = 0;
  virtual void beep() = 0;
  // Gives the terminal to someone else until come_back; come_back (also
  // without a step aside) makes the next present draw every cell.
  // With normal_mode the terminal is also back in its normal mode meanwhile
  // (for a command that runs there); otherwise keys stay unechoed.
  virtual void step_aside(bool normal_mode) = 0;
  virtual void come_back() = 0;
  // While aside: clears what the terminal shows of its own screen.
  virtual void clear_terminal() {}
};

// The presenter that shows nothing; its beep goes to the controlling terminal, if any.
std::unique_ptr<text_presenter> make_no_presenter();

class text_screen {
 public:
  // The program's screen. Its presenter is chosen on first use.
  static text_screen& get();

  text_screen(const text_screen&) = delete;
  text_screen& operator=(const text_screen&) = delete;

  // For tests: another presenter (none: nothing is shown and nothing beeps).
  void replace_presenter(std::unique_ptr<text_presenter> presenter);

  // Prepares the screen for the other operations. Called again (after suspend,
  // or after anything else wrote to the terminal) it takes the terminal back
  // and draws every cell at the next showing.
  void open();
  // Gives the terminal back in its normal mode, as it was before the program
  // started, until the next open (a command the user runs there).
  void suspend();
  // While suspended: clears the terminal's own screen, so that a command run
  // there starts on a clear screen (Use DOS), not below what others left.
  void clear_terminal();
  // Whether the screen is seen in the terminal now (not while suspended).
  bool in_terminal() const;
  bool monochrome() const;

  void set_attribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t current_attribute() const { return attribute_; }

  // The output position, which is also where the cursor is shown.
  void move_cursor(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Scan lines of the cursor; a start line with bit 5 set hides it.
  void set_cursor_shape(int start_line, int end_line);
  int cursor_start_line() const { return cursor_start_; }
  int cursor_end_line() const { return cursor_end_; }

  // Characters written as they are (every code is a glyph) at the output
  // position with the current attribute; the position moves along the row and
  // on to the next one, and stays on the last cell of the screen.
  void write_character(std::uint8_t character);
  void write_text(std::string_view text);

  // Console output as a PC's console shows it: at the output position, line
  // feed to the start of the next line, carriage return, backspace, tab to the
  // next multiple of 8, bell as a beep; the screen scrolls up at its bottom.
  void console_write(std::string_view text);

  const text_cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  void put_cell(int row, int column, text_cell cell);
  // Gives the cells of a box this attribute, keeping their characters.
  void set_box_attribute(const text_box& box, std::uint8_t attribute);

  // lines > 0 scrolls the box up, lines < 0 down, the freed lines blank in
  // the attribute; 0 (or as many lines as the box has) clears it.
  void scroll_box(const text_box& box, int lines, std::uint8_t attribute);
  void clear_screen();

  // The cells of a box, row by row; writing them back restores it exactly.
  std::vector<text_cell> read_rectangle(const text_box& box) const;
  void write_rectangle(const text_box& box, const std::vector<text_cell>& cells);

  // Border styles 0 to 4: double, single, solid block, double top and bottom
  // with single sides, single top and bottom with double sides.
  void draw_border(const text_box& box, int style, std::uint8_t attribute);

  void beep();
  // Beeps since the screen was made, for tests.
  int beeps() const { return beeps_; }

  // The screen as UTF-8 text, one line per row, blanks at the ends of lines left out.
  std::string text() const;
  // The rows of a box as UTF-8 text, each exactly as wide as the box.
  std::vector<std::string> rows_text(const text_box& box) const;

  // Shows the screen now if it changed since it was last shown.
  void present();
  // Whether a showing is due: the screen is seen in the terminal and was
  // last shown a frame's time ago or more. Something that changes very often
  // (a running count) need only be written to the screen then, and at the
  // next wait for a key.
  bool showing_due() const;

 private:
  text_screen();
  static int index(int row, int column) { return row * screen_columns + column; }
  static bool inside(int row, int column) {
    return row >= 0 && row < screen_rows && column >= 0 && column < screen_columns;
  }
  void changed();
  void present_anyway();
  void scroll_screen_up();
  void advance_output(bool scroll_at_end);
  void on_key_wait();

  std::vector<text_cell> cells_;
  std::unique_ptr<text_presenter> presenter_;
  bool presenter_shows_ = false;
  bool suspended_ = false;
  bool dirty_ = true;
  unsigned changes_ = 0;
  long long last_shown_ms_ = 0;
  std::uint8_t attribute_ = attribute::normal;
  int cursor_row_ = 0, cursor_column_ = 0;
  int cursor_start_ = 6, cursor_end_ = 7;
  int beeps_ = 0;
};

// Console output of the program (a text diagram echoed as it is written): into
// the text screen at its cursor when the screen is seen in a terminal, else
// (also while the screen is suspended) to standard output, so that the program
// works in a pipeline. Standard output is flushed before every wait for a key.
void console_output(std::string_view text);

// Console output that no screen shows (a text diagram echoed into a pipe or a
// file): the code page 437 text to standard output as it is (but ESC and BEL,
// shown as "^[" and "^G"), or in UTF-8 when the character set of the user's
// locale is UTF-8 (every control code then as its PC glyph), each foreign
// character (at its place in the text) then written instead of its "?".
void standard_output_text(std::string_view text, std::span<const foreign_character> foreign = {});

// Flushes standard output: 0, or the system's reason for the first write to
// it that failed (taken at that write, so that a later call cannot change it).
int standard_output_error();

}  // namespace platform
