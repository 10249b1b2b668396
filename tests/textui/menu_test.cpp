// Menus: their size, the selection loop's keys, the first-letter search and
// the scrolling of lists longer than the window.
#include "textui/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "screen_fixture.h"

namespace {

using textui::menu;
using textui::window_stack;
using textui_test::screen_test;

// Each item carries its own caret: count 3 gives "Item 1^Item 2^Item 3^". The caret at the end
// adds no fourth item, since empty pieces are dropped, so tests can append more items directly
// after the result.
std::string numbered_items(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "Item " + std::to_string(k) + "^";
  return text;
}

// Tests here either check the number a menu returns (choose) or what stood on the screen before
// each key (watch). Both drive the same ten-line menu.
class menu_test : public screen_test {
 protected:
  // Must stay declared before ten_lines: members are built in the order of declaration, and the
  // menu's initializer uses the stack.
  window_stack stack;
  // A fixed frame with 10 lines of 20 columns.
  menu ten_lines{stack, 2, 2, 13, 23, 7, 0};

  // The script is queued before select, whose loop then reads it. It has to end with a key that
  // leaves the menu, Enter or Esc.
  int choose(menu& m, const std::string& text, int initial, const std::string& script) {
    type(script);
    return m.select(text, initial);
  }
  // The lines of the writing area of the ten-line menu.
  std::string shown() const {
    std::string all;
    // Rows 3 to 12 and columns 3 to 22 are the inside of the frame, so the border never gets into
    // the text.
    for (std::string line : screen.rows_text({3, 3, 12, 22})) {
      // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
      // erased and only its "|" remains.
      line.erase(line.find_last_not_of(' ') + 1);
      all += line + "|";
    }
    return all;
  }
  // highlighted counts window lines from 1 and first_shown counts items from 0, so their sum is
  // the selected item's number: first_shown 10 with highlighted 3 is item 13.
  struct seen_state {
    std::string lines;
    int highlighted;
    int first_shown;
  };
  // What the ten-line menu showed at each wait for a key of the script.
  std::vector<seen_state> watch(const std::string& text, int initial, const std::string& script) {
    std::vector<seen_state> seen;
    // The watcher runs before a key is handed over. Entry 0 is therefore the menu as first drawn,
    // entry n its state after n keys, and the effect of the closing Enter is not recorded.
    platform::keyboard::get().replace_source(
        std::make_unique<textui_test::watched_keys>(textui_test::keys(script), [&] {
          seen.push_back({shown(), highlighted_line(), ten_lines.first_shown()});
        }));
    ten_lines.select(text, initial);
    return seen;
  }
  // The highlighted line of the ten-line menu, from 1; 0 when none.
  int highlighted_line() const {
    int found = 0;
    for (int line = 1; line <= 10; ++line) {
      // The first inner column stands for the whole line. A second highlighted line turns the
      // result into -1, so a highlight left behind by a move fails the comparison instead of
      // passing as the line found first or last.
      if (screen.cell(2 + line, 3).attribute == 0x70) found = found ? -1 : line;
    }
    return found;
  }
};

TEST(menu_items, are_the_pieces_between_carets_without_empty_ones) {
  EXPECT_EQ(textui::menu_items("Edit old file^Create new file^"),
            (std::vector<std::string>{"Edit old file", "Create new file"}));
  // Carets at the front, doubled and at the end would each give an empty piece; none may become an
  // item, or the numbers returned by select would shift.
  EXPECT_EQ(textui::menu_items("^^a^^b c^"), (std::vector<std::string>{"a", "b c"}));
  EXPECT_TRUE(textui::menu_items("^").empty());
}

// The move alone, without a screen: where each key takes the highlight in
// twenty items shown five at a time, and which lines are drawn again.
TEST(menu_move, each_key_moves_the_highlight_and_says_which_lines_change) {
  std::vector<std::string> texts;
  // Twenty items, "A item" to "T item", so each first letter occurs once and a letter's place in
  // the alphabet is its item number.
  for (char c = 'A'; c < 'A' + 20; ++c) texts.push_back(std::string(1, c) + " item");
  // The views point into texts, which must stay alive and unchanged while items is in use.
  const std::vector<std::string_view> items(texts.begin(), texts.end());
  using lines = textui::menu_move::lines;
  namespace key = platform::key;
  // Selected items count from 1, the first shown from 0. With five lines, Down from item 5 at
  // first_shown 0 leaves the window, so it moves to 1. 'q' is item 17, below the window, and
  // becomes the bottom line: 17 - 5 = 12. 'b' is item 2, above the window, and becomes the top
  // line: first_shown 1.
  const struct {
    int selected, first_shown;
    platform::key_code key;
    lines shown;
    int to_selected, to_first_shown;
  } cases[] = {
      {3, 0, key::down, lines::same, 4, 0},
      {5, 0, key::down, lines::one_on, 6, 1},
      {6, 5, key::up, lines::one_back, 5, 4},
      {1, 0, key::up, lines::same, 1, 0},
      {20, 15, key::down, lines::same, 20, 15},
      {2, 0, key::page_down, lines::all, 7, 5},
      {18, 15, key::page_down, lines::same, 18, 15},
      {12, 10, key::page_up, lines::all, 7, 5},
      {3, 1, key::page_up, lines::all, 1, 0},
      {1, 0, key::page_up, lines::same, 1, 0},
      {2, 0, platform::key_for_character('q'), lines::all, 17, 12},
      {17, 12, platform::key_for_character('b'), lines::all, 2, 1},
      {4, 0, platform::key_for_character('c'), lines::same, 3, 0},
      {4, 0, platform::key_for_character('z'), lines::same, 4, 0},
  };
  for (const auto& c : cases) {
    const textui::menu_move move = textui::move_selection(items, 5, c.selected, c.first_shown, c.key);
    EXPECT_EQ(move.shown, c.shown) << c.selected << " with key " << c.key;
    EXPECT_EQ(move.selected, c.to_selected) << c.selected << " with key " << c.key;
    EXPECT_EQ(move.first_shown, c.to_first_shown) << c.selected << " with key " << c.key;
  }
}

TEST_F(menu_test, a_menu_sized_to_its_items_is_one_column_wider_than_the_longest) {
  // The longest item has 22 characters, so the inside is 23 wide and the right border falls on 7 +
  // 23 + 1 = 31. Three items put the bottom border on 6 + 3 + 1 = 10.
  menu sized(stack, 6, 7, "Change configuration^Load configuration^A 22-character item...", 7, 0);
  EXPECT_EQ(sized.top(), 6);
  EXPECT_EQ(sized.bottom(), 10);
  EXPECT_EQ(sized.left(), 7);
  EXPECT_EQ(sized.right(), 31);
  type("Enter");
  EXPECT_EQ(sized.select(0), 1);
  EXPECT_EQ(rows(6, 10),
            "       ╔═══════════════════════╗\n"
            "       ║Change configuration   ║\n"
            "       ║Load configuration     ║\n"
            "       ║A 22-character item... ║\n"
            "       ╚═══════════════════════╝\n");
  // The 25 cells are border, 23 inner cells and border: the highlight also covers the blank column
  // after the longest item, but not the frame.
  EXPECT_EQ(
      attributes(7, 7, 31), "07 " + [] {
        std::string reverse;
        for (int k = 0; k < 23; ++k) reverse += "70 ";
        return reverse;
      }() + "07");
}

TEST_F(menu_test, the_first_letter_search_wraps_around_and_stays_without_a_match) {
  const std::string items = "Add member^Remove member^Edit member";
  EXPECT_EQ(choose(ten_lines, items, 1, "e Enter"), 3);
  // The search starts after the selected item. From item 3 the second "e" wraps through items 1
  // and 2 and comes back to "Edit member", the single match.
  EXPECT_EQ(choose(ten_lines, items, 1, "e e Enter"), 3);
  EXPECT_EQ(choose(ten_lines, items, 1, "x Enter"), 1);
  EXPECT_EQ(choose(ten_lines, items, 3, "a r Enter"), 2) << "the search wraps from the last item to the first";
}

TEST_F(menu_test, arrows_and_pages_stop_at_the_ends) {
  const std::string five = numbered_items(5);
  EXPECT_EQ(choose(ten_lines, five, 1, "Up Enter"), 1);
  EXPECT_EQ(choose(ten_lines, five, 5, "Down Enter"), 5);
  EXPECT_EQ(choose(ten_lines, five, 2, "PgDn Enter"), 2) << "the last item is visible";
  EXPECT_EQ(choose(ten_lines, numbered_items(20), 3, "PgUp Enter"), 1);
  // A page is the ten lines of the window: 3 + 10 = 13. PgUp from item 3 would go below 1 and
  // stops there.
  EXPECT_EQ(choose(ten_lines, numbered_items(20), 3, "PgDn Enter"), 13);
  EXPECT_EQ(choose(ten_lines, numbered_items(20), 13, "PgDn Enter"), 13) << "the last item is visible";
}

TEST_F(menu_test, enter_returns_the_selected_number_and_esc_returns_0) {
  EXPECT_EQ(choose(ten_lines, numbered_items(6), 1, "Down Down Down Enter"), 4);
  // Items are numbered from 1, so 0 is free to mean that nothing was chosen.
  EXPECT_EQ(choose(ten_lines, numbered_items(6), 4, "Esc"), 0);
  EXPECT_EQ(choose(ten_lines, numbered_items(6), 0, "Enter"), 1) << "initial item 0 is the first";
  EXPECT_EQ(choose(ten_lines, numbered_items(6), 9, "Enter"), 6) << "beyond the last is the last";
}

TEST_F(menu_test, moving_past_the_visible_lines_scrolls_one_line) {
  auto seen = watch(numbered_items(30), 1, "Down Down Down Down Down Down Down Down Down Down Up Enter");
  // Twelve keys give twelve entries. This is an assertion because the indexing below would read
  // past the end of a shorter vector.
  ASSERT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen[0].lines, "Item 1|Item 2|Item 3|Item 4|Item 5|Item 6|Item 7|Item 8|Item 9|Item 10|");
  EXPECT_EQ(seen[0].highlighted, 1);
  EXPECT_EQ(seen[9].highlighted, 10);
  EXPECT_EQ(seen[10].lines, "Item 2|Item 3|Item 4|Item 5|Item 6|Item 7|Item 8|Item 9|Item 10|Item 11|");
  EXPECT_EQ(seen[10].highlighted, 10);
  EXPECT_EQ(seen[10].first_shown, 1);
  EXPECT_EQ(seen[11].highlighted, 9) << "Up inside the visible lines does not scroll";
  EXPECT_EQ(seen[11].first_shown, 1);
}

TEST_F(menu_test, up_above_the_visible_lines_scrolls_down_one_line) {
  auto seen = watch(numbered_items(30), 15, "Up Up Enter");
  EXPECT_EQ(seen[0].first_shown, 14) << "an initial item out of sight becomes the top line";
  EXPECT_EQ(seen[0].lines, "Item 15|Item 16|Item 17|Item 18|Item 19|Item 20|Item 21|Item 22|Item 23|Item 24|");
  EXPECT_EQ(seen[1].first_shown, 13);
  EXPECT_EQ(seen[1].lines, "Item 14|Item 15|Item 16|Item 17|Item 18|Item 19|Item 20|Item 21|Item 22|Item 23|");
  EXPECT_EQ(seen[1].highlighted, 1);
  EXPECT_EQ(seen[2].first_shown, 12);
}

TEST_F(menu_test, pages_move_the_selection_and_the_lines_by_the_window_height) {
  auto seen = watch(numbered_items(25), 3, "PgDn PgDn PgDn PgUp PgUp Enter");
  EXPECT_EQ(seen[1].first_shown, 10);
  EXPECT_EQ(seen[1].highlighted, 3) << "item 13";
  EXPECT_EQ(seen[2].first_shown, 15) << "not beyond count - height";
  EXPECT_EQ(seen[2].highlighted, 8) << "item 23";
  EXPECT_EQ(seen[2].lines, "Item 16|Item 17|Item 18|Item 19|Item 20|Item 21|Item 22|Item 23|Item 24|Item 25|");
  EXPECT_EQ(seen[3].first_shown, 15) << "PgDn with the last item visible does nothing";
  EXPECT_EQ(seen[4].first_shown, 5);
  EXPECT_EQ(seen[4].highlighted, 8) << "item 13";
  EXPECT_EQ(seen[5].first_shown, 0);
  EXPECT_EQ(seen[5].highlighted, 3) << "item 3";
  EXPECT_EQ(ten_lines.selected(), 3);
}

TEST_F(menu_test, a_search_that_lands_out_of_sight_brings_the_item_into_view) {
  // Zebra is item 10 and the second run of numbers starts at item 11, so "i" from Zebra finds the
  // item just below the window rather than "Item 1" at the top.
  auto seen = watch(numbered_items(9) + "Zebra^" + numbered_items(15), 1, "z i Enter");
  EXPECT_EQ(seen[1].first_shown, 0) << "item 10 is on the last line";
  EXPECT_EQ(seen[1].highlighted, 10);
  EXPECT_EQ(seen[2].first_shown, 1) << "item 11 is just below: one line up";
  EXPECT_EQ(seen[2].highlighted, 10);
  // Zebra is item 22 here, after Apple and twenty numbered items. It is brought in as the bottom
  // line, so the first shown is 22 - 10 = 12.
  auto far = watch("Apple^" + numbered_items(20) + "Zebra", 1, "z Enter");
  EXPECT_EQ(far[1].first_shown, 12);
  EXPECT_EQ(far[1].highlighted, 10);
}

TEST_F(menu_test, items_are_cut_to_one_less_than_the_inner_width) {
  watch("An item far too long for this menu^Short", 1, "Enter");
  // Of the 20 inner columns 19 take text, so the item breaks off after "lon" and the last column
  // stays blank.
  EXPECT_EQ(rows(3, 4), "  ║An item far too lon ║\n  ║Short               ║\n");
}

TEST_F(menu_test, f1_calls_the_help_hook_and_characters_above_127_beep) {
  std::vector<int> helped;
  ten_lines.set_help([&](int item) { helped.push_back(item); });
  int beeps_before = screen.beeps();
  // F1 reports the item selected at that moment, first 2 and, after Down, 3. The character 0x00E9
  // only beeps and leaves the selection at 3.
  EXPECT_EQ(choose(ten_lines, numbered_items(4), 2, "F1 Down F1 0x00E9 Enter"), 3);
  EXPECT_EQ(helped, (std::vector<int>{2, 3}));
  EXPECT_EQ(screen.beeps(), beeps_before + 1);
}

TEST_F(menu_test, the_highlight_is_reverse_video_in_a_normal_menu_and_normal_in_a_reverse_one) {
  // The frame starts at row 0, column 40, so the items lie on rows 1 and 2 from column 41, four
  // cells wide: three letters and the blank column.
  menu reverse(stack, 0, 40, "One^Two", 0x70, 0);
  type("Down Enter");
  EXPECT_EQ(reverse.select(1), 2);
  EXPECT_EQ(attributes(1, 41, 44), "70 70 70 70");
  EXPECT_EQ(attributes(2, 41, 44), "07 07 07 07");
}

TEST_F(menu_test, selects_from_any_list_of_texts) {
  textui::dlist<const std::string> names(true);
  for (const char* name : {"FAM1.DAT", "FAM2.DAT", "OTHER.PED"}) names.add(new std::string(name));
  type("o Enter");
  // Entries of a list are numbered from 1 like caret items, and an initial 0 again starts at the
  // first.
  EXPECT_EQ(ten_lines.select_from_list(names, 0), 3);
  EXPECT_EQ(rows(3, 5), "  ║FAM1.DAT            ║\n  ║FAM2.DAT            ║\n  ║OTHER.PED           ║\n");
}

// Two carets hold no items, so the result is the same 0 that Esc gives.
TEST_F(menu_test, an_empty_menu_chooses_nothing) { EXPECT_EQ(choose(ten_lines, "^^", 1, "Down Enter"), 0); }

}  // namespace
