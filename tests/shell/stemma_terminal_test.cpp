// stemma itself in a real terminal (tmux), used as a user uses it: the keys
// typed there, the screen read back, the files it leaves and the terminal's
// mode after it.
#include <gtest/gtest.h>

#include <string>

#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"
#include "tmux_session.h"

namespace {

using test_support::normal_mode;
using test_support::shell_quoted;
using test_support::tmux_session;

// stemma in the folder, at the terminal, with its arguments.
std::string stemma_in(const test_support::scratch_folder& folder, const std::string& arguments) {
  return "cd " + shell_quoted(folder.path()) +
         " && env -u STEMMA_KEYS -u STEMMA_SNAPSHOT -u DISPLAY -u WAYLAND_DISPLAY STEMMA_SCREEN=terminal "
         "STEMMA_DISPLAY=terminal " +
         shell_quoted(test_support::program_path("stemma")) + " " + arguments;
}

TEST(stemma_terminal, a_message_taller_than_the_error_window_is_shown_a_windowful_at_a_time) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  tmux_session session(stemma_in(folder, "FAMILY.DAT /q"));
  // "Bad switch: /Q" and the help text: 19 lines in a window of 17.
  std::string shown = session.screen_with("Bad switch: /Q");
  EXPECT_NE(shown.find("  ║                                                                          ║\n"
                       "  ║Bad switch: /Q                                                            ║\n"
                       "  ║/p or /p1       Pictures - change to graphics mode                        ║\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("  ║/c#   /r#       maximum number of Columns and Rows in table               ║\n"
                       "  ╚══"),
            std::string::npos)
      << "the first windowful: a blank line, the bad switch and 15 lines of the help\n"
      << shown;
  session.keys("Enter");
  shown = session.screen_with("Gap Height, Gap Width");
  EXPECT_NE(shown.find("  ╔══════════════════════════════════════════════════════════════════════════╗\n"
                       "  ║/sh#  /sw#      Symbol Height and Symbol Width                            ║\n"
                       "  ║/gh#  /gw# /h#  Gap Height, Gap Width, extra line Height                  ║\n"
                       "  ║                                                                          ║\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Bad switch"), std::string::npos) << shown;
  session.keys("Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=1"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
}

}  // namespace
