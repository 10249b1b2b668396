// Make key from stemma's main menu, run in the test's own process with
// stemma's windows: keys from a script, the screens compared as a whole at
// the waits that matter, the key shown on the graphics screen and the files
// written (or not).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphics_mode.h"
#include "session_fixture.h"
#include "shell/commands/commands.h"
#include "shell/main_menu.h"
#include "shell/pedparms.h"
#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using test_support::file_exists;
using test_support::folder_names;
using test_support::read_file;
using test_support::write_file;

const std::string spec_example = "Key to symbols\n0 Unaffected\n1 Affected\n101 Affected, deceased\n";

// An empty pedigree, stemma's windows and settings as at the start of the menus, in a folder of its own.
class make_key_test : public shell_test::session_test {
 protected:
  make_key_test() {
    parms = pedparms();
    parms.run_mode = 0;
  }
  ~make_key_test() override { parms = saved; }

  // Runs the menu with the keys of the script (which must end by quitting);
  // the screen at each wait is kept in seen, and in shown what the graphics
  // screen showed at the waits while it was on.
  int run(const std::string& script) {
    seen.clear();
    shown.clear();
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script),
        [this] {
          seen.push_back(whole_screen());
          if (platform::graphics::graphics_on()) shown.push_back(graphics_screen());
        },
        true));
    return run_main_menu(session);
  }
  static test_support::pixels graphics_screen() {
    const platform::graphics::framebuffer& display = platform::graphics::screen();
    test_support::pixels p = test_support::blank_pixels(display.width(), display.height());
    for (int r = 0; r < display.height(); ++r)
      for (int x = 0; x < display.width(); ++x)
        p.rows[std::size_t(r)][std::size_t(x)] = display.read_pixel({x, display.height() - 1 - r}) != 0;
    return p;
  }
  std::string seen_with(const std::string& text) const { return shell_test::first_screen_with(seen, text); }
  int screens_with(const std::string& text) const { return shell_test::screens_holding(seen, text); }
  std::vector<std::string> files() const { return folder_names(folder.path()); }

  const pedparms saved = parms;
  std::vector<std::string> seen;
  std::vector<test_support::pixels> shown;
};

// The row of the input window that shows the answer being typed, with the main menu's border at its left.
std::string answer_row(const std::string& answer) {
  return "     ║║" + answer + std::string(66 - answer.size(), ' ') + "║\n";
}

// The rows of a picture from top on, of the picture's width.
test_support::pixels rows_of(const test_support::pixels& p, int top, int width, int height) {
  test_support::pixels part = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) part.rows[std::size_t(r)][std::size_t(x)] = p.at(x, top + r);
  return part;
}

TEST_F(make_key_test, the_key_file_chosen_from_the_list_is_shown_for_output_0_then_saved_under_the_name_given) {
  write_file(folder / "KEY.TXT", spec_example);
  write_file(folder / "NOTES.TXT", "not a key\n");
  // The key file from the list of *.TXT; output 0, the picture until Esc.
  // Then again: the key file offered is KEY.TXT, the output offered 0.
  EXPECT_EQ(run("m Enter Enter Ctrl-Home \"*.TXT\" Enter Enter \"0\" Enter Esc "
                "m Enter Enter Ctrl-Home \"KEY1\" Enter Esc q Enter"),
            0);
  EXPECT_EQ(seen_with("║║KEY.TXT "),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Select the file to read the key data from                                     ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "     ╔═════════════════════════════╗\n"
            "     ║╔══════════════════════════════════════════════════════════════════╗\n"
            "     ║║╔═════════════════╗list to choose from:                           ║\n"
            "     ║║║KEY.TXT          ║ all files in subdirectory)                    ║\n"
            "     ║║║NOTES.TXT        ║                                               ║\n"
            "     ║║║                 ║                                               ║\n"
            "     ║║║                 ║                                               ║\n"
            "     ║╚║                 ║═══════════════════════════════════════════════╝\n"
            "     ║U║                 ║         ║\n"
            "     ║Q║                 ║         ║\n"
            "     ╚═║                 ║═════════╝\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ╚═════════════════╝\n");
  const std::string output_question =
      "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
      "║Will read data from KEY.TXT                                                   ║\n"
      "║Select the file to write the key to                                           ║\n"
      "║                                                                              ║\n"
      "╚══════════════════════════════════════════════════════════════════════════════╝\n"
      "\n"
      "     ╔═════════════════════════════╗\n"
      "     ║╔══════════════════════════════════════════════════════════════════╗\n"
      "     ║║Enter filename or leave blank to choose from list:                ║\n"
      "     ║║                                                                  ║\n"
      "     ║║                                                                  ║\n"
      "     ║║                                                                  ║\n"
      "     ║║                                                                  ║\n"
      "     ║╚══════════════════════════════════════════════════════════════════╝\n"
      "     ║Use DOS                      ║\n"
      "     ║Quit program                 ║\n"
      "     ╚═════════════════════════════╝\n"
      "\n\n\n\n\n\n\n\n";
  EXPECT_EQ(seen_with("║Will read data from KEY.TXT"), output_question);
  EXPECT_EQ(screens_with(answer_row("KEY.TXT")), 1)
      << "the second time the key file question offers the name it was left with";
  std::string offered_0 = output_question;
  offered_0.replace(offered_0.find(answer_row("")), answer_row("").size(), answer_row("0"));
  EXPECT_EQ(screens_with(offered_0), 2) << "0 as typed the first time; the second time the output question offers it";

  ASSERT_EQ(shown.size(), 2u) << "the key was shown twice";
  EXPECT_EQ(files(), (std::vector<std::string>{"KEY.TXT", "KEY1", "NOTES.TXT"}))
      << "nothing written for the output 0; KEY1 as typed, no extension added";
  const test_support::pixels saved_key = test_support::pixels_from_msp(read_file("KEY1"));
  ASSERT_EQ(saved_key.width, 640);
  ASSERT_EQ(saved_key.height, 160);
  // A picture lower than the view area (the screen above its two bottom text
  // lines) stands at the view area's lower left.
  EXPECT_EQ(test_support::difference(saved_key, rows_of(shown[0], 480 - 32 - 160, 640, 160)), "")
      << "the key shown for the output 0 is the key saved the second time";
  EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(make_key_test, a_text_key_is_written_with_the_generations_setting_and_the_epson_codes_as_set) {
  write_file(folder / "KEY.TXT", spec_example);
  write_file(folder / "MILD.TXT", "2 Mild\n3 Grid pattern, a text longer than twenty\n105 Dead, class 5\n9 Checks\n");
  parse_switches("/p0");
  testing::internal::CaptureStdout();
  // With the settings' Epson codes and 6 generations; then, changed from
  // the menu, with neither Epson codes nor more than 2 generations.
  EXPECT_EQ(run("m Enter \"KEY.TXT\" Enter \"KEY.TRE\" Enter c Enter Enter \"/e0 /g2\" Enter "
                "m Enter Ctrl-Home \"MILD.TXT\" Enter Ctrl-Home \"MILD.TRE\" Enter q Enter"),
            0);
  const std::string echo = testing::internal::GetCapturedStdout();
  stemma_runs::expect_file(folder, "KEY.TRE", "key_titled.tre");
  stemma_runs::expect_file(folder, "MILD.TRE", "key_two_generations.tre");
  EXPECT_NE(echo.find("Key to symbols         Unaffected             Affected               Affected, "),
            std::string::npos)
      << echo;
  EXPECT_TRUE(shown.empty()) << "no graphics screen in text mode";
}

TEST_F(make_key_test, key_files_that_cannot_be_read_are_reported_and_nothing_is_asked_or_drawn_after_them) {
  std::filesystem::create_directory(folder / "FOLDER.TXT");
  write_file(folder / "EMPTY.TXT", "");
  write_file(folder / "BAD.TXT", "Key to symbols\n1 Affected\n3\n");
  EXPECT_EQ(run("m Enter \"NONE.TXT\" Enter Space m Enter Ctrl-Home \"FOLDER.TXT\" Enter Space "
                "m Enter Ctrl-Home \"EMPTY.TXT\" Enter Space m Enter Ctrl-Home \"BAD.TXT\" Enter Space q Enter"),
            0);
  EXPECT_EQ(screens_with("║Could not open file NONE.TXT"), 1);
  EXPECT_EQ(screens_with("║Could not open file FOLDER.TXT"), 1);
  EXPECT_EQ(screens_with("║Could not read first line of key file"), 1);
  EXPECT_EQ(screens_with("║Bad key line format: 3 "), 1);
  EXPECT_EQ(screens_with("Select the file to write the key to"), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(files(), (std::vector<std::string>{"BAD.TXT", "EMPTY.TXT", "FOLDER.TXT"}));
}

TEST_F(make_key_test, gives_the_result_of_drawing_or_0_when_it_stops_before_drawing) {
  write_file(folder / "KEY.TXT", spec_example);
  write_file(folder / "BAD.TXT", "Key\n\n");
  auto make_key_with = [this](const std::string& script) {
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script), [] {}, true));
    return make_key(session);
  };
  EXPECT_EQ(make_key_with("\"KEY.TXT\" Enter \"0\" Enter Esc"), 1);
  EXPECT_EQ(make_key_with("Ctrl-Home \"BAD.TXT\" Enter Space"), 0);
  EXPECT_EQ(make_key_with("Ctrl-Home \"KEY.TXT\" Enter Esc"), 0);
  EXPECT_EQ(make_key_with("Esc"), 0);
}

TEST_F(make_key_test, escape_at_either_question_goes_back_to_the_menu_with_nothing_drawn) {
  write_file(folder / "KEY.TXT", spec_example);
  EXPECT_EQ(run("m Enter Esc m Enter \"KEY.TXT\" Enter Esc q Enter"), 0);
  // The waits: m, Enter, Esc at the key file; m, Enter, the name typed, Enter, Esc at the output; q, Enter.
  ASSERT_EQ(seen.size(), 16u);
  EXPECT_NE(seen[2].find("║Select the file to read the key data from"), std::string::npos) << seen[2];
  EXPECT_NE(seen[3].find("║Use cursor keys and ENTER to select"), std::string::npos) << seen[3];
  EXPECT_NE(seen[13].find("║Select the file to write the key to"), std::string::npos) << seen[13];
  EXPECT_NE(seen[14].find("║Use cursor keys and ENTER to select"), std::string::npos) << seen[14];
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(files(), std::vector<std::string>{"KEY.TXT"});
}

TEST_F(make_key_test, texts_longer_than_80_characters_are_cut_with_one_note_and_the_key_is_drawn) {
  write_file(folder / "LONG.TXT",
             std::string(90, 'T') + "\n1 " + std::string(85, 'a') + "\n2 " + std::string(100, 'b') + "\n");
  EXPECT_EQ(run("m Enter \"LONG.TXT\" Enter Space \"LONG.MSP\" Enter Esc q Enter"), 0);
  EXPECT_EQ(screens_with("║Key texts (and the title) longer than 80 characters are cut to 80"), 1);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(file_exists("LONG.MSP"));
}

}  // namespace
