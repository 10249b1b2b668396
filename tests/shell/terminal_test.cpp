// The windows in a real terminal: a tmux session of the test's own runs the
// demo program, and the test reads what the terminal shows and in which mode
// the terminal is left after the program, however it ended.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"
#include "tmux_session.h"

namespace {

using test_support::normal_mode;
using test_support::tmux_session;

// Starts textui_demo in a tmux session, sends it keys, and reads back the screen and the state of
// the terminal once the program has ended. The program draws in its own time, so a test asks for a
// screen holding a known phrase before it sends the next key or checks anything. The text from
// after() carries the exit status and the terminal mode that normal_mode judges. The last test
// uses no terminal and feeds the program through standard input instead.
std::string demo(const std::string& arguments) {
  // The two variables are removed so that values set in the tester's own environment do not reach
  // the program. The arguments are pasted in as text, which is how one string can carry both a
  // mode and a file.
  return "env -u STEMMA_KEYS -u STEMMA_SNAPSHOT STEMMA_SCREEN=terminal " + std::string(TEXTUI_DEMO) + " " + arguments;
}

// Waits up to 200 times 50 ms, about 10 seconds, for the file to appear. The demo writes it before
// it draws the menu, so it is normally there once "Blue" has been seen.
int pid_in(const std::string& file) {
  for (int tries = 0; tries < 200 && !test_support::file_exists(file); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::atoi(test_support::read_file(file).c_str());
}

TEST(terminal, shows_the_windows_box_characters_and_text_and_gives_the_terminal_back) {
  tmux_session session(demo("menu"));
  std::string shown = session.screen_with("Blue");
  EXPECT_NE(shown.find("╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("║Choose a colour"), std::string::npos) << shown;
  EXPECT_NE(shown.find("     ║Red                          ║"), std::string::npos) << shown;
  EXPECT_NE(shown.find("     ╚═════════════════════════════╝"), std::string::npos) << shown;
  EXPECT_TRUE(session.alternate_screen_on());
  // The menu opens on its first item, so two steps down reach the third, and the demo prints the
  // number of the choice, not its name.
  session.keys("Down Down Enter");
  shown = session.screen_with("You chose 3");
  EXPECT_NE(shown.find("     ║║You chose 3"), std::string::npos) << "the input window covers the menu\n" << shown;
  EXPECT_EQ(shown.find("Red"), std::string::npos) << shown;
  session.keys("x");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  // Leaving the alternate screen brings back what the terminal showed before the program started.
  EXPECT_FALSE(session.alternate_screen_on());
}

TEST(terminal, is_given_back_in_its_normal_mode_however_the_program_is_ended) {
  struct ending {
    const char* how;
    const char* mode;
    const char* status;
  };
  // A shell reports death by a signal as 128 plus its number: 15 for SIGTERM gives 143, 2 for
  // Ctrl-C gives 130, and 11 for the segmentation fault gives 139.
  for (ending e : {ending{"SIGTERM", "menu", "status=143"}, ending{"Ctrl-C", "menu", "status=130"},
                   ending{"a crash", "crash", "status=139"}}) {
    SCOPED_TRACE(e.how);
    test_support::scratch_folder place;
    tmux_session session(demo(std::string(e.mode) + " " + place / "pid"));
    std::string shown = session.screen_with("Blue");
    ASSERT_NE(shown.find("Blue"), std::string::npos) << shown;
    if (std::string(e.how) == "SIGTERM") {
      ::kill(pid_in(place / "pid"), SIGTERM);
    } else if (std::string(e.how) == "Ctrl-C") {
      // Typed as a key, so the interrupt comes by way of the terminal and not from kill.
      session.keys("C-c");
    } else {
      // Choosing an item is what makes the demo's crash mode raise SIGSEGV.
      session.keys("Enter");
    }
    std::string after = session.after();
    EXPECT_NE(after.find(e.status), std::string::npos) << after;
    EXPECT_TRUE(normal_mode(after)) << after;
    EXPECT_FALSE(session.alternate_screen_on());
  }
}

TEST(terminal, a_terminal_too_small_is_told_so_and_the_screen_comes_back_when_it_grows) {
  tmux_session session(demo("menu"));
  session.screen_with("Blue");
  // Only the width falls short, 60 columns of the 80 needed; 25 rows are enough.
  session.tmux("resize-window -x 60 -y 25");
  std::string shown = session.screen_with("Please make it larger");
  EXPECT_NE(shown.find("This terminal has 60 columns and 25 rows; textui_demo needs"), std::string::npos) << shown;
  EXPECT_NE(shown.find("at least 80 columns and 25 rows."), std::string::npos) << shown;
  session.tmux("resize-window -x 90 -y 30");
  shown = session.screen_with("Blue");
  EXPECT_NE(shown.find("     ║Red                          ║"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("larger"), std::string::npos) << shown;
  // Shows that the same menu is still waiting after both resizes, with its first item still
  // selected.
  session.keys("Enter");
  shown = session.screen_with("You chose 1");
  EXPECT_NE(shown.find("You chose 1"), std::string::npos) << shown;
}

TEST(terminal, a_line_typed_at_the_prompt_is_echoed_in_the_window_and_console_output_goes_on_the_screen) {
  tmux_session session(demo("prompt"));
  session.screen_with("X to exit");
  session.keys("A12");
  std::string shown = session.screen_with("A12");
  EXPECT_NE(shown.find("      ║Enter ID or flags, /M for menus, X to exit"), std::string::npos) << shown;
  EXPECT_NE(shown.find("      ║A12 "), std::string::npos) << "typed at the window's cursor\n" << shown;
  // The backspace removes the 2, so the line read is A13.
  session.keys("BSpace 3 Enter");
  shown = session.screen_with("got A13");
  // The demo pads its echo to 79 characters: "got A13" has 7, which leaves 72 blanks in front. The
  // empty row below it is the proof of the scroll.
  EXPECT_NE(shown.find(std::string(72, ' ') + "got A13\n\n"), std::string::npos)
      << "on the bottom line, then scrolled up by its line feed\n"
      << shown;
  session.keys("C-d");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << "Ctrl-D on an empty line ends the input\n" << after;
}

TEST(terminal, a_command_gets_the_terminal_in_its_normal_mode_and_the_screen_comes_back_after_it) {
  test_support::scratch_folder place;
  tmux_session session(demo("suspend " + place / "stty.txt"));
  std::string shown = session.screen_with("Press any key to return");
  EXPECT_EQ(shown.find("Before the command"), std::string::npos) << "the terminal's own screen\n" << shown;
  EXPECT_FALSE(session.alternate_screen_on());
  // The file is complete by now, because the demo waits for stty to finish before it prints the
  // prompt seen above.
  EXPECT_TRUE(normal_mode(test_support::read_file(place / "stty.txt")));
  session.keys("Enter");
  shown = session.screen_with("After the command");
  EXPECT_NE(shown.find("[ STEMMA  v1.3 ]"), std::string::npos) << shown;
  EXPECT_TRUE(session.alternate_screen_on());
  session.keys("Enter");
  EXPECT_NE(session.after().find("status=0"), std::string::npos);
}

TEST(terminal, the_screen_steps_aside_for_another_display_and_is_drawn_whole_when_it_comes_back) {
  tmux_session session(demo("aside"));
  session.screen_with("Text screen");
  session.keys("Enter");
  std::string shown = session.screen_with("ANOTHER DISPLAY");
  EXPECT_EQ(shown.find("Text screen"), std::string::npos) << shown;
  session.keys("Enter");
  shown = session.screen_with("Text screen");
  EXPECT_EQ(shown.find("ANOTHER DISPLAY"), std::string::npos) << shown;
  // The demo prints nothing itself after the other display is gone, so an intact bottom border
  // shows that the screen was redrawn from what it remembered.
  EXPECT_NE(shown.find("╚══════════════════════════════════════════════════════════════════════════════╝"),
            std::string::npos)
      << shown;
  session.keys("Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
}

// Nothing is shown in the terminal, so nothing there may wait for a key: the
// menu's question ends the program as with no keyboard, saying why on
// standard error, which the terminal shows.
TEST(terminal, with_standard_output_redirected_nothing_is_drawn_and_no_key_is_read_from_the_terminal) {
  test_support::scratch_folder place;
  // STEMMA_SCREEN is removed here, not set to terminal, so the program has to find out by itself
  // that its output is redirected.
  tmux_session session("env -u STEMMA_KEYS -u STEMMA_SCREEN " + std::string(TEXTUI_DEMO) + " menu " + place / "pid" +
                       " > " + place / "out.txt");
  // No key is sent before this: the program must end on its own, with status 2.
  std::string after = session.after();
  EXPECT_NE(after.find("status=2"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  std::string shown = session.screen_with("a key is needed");
  EXPECT_NE(shown.find("textui_demo: a key is needed, but no keyboard can give one (no terminal,"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Blue"), std::string::npos) << shown;
  EXPECT_FALSE(session.alternate_screen_on());
  EXPECT_EQ(test_support::read_file(place / "out.txt"), "");
}

TEST(terminal, without_a_terminal_lines_come_from_standard_input_and_console_output_goes_to_standard_output) {
  test_support::run_options options;
  // Lines may end in CR LF or in LF alone, and the CR is not part of the line. X ends the loop, so
  // the line after it must not be echoed.
  options.input = "A12\r\nB7\nX\nnot read\n";
  auto result = test_support::run(TEXTUI_DEMO, {"prompt"}, options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Padded to 79 characters again: 72 blanks before the 7 of "got A12", 73 before the 6 of "got
  // B7". The prompts of the input window do not appear in the output.
  EXPECT_EQ(result.out, std::string(72, ' ') + "got A12\n" + std::string(73, ' ') + "got B7\n");
}

}  // namespace
