// Windows on the text screen: nesting and exact restore, the writing rules of
// put character, titles, colours and reading lines.
#include "textui/window.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using textui::window;
using textui::window_stack;
using textui_test::screen_test;
namespace state = textui::window_state;

// Besides what the screen fixture gives, the tests can take all 25 x 80 cells with their
// attributes, since a window that restores the characters but not the colours would pass a
// comparison of text.
class window_test : public screen_test {
 protected:
  // The screen with a pattern, and the same cells kept to compare with.
  std::vector<platform::text_cell> patterned() {
    fill_pattern();
    return screen.read_rectangle({0, 0, 24, 79});
  }
  std::vector<platform::text_cell> all_cells() { return screen.read_rectangle({0, 0, 24, 79}); }
};

TEST_F(window_test, a_window_shows_its_border_cleared_inside_and_puts_the_cursor_in_it) {
  window_stack stack;
  // The corners are row 1, column 2 and row 4, column 12. The border takes one cell on each side,
  // so 12 - 2 - 1 = 9 columns and 2 rows are left.
  window w(stack, 1, 2, 4, 12, 7, 0);
  EXPECT_EQ(w.inner_width(), 9);
  EXPECT_EQ(w.inner_height(), 2);
  // Printing shows the window without a call of show(). The eight characters start at screen
  // column 3 and leave the cursor at column 11.
  w.print("hi %s", "there");
  EXPECT_EQ(rows(0, 5),
            "\n"
            "  ╔═════════╗\n"
            "  ║hi there ║\n"
            "  ║         ║\n"
            "  ╚═════════╝\n"
            "\n");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 11);
}

TEST_F(window_test, showing_an_earlier_window_hides_the_later_one_and_each_comes_back_unchanged) {
  std::vector<platform::text_cell> original = patterned();
  window_stack stack;
  window a(stack, 2, 2, 10, 40, 7, 0);
  window b(stack, 5, 20, 15, 60, 0x70, 1);
  // Writing to A first gives a picture of A alone, before B covers rows 5 to 10, columns 20 to 40
  // of it.
  a.put_text("window A");
  std::vector<platform::text_cell> with_a_alone = all_cells();
  b.put_text("window B");
  std::vector<platform::text_cell> with_both = all_cells();
  // A is below B on the stack, so showing it takes B away first and the screen is as it was before
  // B appeared.
  a.show();
  EXPECT_EQ(b.state(), state::hidden);
  EXPECT_EQ(all_cells(), with_a_alone);
  b.show();
  EXPECT_EQ(all_cells(), with_both);
  // Both windows overlap, so the cells have to be put back from the top down: B's first, then A's.
  a.hide();
  EXPECT_EQ(a.state(), state::hidden);
  EXPECT_EQ(b.state(), state::hidden) << "hiding a window hides the visible windows above it";
  EXPECT_EQ(all_cells(), original);
}

TEST_F(window_test, a_window_below_a_visible_one_cannot_be_destroyed) {
  std::vector<platform::text_cell> original = patterned();
  window_stack stack;
  window a(stack, 2, 2, 10, 40, 7, 0);
  window b(stack, 5, 20, 15, 60, 7, 0);
  a.show();
  b.show();
  std::vector<platform::text_cell> with_both = all_cells();
  // While B is visible above it, A refuses with 0; the screen and the stack's count stay as they
  // were. Once B is hidden the same call works and puts back the pattern.
  EXPECT_EQ(a.destroy(), 0);
  EXPECT_EQ(all_cells(), with_both);
  EXPECT_EQ(stack.windows().count(), 2u);
  b.hide();
  EXPECT_EQ(a.destroy(), 1);
  EXPECT_EQ(all_cells(), original);
  EXPECT_EQ(stack.windows().count(), 1u);
  EXPECT_EQ(a.destroy(), 1) << "a destroyed window has nothing more to do";
}

TEST_F(window_test, the_stack_destroys_its_windows_from_the_top_and_restores_the_screen) {
  std::vector<platform::text_cell> original = patterned();
  {
    // At the end of this block the locals go in reverse order: never, b, a and then the stack. The
    // upper window thus goes before the one it covers.
    window_stack stack;
    window a(stack, 2, 2, 10, 40, 7, 0);
    window b(stack, 5, 20, 15, 60, 7, 0);
    window never(stack, 0, 0, 24, 79, 7, 0);
    a.show();
    b.show();
    // This window would cover the whole screen, so if hiding it wrote any cells back, the
    // comparison with the pattern would be likely to show it.
    never.hide();
    EXPECT_EQ(never.state(), state::never_shown) << "a window never shown is left alone";
  }
  EXPECT_EQ(all_cells(), original);
}

TEST_F(window_test, windows_of_an_unmanaged_order_still_restore_when_hidden_top_down) {
  std::vector<platform::text_cell> original = patterned();
  // Showing or hiding a window affects only its own stack. The two windows overlap in rows 2 to 4,
  // so the caller must hide the one shown last first, as is done here.
  window_stack messages;
  window_stack others;
  window message(messages, 0, 0, 4, 79, 0x70, 0);
  window input(others, 2, 6, 13, 73, 7, 0);
  message.show();
  input.show();
  EXPECT_EQ(message.state(), state::visible) << "a window of another stack is not hidden";
  input.hide();
  message.hide();
  EXPECT_EQ(all_cells(), original);
}

TEST_F(window_test, the_75th_character_in_a_74_column_window_starts_the_next_line) {
  window_stack stack;
  window w(stack, 7, 2, 11, 77, 7, 0);
  ASSERT_EQ(w.inner_width(), 74);
  // The line is full after 74 characters, and "y" goes to column 0 of the next one. Window
  // positions count from 0 inside the border; on the screen these are rows 8 and 9.
  w.put_text(std::string(74, 'x') + "y");
  EXPECT_EQ(w.cursor_row(), 1);
  EXPECT_EQ(w.cursor_column(), 1);
  EXPECT_EQ(rows(8, 9), "  ║" + std::string(74, 'x') + "║\n  ║y" + std::string(73, ' ') + "║\n");
}

TEST_F(window_test, a_line_feed_on_the_last_line_scrolls_the_writing_area) {
  window_stack stack;
  window w(stack, 0, 0, 4, 20, 0x70, 0);
  // Three lines fit. The third line feed comes on the last of them, so "one" is pushed out and the
  // cursor stays on row 2.
  w.put_text("one\ntwo\nthree\nfour");
  EXPECT_EQ(rows(0, 4),
            "╔═══════════════════╗\n"
            "║two                ║\n"
            "║three              ║\n"
            "║four               ║\n"
            "╚═══════════════════╝\n");
  EXPECT_EQ(attributes(3, 0, 2), "70 70 70") << "the scrolled-in line has the window's attribute";
  EXPECT_EQ(w.cursor_row(), 2);
}

TEST_F(window_test, control_characters_move_the_cursor_and_others_are_ignored) {
  window_stack stack;
  window w(stack, 0, 0, 5, 21, 7, 0);  // 20 columns
  // After "ab" the backspace goes to column 1 and "c" replaces "b"; then "X" replaces "a". The
  // last three characters neither show nor move the cursor, which stays at column 1.
  w.put_text("ab\bc\rX\x01\x80\xFF");
  EXPECT_EQ(rows(1, 1), "║Xc                  ║\n") << "backspace does not erase; carriage return goes to column 0";
  // One backspace reaches column 0 and the other two stay there; the cursor does not go back to
  // the line above.
  w.put_text("\b\b\b");
  EXPECT_EQ(w.cursor_column(), 0);
  w.put_text("\t");
  EXPECT_EQ(w.cursor_column(), 8);
  w.put_text("\t");
  EXPECT_EQ(w.cursor_column(), 16);
  // The next stop would be 24. The line has 20 columns, so the tab goes on to column 24 - 20 = 4
  // of the next line.
  w.put_text("\t");
  EXPECT_EQ(w.cursor_row(), 1) << "a tab at or beyond the last column goes on in the next line";
  EXPECT_EQ(w.cursor_column(), 4);
  // Row 3 is the last of the four, so the same step to column 4 scrolls the area and leaves the
  // row number unchanged.
  w.go_to(3, 18);
  w.put_text("\t");
  EXPECT_EQ(w.cursor_row(), 3) << "on the last line the area scrolls";
  EXPECT_EQ(w.cursor_column(), 4);
  // Rows run from 0 to 3 and columns from 0 to 19, so each of these calls has one value out of
  // range.
  w.go_to(9, 0);
  w.go_to(0, 20);
  EXPECT_EQ(w.cursor_row(), 3) << "a position outside the writing area is ignored";
}

TEST_F(window_test, a_tab_never_leaves_the_cursor_left_of_the_line) {
  window_stack stack;
  window narrow(stack, 0, 0, 4, 10, 7, 0);  // 9 columns: the stop at 8 is the last column
  // The stop at 8 counts as beyond the line, and 8 - 9 would give column -1, so the cursor is held
  // at column 0.
  narrow.put_text("\t");
  EXPECT_EQ(narrow.cursor_row(), 1);
  EXPECT_EQ(narrow.cursor_column(), 0);
}

TEST_F(window_test, print_takes_at_most_1000_characters) {
  window_stack stack;
  window w(stack, 0, 0, 24, 79, 7, 0);  // 78 x 23 cells
  // The result is 1 although the text is cut. 1000 characters fill 12 lines of 78 and 64 columns
  // of the next.
  EXPECT_EQ(w.print("%s", std::string(1100, 'z').c_str()), 1);
  EXPECT_EQ(w.cursor_row(), 1000 / 78);
  EXPECT_EQ(w.cursor_column(), 1000 % 78);
}

TEST_F(window_test, a_title_is_centred_in_the_top_border_and_a_long_one_is_not_drawn) {
  window_stack stack;
  window w(stack, 0, 0, 2, 21, 0x70, 0, 7);    // 20 columns
  // The brackets add two, so 17 characters take 19 of the 20 columns. One more is refused with 0
  // and leaves the border as it was.
  EXPECT_EQ(w.title("abcdefghijklmnopq"), 1);  // 17 = inner width - 3
  EXPECT_EQ(rows(0, 0), "╔[abcdefghijklmnopq]═╗\n");
  EXPECT_EQ(attributes(0, 0, 2), "07 07 07") << "in the border attribute";
  window other(stack, 5, 0, 7, 21, 7, 0);
  EXPECT_EQ(other.title("abcdefghijklmnopqr"), 0);
  EXPECT_EQ(rows(5, 5), "╔════════════════════╗\n");
  // The title is five wide with its brackets; (20 - 5) / 2 rounds down to 7, so "[" stands in
  // column 8 and the spare column falls on the right.
  EXPECT_EQ(other.title("odd"), 1);
  EXPECT_EQ(rows(5, 5), "╔═══════[odd]════════╗\n") << "column left + 1 + (20 - 5) / 2";
}

TEST_F(window_test, recolour_gives_the_area_the_new_attribute_and_keeps_text_and_title) {
  window_stack stack;
  window w(stack, 0, 0, 3, 11, 7, 0);
  // The title is only kept at this point; the first output shows the window and draws it.
  w.set_title("T");
  w.put_text("kept");
  EXPECT_EQ(rows(0, 0), "╔═══[T]════╗\n") << "a title set before the first show comes with the border";
  w.set_attribute(0x70);
  w.set_border_attribute(0x70);
  w.set_border_style(1);
  // The frame is drawn anew in style 1 with the title in the same place. The attribute check
  // covers columns 0 to 11, so it takes in both border cells.
  w.recolour();
  EXPECT_EQ(rows(0, 3),
            "┌───[T]────┐\n"
            "│kept      │\n"
            "│          │\n"
            "└──────────┘\n");
  EXPECT_EQ(attributes(1, 0, 11), "70 70 70 70 70 70 70 70 70 70 70 70");
}

TEST_F(window_test, mark_line_colours_one_line_of_the_writing_area) {
  window_stack stack;
  window w(stack, 0, 0, 4, 5, 7, 0);
  w.show();
  w.mark_line(2, 0x70);
  EXPECT_EQ(attributes(2, 0, 5), "07 70 70 70 70 07");
  w.mark_line(4, 0x70);
  EXPECT_EQ(attributes(4, 0, 5), "07 07 07 07 07 07") << "line 4 is the border";
}

TEST_F(window_test, read_line_edits_at_the_cursor_within_the_rest_of_the_line) {
  window_stack stack;
  window w(stack, 0, 0, 3, 21, 7, 0);
  w.put_text("Name: ");
  std::string answer = "Ann";
  // The prompt takes 6 of the 20 columns. The cursor starts behind the text already in answer, so
  // the typed characters are added to "Ann".
  type("\"e Smith\" Enter");
  EXPECT_EQ(w.read_line(answer), textui::edit_result::enter);
  EXPECT_EQ(answer, "Anne Smith");
  EXPECT_EQ(rows(1, 1), "║Name: Anne Smith    ║\n");
  std::string long_answer;
  type("\"abcdefghijklmnopqrstuvwxyz\" Enter");
  // From column 6 there are 14 columns left, so the letters after "n" are not taken.
  w.go_to(1, 6);
  EXPECT_EQ(w.read_line(long_answer), textui::edit_result::enter);
  EXPECT_EQ(long_answer, "abcdefghijklmn") << "-1: as long as the rest of the line";
}

TEST_F(window_test, read_line_returns_escape_with_the_text_as_it_was_and_the_arrows) {
  window_stack stack;
  window w(stack, 0, 0, 3, 21, 7, 0);
  std::string answer = "old";
  // Esc puts back the old text both in the string and on the screen. Up and Down also end the
  // reading, each with its own result, so a caller can tell which key was used.
  type("\"new\" Esc");
  EXPECT_EQ(w.read_line(answer, 10), textui::edit_result::escape);
  EXPECT_EQ(answer, "old");
  EXPECT_EQ(rows(1, 1), "║old                 ║\n");
  type("Up");
  EXPECT_EQ(w.read_line(answer, 10), textui::edit_result::up);
  type("Down");
  EXPECT_EQ(w.read_line(answer, 10), textui::edit_result::down);
}

TEST_F(window_test, a_longer_maximum_than_the_line_scrolls_inside_the_window) {
  window_stack stack;
  window w(stack, 0, 0, 3, 11, 7, 0);  // 10 columns
  std::string answer;
  // All 15 characters are kept, though the line has 10 columns. The view ends up starting at the
  // tenth character, "j", and the cells behind "o" are blank.
  type("\"abcdefghijklmno\" Enter");
  EXPECT_EQ(w.read_line(answer, 80), textui::edit_result::enter);
  EXPECT_EQ(answer, "abcdefghijklmno");
  EXPECT_EQ(rows(0, 3),
            "╔══════════╗\n"
            "║jklmno    ║\n"
            "║          ║\n"
            "╚══════════╝\n");
}

TEST_F(window_test, read_line_from_a_stream_takes_lines_as_the_standard_line_input_does) {
  window_stack stack;
  window w(stack, 0, 0, 5, 30, 7, 0);
  std::FILE* input = std::tmpfile();
  // With a size of 50 a read takes at most 49 characters: the line of 49 comes whole, the line of
  // 52 as 49 and then 3. The carriage return is removed, and "last" counts as a line without a
  // line feed.
  std::string lines = "A123\r\n" + std::string(49, 'b') + "\n" + std::string(52, 'c') + "\nlast";
  std::fputs(lines.c_str(), input);
  std::rewind(input);
  std::string line;
  std::vector<std::string> read;
  while (w.read_line_from(line, 50, input)) read.push_back(line);
  std::fclose(input);
  EXPECT_EQ(read, (std::vector<std::string>{"A123", std::string(49, 'b'), std::string(49, 'c'), "ccc", "last"}));
  EXPECT_EQ(w.cursor_column(), 0);
  // Five lines were read into an area of four rows, so it has scrolled and the cursor stays on the
  // last row.
  EXPECT_EQ(w.cursor_row(), 3) << "each line read moves to the start of the next line";
}

}  // namespace
