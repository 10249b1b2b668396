#include "textui/menu.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace textui {
namespace {

// The views point into the strings of items, which must stay unchanged while a selection runs.
std::vector<std::string_view> views_of(const std::vector<std::string>& items) { return {items.begin(), items.end()}; }

// The items of a menu text; none (after the error hook) when they cannot be copied.
std::vector<std::string> copied_items(std::string_view text) {
  try {
    return menu_items(text);
  } catch (const std::bad_alloc&) {
    report_error(8, window_memory_message);
    return {};
  }
}

int longest_length(const std::vector<std::string>& items) {
  std::size_t longest = 0;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  return int(longest);
}

}  // namespace

std::vector<std::string> menu_items(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    // Without a further '^' the find result is clipped to the rest of the text. Empty parts are
    // dropped, so "Open^^Close^" gives two items.
    std::size_t end = std::min(text.find('^'), text.size());
    if (end > 0) items.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return items;
}

menu::menu(window_stack& stack, int top, int left, int bottom, int right, int attribute, int border_style,
           int border_attribute, help_hook help)
    : window(stack, top, left, bottom, right, attribute, border_style, border_attribute, help), help_(help) {}

menu::menu(window_stack& stack, int top, int left, std::string_view text, int attribute, int border_style,
           int border_attribute, help_hook help)
    : menu(stack, top, left, copied_items(text), attribute, border_style, border_attribute, std::move(help)) {}

// The frame is sized from the items: three items, the longest of 8 characters, at row 5 and column
// 10 give bottom 9 and right 20. The base class is initialised before items_, so the sizes are
// read before the vector is moved away.
menu::menu(window_stack& stack, int top, int left, std::vector<std::string> items, int attribute, int border_style,
           int border_attribute, help_hook help)
    : window(stack, top, left, top + int(items.size()) + 1, left + longest_length(items) + 2, attribute, border_style,
             border_attribute, help),
      items_(std::move(items)),
      help_(help) {}

int menu::select(std::string_view text, int initial) {
  items_ = copied_items(text);
  return select(initial);
}

int menu::select(int initial) { return selection_loop(views_of(items_), initial); }

int menu::select_from_list(dlist<const std::string>& texts, int initial, bool whole_texts) {
  std::vector<std::string_view> items;
  try {
    items.reserve(texts.count());
    if (texts.first() == dlist_result::ok) {
      do {
        items.emplace_back(*texts.get());
      } while (texts.next() == dlist_result::ok);
    }
  } catch (const std::bad_alloc&) {
    report_error(8, window_memory_message);
    return 0;
  }
  whole_texts_ = whole_texts;
  const int chosen = selection_loop(items, initial);
  whole_texts_ = false;
  return chosen;
}

// A window in attribute 7 gets the same digits swapped, 0x70, because a highlight of 7 would not
// show there.
int menu::highlight_attribute() const { return attribute() == 7 ? 0x70 : 7; }

void menu::draw_item(const std::vector<std::string_view>& items, int line) {
  int number = first_shown_ + line + 1;
  if (number > count_) return;
  go_to(line, 0);
  const std::string_view shown = items[std::size_t(number - 1)].substr(0, std::size_t(std::max(inner_width() - 1, 0)));
  whole_texts_ ? put_whole_text(shown) : put_text(shown);
}

void menu::draw_all_items(const std::vector<std::string_view>& items) {
  open();
  for (int line = 0; line < inner_height(); ++line) draw_item(items, line);
}

// The cursor waits at the start of the highlighted line.
void menu::point_at_selection() { go_to(selected_ - first_shown_ - 1, 0); }

namespace {

// The next item after the selected one, round from the last to the first,
// whose text begins with the character, in any case; else the selected one.
int search(const std::vector<std::string_view>& items, int selected, unsigned char wanted) {
  const int count = int(items.size());
  for (int number = selected % count + 1; number != selected; number = number % count + 1) {
    std::string_view item = items[std::size_t(number - 1)];
    if (!item.empty() && std::toupper(static_cast<unsigned char>(item[0])) == wanted) return number;
  }
  return selected;
}

}  // namespace

menu_move move_selection(const std::vector<std::string_view>& items, int height, int selected, int first_shown,
                         platform::key_code key) {
  const int count = int(items.size());
  menu_move move{menu_move::lines::same, selected, first_shown};
  bool paged_up = false, paged_down = false;
  switch (key) {
    case platform::key::up:
      if (selected > 1) --move.selected;
      break;
    case platform::key::down:
      if (selected < count) ++move.selected;
      break;
    case platform::key::page_up:
      if (selected > 1) {
        move.selected = std::max(1, selected - height);
        paged_up = true;
      }
      break;
    case platform::key::page_down:
      if (count - height > first_shown) {
        move.selected = std::min(count, selected + height);
        paged_down = true;
      }
      break;
    default:
      move.selected = search(items, selected, static_cast<unsigned char>(std::toupper(platform::key::character(key))));
  }
  if (paged_up) {
    move.first_shown = std::max(0, std::min(first_shown - height, move.selected - 1));
    move.shown = menu_move::lines::all;
  } else if (paged_down) {
    move.first_shown = std::min(std::max(first_shown + height, move.selected - height), count - height);
    move.shown = menu_move::lines::all;
  } else if (move.selected == selected) {
    // Nothing moves.
  } else if (move.selected == first_shown) {
    move.first_shown = first_shown - 1;
    move.shown = menu_move::lines::one_back;
  } else if (move.selected == first_shown + height + 1) {
    move.first_shown = first_shown + 1;
    move.shown = menu_move::lines::one_on;
  } else if (move.selected <= first_shown || move.selected > first_shown + height) {
    // A search that lands out of sight brings its item to the nearer edge.
    move.first_shown = move.selected > first_shown ? move.selected - height : move.selected - 1;
    move.shown = menu_move::lines::all;
  }
  return move;
}

void menu::start_selection(const std::vector<std::string_view>& items, int initial) {
  count_ = int(items.size());
  const int height = inner_height();
  selected_ = std::max(1, initial == 0 ? 1 : std::min(initial, count_));
  if (selected_ <= first_shown_ || selected_ > first_shown_ + height) first_shown_ = selected_ - 1;
  draw_all_items(items);
  if (count_ > 0) mark_line(selected_ - first_shown_, highlight_attribute());
  point_at_selection();
}

// The highlight leaves the item it was on; the lines shown scroll by one,
// or are all drawn again, as the move says.
void menu::show_move(const std::vector<std::string_view>& items, const menu_move& move) {
  mark_line(selected_ - first_shown_, attribute());
  selected_ = move.selected;
  first_shown_ = move.first_shown;
  platform::text_screen& screen = platform::text_screen::get();
  switch (move.shown) {
    case menu_move::lines::same: break;
    case menu_move::lines::one_back:
      screen.scroll_box(writing_area(), -1, std::uint8_t(attribute()));
      draw_item(items, 0);
      break;
    case menu_move::lines::one_on:
      screen.scroll_box(writing_area(), 1, std::uint8_t(attribute()));
      draw_item(items, inner_height() - 1);
      break;
    case menu_move::lines::all: draw_all_items(items); break;
  }
  mark_line(selected_ - first_shown_, highlight_attribute());
  point_at_selection();
}

int menu::selection_loop(const std::vector<std::string_view>& items, int initial) {
  start_selection(items, initial);
  platform::keyboard& keyboard = platform::keyboard::get();
  for (;;) {
    platform::key_code key = keyboard.read_key();
    if (key == platform::key::escape) return 0;
    if (count_ == 0) {
      if (key == platform::key::enter) return 0;
      continue;
    }
    if (key == platform::key::enter) return selected_;
    const menu_move move = move_for(items, key);
    if (move.selected == selected_ && move.shown == menu_move::lines::same) {
      point_at_selection();
    } else {
      show_move(items, move);
    }
  }
}

// F1 calls for help, and a character beyond ASCII is refused with a beep:
// neither moves the highlight.
menu_move menu::move_for(const std::vector<std::string_view>& items, platform::key_code key) {
  if (key == platform::key::f1) {
    if (help_) help_(selected_);
  } else if (platform::key::character(key) >= 128) {
    beep();
  } else {
    return move_selection(items, inner_height(), selected_, first_shown_, key);
  }
  return {menu_move::lines::same, selected_, first_shown_};
}

}  // namespace textui
