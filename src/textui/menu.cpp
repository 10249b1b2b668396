#include "textui/menu.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "platform/keyboard.h"

namespace textui {
namespace {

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

int menu::search(const std::vector<std::string_view>& items, unsigned char wanted) const {
  for (int number = selected_ % count_ + 1; number != selected_; number = number % count_ + 1) {
    std::string_view item = items[std::size_t(number - 1)];
    if (!item.empty() && std::toupper(static_cast<unsigned char>(item[0])) == wanted) return number;
  }
  return selected_;
}

int menu::selection_loop(const std::vector<std::string_view>& items, int initial) {
  count_ = int(items.size());
  const int height = inner_height();
  selected_ = std::max(1, initial == 0 ? 1 : std::min(initial, count_));
  if (selected_ <= first_shown_ || selected_ > first_shown_ + height) first_shown_ = selected_ - 1;
  draw_all_items(items);
  if (count_ > 0) mark_line(selected_ - first_shown_, highlight_attribute());
  point_at_selection();
  platform::keyboard& keyboard = platform::keyboard::get();
  for (;;) {
    platform::key_code key = keyboard.read_key();
    if (key == platform::key::escape) return 0;
    if (count_ == 0) {
      if (key == platform::key::enter) return 0;
      continue;
    }
    const int old = selected_;
    bool paged_up = false, paged_down = false;
    switch (key) {
      case platform::key::enter: return selected_;
      case platform::key::up:
        if (selected_ > 1) --selected_;
        break;
      case platform::key::down:
        if (selected_ < count_) ++selected_;
        break;
      case platform::key::page_up:
        if (selected_ > 1) {
          selected_ = std::max(1, selected_ - height);
          paged_up = true;
        }
        break;
      case platform::key::page_down:
        if (count_ - height > first_shown_) {
          selected_ = std::min(count_, selected_ + height);
          paged_down = true;
        }
        break;
      case platform::key::f1:
        if (help_) help_(selected_);
        break;
      default: {
        unsigned char character = platform::key::character(key);
        if (character >= 128) {
          beep();
        } else {
          selected_ = search(items, static_cast<unsigned char>(std::toupper(character)));
        }
      }
    }
    if (selected_ == old && !paged_up && !paged_down) {
      point_at_selection();
      continue;
    }
    mark_line(old - first_shown_, attribute());
    if (paged_up) {
      first_shown_ = std::max(0, std::min(first_shown_ - height, selected_ - 1));
      draw_all_items(items);
    } else if (paged_down) {
      first_shown_ = std::min(std::max(first_shown_ + height, selected_ - height), count_ - height);
      draw_all_items(items);
    } else if (selected_ == first_shown_) {
      platform::text_screen::get().scroll_box(writing_area(), -1, std::uint8_t(attribute()));
      --first_shown_;
      draw_item(items, 0);
    } else if (selected_ == first_shown_ + height + 1) {
      platform::text_screen::get().scroll_box(writing_area(), 1, std::uint8_t(attribute()));
      ++first_shown_;
      draw_item(items, height - 1);
    } else if (selected_ <= first_shown_ || selected_ > first_shown_ + height) {
      // A search that lands out of sight brings its item to the nearer edge.
      first_shown_ = selected_ > first_shown_ ? selected_ - height : selected_ - 1;
      draw_all_items(items);
    }
    mark_line(selected_ - first_shown_, highlight_attribute());
    point_at_selection();
  }
}

}  // namespace textui
