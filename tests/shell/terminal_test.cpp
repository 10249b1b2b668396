// The windows in a real terminal: a tmux session of the test's own runs the
// demo program, and the test reads what the terminal shows and in which mode
// the terminal is left after the program, however it ended.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using test_support::output_of;

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A detached tmux session of 80 x 25 cells with no status line, running one
// command under sh; after the command the shell records its exit status and
// the terminal's mode in a file.
class tmux_session {
 public:
  explicit tmux_session(const std::string& program_command) {
    test_support::write_file(folder_ / "tmux.conf", "set -g status off\nset -g default-terminal screen\n");
    socket_ = "stemma-textui-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions_);
    // The shell outlives a Ctrl-C that ends the program (the program still gets the default).
    std::string script = "trap true INT; " + program_command + "; echo status=$? > " + after_file() +
                         ".part; stty -a >> " + after_file() + ".part; mv " + after_file() + ".part " + after_file() +
                         "; sleep 60";
    tmux("-f " + folder_ / "tmux.conf" + " new-session -d -x 80 -y 25 " +
         shell_quoted("sh -c " + shell_quoted(script)));
  }
  ~tmux_session() { tmux("kill-server"); }

  std::string tmux(const std::string& arguments) const {
    return output_of("env -u TMUX tmux -u -L " + socket_ + " " + arguments + " 2>&1");
  }
  std::string screen() const { return tmux("capture-pane -p"); }
  // What the terminal shows once it holds the text (or after ten seconds).
  std::string screen_with(const std::string& text) const {
    std::string shown;
    for (int tries = 0; tries < 200; ++tries) {
      shown = screen();
      if (shown.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return shown;
  }
  void keys(const std::string& names) const { tmux("send-keys " + names); }
  // The exit status line and the terminal's mode after the program ended.
  std::string after() const {
    for (int tries = 0; tries < 200 && !test_support::file_exists(after_file()); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return test_support::file_exists(after_file()) ? test_support::read_file(after_file()) : "";
  }
  bool alternate_screen_on() const {
    return tmux("display-message -p '#{alternate_on}'").find('1') != std::string::npos;
  }
  std::string file(const std::string& name) const { return folder_ / name; }

 private:
  std::string after_file() const { return folder_ / "after.txt"; }

  test_support::scratch_folder folder_;
  std::string socket_;
  static inline int sessions_ = 0;
};

std::string demo(const std::string& arguments) {
  return "env -u STEMMA_KEYS -u STEMMA_SNAPSHOT STEMMA_SCREEN=terminal " + std::string(TEXTUI_DEMO) + " " + arguments;
}

// The flags of `stty -a`: the terminal's normal mode has canonical input with echo.
bool normal_mode(const std::string& stty) {
  std::set<std::string> flags;
  std::istringstream words(stty);
  for (std::string word; words >> word;) flags.insert(word);
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr"}) {
    if (!flags.count(flag)) return false;
  }
  return true;
}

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
  session.keys("Down Down Enter");
  shown = session.screen_with("You chose 3");
  EXPECT_NE(shown.find("     ║║You chose 3"), std::string::npos) << "the input window covers the menu\n" << shown;
  EXPECT_EQ(shown.find("Red"), std::string::npos) << shown;
  session.keys("x");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  EXPECT_FALSE(session.alternate_screen_on());
}

TEST(terminal, is_given_back_in_its_normal_mode_however_the_program_is_ended) {
  struct ending {
    const char* how;
    const char* mode;
    const char* status;
  };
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
      session.keys("C-c");
    } else {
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
  session.tmux("resize-window -x 60 -y 25");
  std::string shown = session.screen_with("Please make it larger");
  EXPECT_NE(shown.find("This terminal has 60 columns and 25 rows; textui_demo needs"), std::string::npos) << shown;
  EXPECT_NE(shown.find("at least 80 columns and 25 rows."), std::string::npos) << shown;
  session.tmux("resize-window -x 90 -y 30");
  shown = session.screen_with("Blue");
  EXPECT_NE(shown.find("     ║Red                          ║"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("larger"), std::string::npos) << shown;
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
  session.keys("BSpace 3 Enter");
  shown = session.screen_with("got A13");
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
  EXPECT_NE(shown.find("╚══════════════════════════════════════════════════════════════════════════════╝"),
            std::string::npos)
      << shown;
  session.keys("Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
}

TEST(terminal, with_standard_output_redirected_the_screen_is_not_drawn_by_default) {
  test_support::scratch_folder place;
  tmux_session session("env -u STEMMA_KEYS -u STEMMA_SCREEN " + std::string(TEXTUI_DEMO) + " menu " + place / "pid" +
                       " > " + place / "out.txt");
  pid_in(place / "pid");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(session.screen().find("Blue"), std::string::npos) << session.screen();
  EXPECT_FALSE(session.alternate_screen_on());
  session.keys("Enter");  // the menu's choice
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.keys("Enter");  // any key to end
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << "the keys still come from the terminal\n" << after;
  EXPECT_EQ(test_support::read_file(place / "out.txt"), "");
}

TEST(terminal, without_a_terminal_lines_come_from_standard_input_and_console_output_goes_to_standard_output) {
  test_support::run_options options;
  options.input = "A12\r\nB7\nX\nnot read\n";
  auto result = test_support::run(TEXTUI_DEMO, {"prompt"}, options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, std::string(72, ' ') + "got A12\n" + std::string(73, ' ') + "got B7\n");
}

}  // namespace
