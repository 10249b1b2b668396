// The text screen's operations on its cells: borders, scrolling, rectangles,
// console output, and the screen as text (as snapshots show it).
#include "platform/text_screen.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "shared/text_scan.h"
#include "test_support.h"

namespace {

using platform::text_box;
using textui_test::screen_test;

class text_screen_test : public screen_test {};

TEST_F(text_screen_test, draws_the_five_border_styles) {
  // Each box is four columns wide and starts five after the last, which leaves a blank column
  // between them; style 4 covers columns 20 to 23.
  for (int style = 0; style < 5; ++style) screen.draw_border({0, style * 5, 2, style * 5 + 3}, style, 7);
  EXPECT_EQ(rows(0, 2),
            "╔══╗ ┌──┐ ████ ╒══╕ ╓──╖\n"
            "║  ║ │  │ █  █ │  │ ║  ║\n"
            "╚══╝ └──┘ ████ ╘══╛ ╙──╜\n");
}

TEST_F(text_screen_test, scrolls_a_box_up_and_down_and_clears_it) {
  for (int row = 0; row < 4; ++row) {
    screen.move_cursor(row, 0);
    screen.write_text("line " + std::to_string(row));
  }
  text_box box{0, 0, 3, 5};
  screen.scroll_box(box, 1, 0x70);
  EXPECT_EQ(rows(0, 3), "line 1\nline 2\nline 3\n\n");
  EXPECT_EQ(attributes(3, 0, 6), "70 70 70 70 70 70 07") << "the freed line takes the attribute, inside the box only";
  screen.scroll_box(box, -2, 7);
  EXPECT_EQ(rows(0, 3), "\n\nline 1\nline 2\n");
  screen.scroll_box(box, 0, 7);
  EXPECT_EQ(rows(0, 3), "\n\n\n\n");
}

TEST_F(text_screen_test, a_rectangle_written_back_restores_exactly_what_was_read) {
  fill_pattern();
  text_box box{3, 10, 9, 40};
  std::vector<platform::text_cell> before = screen.read_rectangle(box);
  // The whole screen is kept as well, so that a write outside the box would also show.
  std::vector<platform::text_cell> whole = screen.read_rectangle({0, 0, 24, 79});
  screen.scroll_box(box, 0, 0x70);
  screen.draw_border(box, 2, 0x0F);
  screen.write_rectangle(box, before);
  EXPECT_EQ(screen.read_rectangle({0, 0, 24, 79}), whole);
}

TEST_F(text_screen_test, console_output_wraps_tabs_and_scrolls_the_whole_screen) {
  screen.move_cursor(23, 0);
  // The tab goes from column 3 to column 8, where the x lands. The carriage return only moves the
  // cursor, so ">" replaces the "t" and the rest stays.
  screen.console_write("top\tx\r>\n");
  EXPECT_EQ(rows(23, 24), ">op     x\n\n");
  // 80 characters fill row 24, the screen scrolls, and five are left for the new last row.
  screen.console_write(std::string(85, 'a'));
  EXPECT_EQ(screen.cursor_row(), 24) << "the screen scrolled once";
  EXPECT_EQ(screen.cursor_column(), 5);
  EXPECT_EQ(rows(22, 24), ">op     x\n" + std::string(80, 'a') + "\naaaaa\n");
  int beeps_before = screen.beeps();
  // Two backspaces go from column 5 to column 3 without erasing, so "Z" replaces the fourth "a".
  // The bell beeps and takes no cell.
  screen.console_write("\b\bZ\a");
  EXPECT_EQ(rows(24, 24), "aaaZa\n");
  EXPECT_EQ(screen.beeps(), beeps_before + 1);
}

TEST_F(text_screen_test, written_characters_are_glyphs_and_stop_at_the_last_cell) {
  screen.move_cursor(24, 77);
  screen.set_attribute(0x70);
  // Three cells are left for four characters. The cursor stays at column 79, so the last character
  // replaces the line feed's glyph.
  screen.write_text("\x01\xB0\n\xDB");
  EXPECT_EQ(rows(24, 24), std::string(77, ' ') + "☺░█\n") << "the line feed was a glyph, then overwritten";
  EXPECT_EQ(screen.cursor_column(), 79);
  EXPECT_EQ(screen.cell(24, 78).attribute, 0x70);
}

TEST_F(text_screen_test, the_screen_as_text_keeps_blank_lines_and_drops_trailing_blanks) {
  screen.move_cursor(1, 2);
  screen.write_text(format_text("%d read OK  ", 12));
  std::string text = whole_screen();
  EXPECT_EQ(text, "\n  12 read OK\n" + std::string(23, '\n'));
}

TEST_F(text_screen_test, each_wait_for_a_key_writes_a_snapshot_of_the_screen) {
  test_support::scratch_folder folder;
  ::setenv("STEMMA_SNAPSHOT", folder.path().c_str(), 1);
  // The two waits show different words, so the files also prove which screen each was taken from.
  screen.move_cursor(0, 0);
  screen.write_text("first");
  platform::keyboard::get().wait_any_key("");
  screen.move_cursor(0, 0);
  screen.write_text("second");
  platform::keyboard::get().wait_any_key("");
  ::unsetenv("STEMMA_SNAPSHOT");
  std::vector<std::string> names = test_support::folder_names(folder.path());
  // The names are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(test_support::read_file(folder / names[0]), "first\n" + std::string(24, '\n'));
  EXPECT_EQ(test_support::read_file(folder / names[1]), "second\n" + std::string(24, '\n'));
}

}  // namespace
