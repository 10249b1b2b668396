#pragma once
// menu: a window that shows a list of texts, one per line, lets the user move
// a highlight bar over them and returns the number of the chosen line (from
// 1), or 0 for Esc. Item texts come in one text separated by '^'
// ("Load^Save^Quit"); empty pieces are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "textui/window.h"

namespace textui {

// The pieces of a '^'-separated menu text, empty pieces left out.
std::vector<std::string> menu_items(std::string_view text);

// Where a key moves a menu's highlight: to the item above or below, a
// windowful up or down, or to the next item that begins with the key's
// character. selected counts items from 1, first_shown the items above the
// first line shown; shown tells which lines are to be drawn again.
struct menu_move {
  enum class lines { same, one_back, one_on, all };  // one_back: the lines move down by one, the top line is new
  lines shown;
  int selected;
  int first_shown;
};
// For a menu of items shown height lines at a time, with none of the keys
// that leave it (Enter, Esc) or call for help (F1).
menu_move move_selection(const std::vector<std::string_view>& items, int height, int selected, int first_shown,
                         platform::key_code key);

class menu : public window {
 public:
  // A menu in a window of this frame, with no items yet.
  menu(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
       int border_attribute = -1, help_hook help = {});
  // A menu sized to its items: one line each, the writing area one column
  // wider than the longest item.
  menu(window_stack& stack, int top, int left, std::string_view text, int attribute, int border_style,
       int border_attribute = -1, help_hook help = {});

  // Takes the items of the text and lets the user choose; the initial item 0
  // means the first, one above the number of items the last.
  int select(std::string_view text, int initial);
  // Lets the user choose among the items the menu has.
  int select(int initial);
  // Lets the user choose among any list of texts; with whole_texts every
  // byte of each is shown (file names), not only printable ASCII.
  int select_from_list(dlist<const std::string>& texts, int initial, bool whole_texts = false);

  // F1 calls it with the selected item's number.
  void set_help(help_hook help) { help_ = std::move(help); }

  const std::vector<std::string>& items() const { return items_; }
  int count() const { return count_; }
  int selected() const { return selected_; }
  int first_shown() const { return first_shown_; }

 private:
  menu(window_stack& stack, int top, int left, std::vector<std::string> items, int attribute, int border_style,
       int border_attribute, help_hook help);
  // Reads keys until an item is chosen (its number) or none (0).
  int selection_loop(const std::vector<std::string_view>& items, int initial);
  // The first selection, drawn.
  void start_selection(const std::vector<std::string_view>& items, int initial);
  menu_move move_for(const std::vector<std::string_view>& items, platform::key_code key);
  void show_move(const std::vector<std::string_view>& items, const menu_move& move);
  void draw_item(const std::vector<std::string_view>& items, int line);
  void draw_all_items(const std::vector<std::string_view>& items);
  void point_at_selection();
  int highlight_attribute() const;

  std::vector<std::string> items_;
  int count_ = 0;
  int selected_ = 1;
  int first_shown_ = 0;
  bool whole_texts_ = false;
  help_hook help_;
};

}  // namespace textui
