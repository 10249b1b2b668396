// The error reporter's text-mode handler: the message in the error window
// until a key is pressed.
#include "textui/error_window.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using textui::window;
using textui::window_stack;
using textui_test::screen_test;

// An error window above an input window, as a program's windows stand.
class error_window_test : public screen_test {
 protected:
  window_stack stack;
  window input_window{stack, 7, 6, 13, 73, 7, 0};
  window error_window{stack, 6, 2, 24, 77, 0x70, 0};
};

TEST_F(error_window_test, an_error_is_shown_in_the_error_window_until_a_key_is_pressed) {
  input_window.open();
  input_window.put_text("Enter filename");
  std::string before = whole_screen();
  modes.handler(textui::text_mode_error_handler(error_window));
  std::string while_waiting;
  platform::keyboard::get().replace_source(
      std::make_unique<textui_test::watched_keys>(textui_test::keys("Space"), [&] { while_waiting = rows(6, 9); }));
  EXPECT_EQ(errors.report(2, "Could not open file %s\n", "FAM.DAT"), 0);
  EXPECT_EQ(while_waiting,
            "  ╔══════════════════════════════════════════════════════════════════════════╗\n"
            "  ║Could not open file FAM.DAT                                               ║\n"
            "  ║                                                                          ║\n"
            "  ║                                                                          ║\n");
  EXPECT_EQ(whole_screen(), before) << "the error window is hidden again";
  EXPECT_EQ(input_window.state(), textui::window_state::visible);
  EXPECT_EQ(errors.code(), 2);
}

TEST_F(error_window_test, without_a_keyboard_the_error_goes_to_standard_error_and_nothing_waits) {
  modes.handler(textui::text_mode_error_handler(error_window));
  testing::internal::CaptureStderr();
  errors.report(2, "%s not found", "A12");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "A12 not found\n");
  EXPECT_EQ(error_window.state(), textui::window_state::hidden);
}

}  // namespace
