// The standard windows of stemma.
#include "shell/standard_windows.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using textui_test::screen_test;

// Adds nothing of its own; rows() and attributes(), used below, are inherited from the fixture.
class standard_windows_test : public screen_test {};

TEST_F(standard_windows_test, have_their_frames_and_attributes) {
  standard_windows windows;
  struct expected {
    textui::window* shown;
    int top, left, bottom, right, attribute;
  };
  // Edges are zero-based and inclusive: 0 to 4 and 0 to 79 make a window of 5 rows by 80 columns,
  // frame included. The one attribute in each entry is expected of both the text and the border.
  for (expected e : {expected{&windows.message_window, 0, 0, 4, 79, 0x70},
                     {&windows.main_menu, 6, 5, 16, 35, 7},
                     {&windows.editor_window, 5, 0, 24, 79, 7},
                     {&windows.input_window, 7, 6, 13, 73, 7},
                     {&windows.list_menu, 8, 7, 24, 25, 7},
                     {&windows.error_window, 6, 2, 24, 77, 0x70}}) {
    EXPECT_EQ(e.shown->top(), e.top);
    EXPECT_EQ(e.shown->left(), e.left);
    EXPECT_EQ(e.shown->bottom(), e.bottom);
    EXPECT_EQ(e.shown->right(), e.right);
    EXPECT_EQ(e.shown->attribute(), e.attribute);
    EXPECT_EQ(e.shown->border_attribute(), e.attribute);
    EXPECT_EQ(e.shown->border_style(), 0);
  }
  // This stack and the shared one hold 1 + 5 windows, as many as the table above lists.
  EXPECT_EQ(windows.message_stack.windows().count(), 1u);
  EXPECT_EQ(windows.shared_stack.windows().count(), 5u);
  EXPECT_EQ(windows.forms.stack.windows().count(), 4u) << "the two forms and their message windows";
}

TEST_F(standard_windows_test, the_message_window_shows_its_title_and_the_message) {
  standard_windows windows;
  windows.print_message("%d read OK", 1);
  // The second message takes the place of the first: the text row below shows only "2 read OK",
  // and nothing scrolls down.
  windows.print_message("%d read OK", 2);
  // Both row numbers are inclusive, so the sixth, empty line is the screen row just under the
  // window.
  EXPECT_EQ(rows(0, 5),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║2 read OK                                                                     ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n");
  EXPECT_EQ(attributes(1, 0, 2), "70 70 70");
}

TEST_F(standard_windows_test, f1_in_the_editor_window_shows_the_editor_help_in_the_error_window) {
  standard_windows windows;
  std::string shown;
  // The help is gone again once read_line returns, so the callback collects the screen while the
  // keys are being read. F1 brings up the help, Space leaves it and Esc ends the edit. Rows 7 and
  // 8 are the first two inside the error window, whose frame is on row 6.
  platform::keyboard::get().replace_source(
      std::make_unique<textui_test::watched_keys>(textui_test::keys("F1 Space Esc"), [&] { shown += rows(7, 8); }));
  std::string text;
  windows.editor_window.open();
  EXPECT_EQ(windows.editor_window.read_line(text), textui::edit_result::escape);
  EXPECT_NE(shown.find("║Use the cursor keys and Page Up and Down keys to move"), std::string::npos) << shown;
}

}  // namespace
