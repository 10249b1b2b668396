// A program over the windows run as automation runs it: keys from a script
// (STEMMA_KEYS), the screen seen through snapshots (STEMMA_SNAPSHOT).
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Four keys give four snapshots, each taken before its key is used. 0001 therefore shows the
// untouched menu; two Downs and Enter choose the third entry, and 0004 shows the input window
// while the program waits for Space. The double blank in the script must not count as a key.
TEST(scripted_run, snapshots_show_the_screen_at_each_wait_for_a_key) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "keys.txt", "Down Down Enter  Space");
  test_support::run_options options;
  options.environment["STEMMA_KEYS"] = folder / "keys.txt";
  options.environment["STEMMA_SNAPSHOT"] = folder.path();
  options.folder = folder.path();
  auto result = test_support::run(TEXTUI_DEMO, {"menu", folder / "pid"}, options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  std::vector<std::string> names = test_support::folder_names(folder.path());
  // The exact list also rules out a fifth snapshot, which a further wait for a key would have
  // left.
  EXPECT_EQ(names, (std::vector<std::string>{"0001.txt", "0002.txt", "0003.txt", "0004.txt", "keys.txt", "pid"}));
  std::string first = test_support::read_file(folder / "0001.txt");
  // The first blank line ends the part compared exactly; the menu below it is searched for
  // separately.
  EXPECT_EQ(first.substr(0, first.find("\n\n")),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Choose a colour                                                               ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝");
  EXPECT_NE(first.find("\n     ║Red                          ║\n     ║Green"), std::string::npos) << first;
  std::string last = test_support::read_file(folder / "0004.txt");
  EXPECT_NE(last.find("\n     ║║You chose 3"), std::string::npos) << "the input window covers the menu\n" << last;
  EXPECT_EQ(last.find("Red"), std::string::npos) << last;
}

// After Down the menu still waits for a choice and the script has nothing left. The program must
// end with an error at that point, since a scripted run has nobody at the keyboard to go on.
TEST(scripted_run, a_script_that_runs_out_at_a_menu_ends_the_program_with_status_2) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "keys.txt", "Down");
  test_support::run_options options;
  options.environment["STEMMA_KEYS"] = folder / "keys.txt";
  auto result = test_support::run(TEXTUI_DEMO, {"menu", folder / "pid"}, options);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("a key is needed"), std::string::npos) << result.err;
}

}  // namespace
