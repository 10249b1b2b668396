// The one error hook of the widgets: it starts as the error reporter's report
// and every widget's setter sets it.
#include "textui/error_hook.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "test_support.h"
#include "textui/line_editor.h"
#include "textui/window.h"

namespace {

using textui_test::screen_test;

class error_hook_test : public screen_test {};

TEST_F(error_hook_test, the_error_hooks_start_as_the_error_reporter) {
  test_support::captured_errors captured;
  textui::report_error(8, "windows - not enough memory");
  EXPECT_EQ(errors.code(), 8);
  int hooked = 0;
  // The lambda returns the code it stores in a local variable, so the previous hook is put back
  // below before that variable goes away.
  textui::error_hook previous = textui::set_window_error_hook([&](int code, const char*) { return hooked = code; });
  textui::report_error(8, "windows - not enough memory");
  EXPECT_EQ(hooked, 8);
  textui::set_window_error_hook(previous);
  // There is no argument for the %d, so the text can only arrive unchanged if it is passed on as
  // data.
  textui::report_error(8, "windows - not enough memory %d");
  // Two texts for three reports: the one in the middle went to the lambda alone.
  EXPECT_EQ(captured.texts(),
            (std::vector<std::string>{"windows - not enough memory", "windows - not enough memory %d"}))
      << "the message is never taken as a format";
}

TEST_F(error_hook_test, the_window_and_line_editor_setters_set_the_one_hook) {
  test_support::captured_errors captured;
  std::vector<std::string> hooked;
  textui::error_hook mine = [&](int, const char* message) {
    hooked.push_back(message);
    return 0;
  };
  textui::error_hook original = textui::set_line_editor_error_hook(mine);
  // Setting the original through the other setter does two things at once: it restores the
  // reporter and returns the hook that was in force, which is mine.
  textui::error_hook from_window = textui::set_window_error_hook(original);
  ASSERT_TRUE(from_window);
  // Called directly, because mine is no longer installed; the text landing in hooked identifies
  // it.
  from_window(8, "line editor - not enough memory");
  EXPECT_EQ(hooked, std::vector<std::string>{"line editor - not enough memory"})
      << "the window's setter hands back what the line editor's set";
  textui::report_error(8, "windows - not enough memory");
  // Still 1, so the report above did not reach mine.
  EXPECT_EQ(hooked.size(), 1u);
  EXPECT_EQ(captured.texts(), std::vector<std::string>{"windows - not enough memory"})
      << "the reporter's report is back";
}

}  // namespace
