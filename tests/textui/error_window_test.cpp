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
  // Both windows take the stack in their initialisers, so it is declared before them and destroyed
  // after them.
  window_stack stack;
  window input_window{stack, 7, 6, 13, 73, 7, 0};
  // The frame takes rows 6 to 24 and columns 2 to 77, which leaves 17 lines of 74 columns for
  // text.
  window error_window{stack, 6, 2, 24, 77, 0x70, 0};
};

TEST_F(error_window_test, an_error_is_shown_in_the_error_window_until_a_key_is_pressed) {
  input_window.open();
  input_window.put_text("Enter filename");
  // Taken with the input window already open, so the comparison at the end shows that what the
  // error window covered comes back.
  std::string before = whole_screen();
  modes.handler(textui::text_mode_error_handler(error_window));
  std::string while_waiting;
  // The callback runs while a key is being waited for, the only moment the error window can be
  // seen: it is hidden again by the time report returns.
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
  // The message has no line end of its own, yet the output has one. A message that already ends
  // its last line gets no second one, as the tall message in the last test shows.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "A12 not found\n");
  EXPECT_EQ(error_window.state(), textui::window_state::hidden);
}

TEST(windowfuls, cut_a_message_taller_than_the_window_where_its_lines_end) {
  // Builds count numbered lines, each with its line end: lines(2) is "line1\nline2\n".
  auto lines = [](int count, const std::string& each = "line") {
    std::string text;
    for (int k = 1; k <= count; ++k) text += each + std::to_string(k) + "\n";
    return text;
  };
  const std::string wide(10, 'w');  // fills a line of a window 10 columns wide
  struct cut_case {
    const char* what;
    std::string message;
    std::vector<std::string> pieces;
  } cases[] = {
      {"one line", "Could not open file A\n", {"Could not open file A\n"}},
      {"no line end", "A12 not found", {"A12 not found"}},
      {"as many lines as the window", lines(4), {lines(4)}},
      {"one more", lines(4) + "more", {lines(4), "more"}},
      {"two windowfuls and a little", lines(9), {lines(4), "line5\nline6\nline7\nline8\n", "line9\n"}},
      {"long lines wrap", std::string(35, 'x') + "\nend\n", {std::string(35, 'x') + "\n", "end\n"}},
      {"a full last row goes on", "a\nb\nc\n" + wide + "d\n", {"a\nb\nc\n", wide + "d\n"}},
      {"a message that fills the window exactly", "a\nb\nc\n" + wide, {"a\nb\nc\n", wide}},
  };
  // The window here is 10 columns by 4 rows, and rows are counted after wrapping. 35 x's take 10 +
  // 10 + 10 + 5, so they fill all four rows and "end" starts a new piece. After a, b and c one row
  // is left; a line of 10 or more characters there goes whole into the next piece, even when it is
  // exactly 10 wide.
  for (const cut_case& c : cases) {
    std::vector<std::string> pieces;
    // The pieces come as string views and are copied into strings to compare them with the
    // expected ones.
    for (std::string_view piece : textui::windowfuls(c.message, 10, 4)) pieces.emplace_back(piece);
    EXPECT_EQ(pieces, c.pieces) << c.what;
  }
}

TEST_F(error_window_test, a_message_taller_than_the_window_is_shown_a_windowful_at_a_time) {
  std::string message = "\nBad switch: /Q\n";
  for (int k = 1; k <= 17; ++k) message += "help line " + std::to_string(k) + "\n";
  errors.set_handler(textui::text_mode_error_handler(error_window));
  std::vector<std::string> seen;
  platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
      textui_test::keys("Space Space"), [&] { seen.push_back(rows(6, 24)); }));
  errors.report(2, "%s", message.c_str());
  // One wait for each windowful, so the two Spaces of the script are used up.
  ASSERT_EQ(seen.size(), 2u);
  std::string blank = "  ║                                                                          ║\n";
  // Pads to the 74 inner columns. size() counts bytes, so the text has to be plain ASCII for the
  // frame to line up.
  auto line = [](const std::string& text) { return "  ║" + text + std::string(74 - text.size(), ' ') + "║\n"; };
  const std::string top = "  ╔══════════════════════════════════════════════════════════════════════════╗\n";
  const std::string bottom = "  ╚══════════════════════════════════════════════════════════════════════════╝\n";
  std::string first = top + blank + line("Bad switch: /Q");
  // The empty line and the switch line use two of the 17 rows, which leaves 15.
  for (int k = 1; k <= 15; ++k) first += line("help line " + std::to_string(k));
  EXPECT_EQ(seen[0], first + bottom);
  std::string second = top + line("help line 16") + line("help line 17");
  // 2 + 15 rows: nothing of the first windowful may remain under the second.
  for (int k = 0; k < 15; ++k) second += blank;
  EXPECT_EQ(seen[1], second + bottom);
  EXPECT_EQ(error_window.state(), textui::window_state::hidden);
}

TEST_F(error_window_test, without_a_keyboard_a_tall_message_goes_to_standard_error_once_and_whole) {
  std::string message;
  // 40 lines are more than two windowfuls, but the cutting is for the window only; standard error
  // gets the text in one piece.
  for (int k = 1; k <= 40; ++k) message += "line " + std::to_string(k) + "\n";
  errors.set_handler(textui::text_mode_error_handler(error_window));
  testing::internal::CaptureStderr();
  errors.report(2, "%s", message.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
}

}  // namespace
