// stemma's main menu and its commands, run in the test's own process with
// stemma's windows: keys from a script, the screen compared as a whole at the
// waits that matter, and the files the commands read and write.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "pedigree/pedigree.h"
#include "session_fixture.h"
#include "settings_testing.h"
#include "shell/pedparms.h"
#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;

// The sample family in the current folder, stemma's windows and settings as at the start of the menus.
class main_menu_test : public shell_test::session_test {
 protected:
  // The body runs after the member saved has taken its copy of the settings, so resetting parms
  // here does not lose what the destructor puts back. With run_mode at 0 a test begins from the
  // default settings otherwise, and expectations on parms are built the same way: a fresh pedparms
  // with run_mode set to 0.
  main_menu_test() {
    parms = pedparms();
    parms.run_mode = 0;
    stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  }
  // Puts back the settings copied at construction and clears relink_needed, which the constructor
  // leaves alone. Without this, switches taken by one test and a mark left by its load would carry
  // over into the next.
  ~main_menu_test() override {
    parms = saved;
    relink_needed = 0;
  }

  // Runs the menu with the keys of the script (which must end by quitting);
  // the screen at each wait is kept in seen.
  int run(const std::string& script) {
    // Both lists start empty so that a second run in the same test counts its waits from 1 again;
    // on_wait gets its number from the size of seen.
    seen.clear();
    highlighted.clear();
    // The watcher is called before the key of that wait is handed over, so entry 0 shows the
    // screen before the first key and entry n the effect of the first n keys. A quoted name in a
    // script gives one key, and so one wait, per character.
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script),
        [this] {
          // The screen is stored before on_wait is called, so a hook can look at seen.back() for
          // the current screen, and the number it receives is one more than that screen's index.
          seen.push_back(whole_screen());
          highlighted.push_back(highlighted_item());
          // Overwritten at each wait, so after the run it holds the members as they stood just
          // before the final Enter on Quit.
          members_seen = ids();
          if (on_wait) on_wait(int(seen.size()));
        },
        true));
    return run_main_menu(session);
  }
  // The item of the main menu in reverse video; 0 when none is, or the error window is shown.
  int highlighted_item() const {
    // The error window is tested first because the menu's cells are not a reliable sign while it
    // is up: whatever lies at those positions then may belong to the error window.
    if (windows.error_window.state() == textui::window_state::visible) return 0;
    // Rows and columns count from 0: the menu's top border is on row 6 and its left border in
    // column 5, so item 1 is read at row 7, column 6, and item 9 at row 15. An input window covers
    // rows 7 to 13 from column 6 on, which hides items 1 to 7 but leaves 8 and 9 readable.
    for (int item = 1; item <= 9; ++item)
      if (screen.cell(6 + item, 6).attribute == 0x70) return item;
    return 0;
  }
  // The first screen seen that holds the text.
  std::string seen_with(const std::string& text) const {
    for (const std::string& shown : seen)
      if (shown.find(text) != std::string::npos) return shown;
    // A sentence instead of an empty string makes a failed comparison say what was looked for. It
    // quotes the text, so a caller that searches the result must search for something other than
    // the text it passed in.
    return "(no screen held \"" + text + "\")";
  }
  // Counts waits, not appearances: a message that stays up over two keys counts as 2. Tests use
  // this to check how many keys a window took as well as that it was shown.
  int screens_with(const std::string& text) const {
    int count = 0;
    for (const std::string& shown : seen) count += shown.find(text) != std::string::npos;
    return count;
  }
  // Positions in members run from 1 to count(), both included. The result is a copy of the
  // identifiers, so it stays usable after Quit has deleted the members.
  std::vector<std::string> ids() const {
    std::vector<std::string> all;
    for (int position = 1; position <= members.count(); ++position)
      all.push_back(text_or_empty(members.member(position)->id));
    return all;
  }
  // Loads FAMILY.DAT through the name typed.
  static std::string load_family() { return "Enter \"FAMILY.DAT\" Enter "; }

  // Initialised before the constructor's body runs, which is why it holds the settings from before
  // the reset. Moving this copy into the body after the reset would make the destructor restore
  // the wrong values.
  const pedparms saved = parms;
  // Runs parallel to highlighted: the same index in both belongs to the same wait.
  std::vector<std::string> seen;
  std::vector<int> highlighted;
  // The members at the last wait (before Quit deletes them).
  std::vector<std::string> members_seen;
  // Called at each wait with its number, from 1.
  std::function<void(int)> on_wait;
};

// All 25 rows of the screen, each closed by a newline and without trailing blanks: 17 rows down to
// the menu's lower border, then 8 empty ones. The text carries no attributes, so the highlight has
// to be checked through highlighted.
const std::string main_menu_screen =
    "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
    "║Use cursor keys and ENTER to select                                           ║\n"
    "║or ESC to abort                                                               ║\n"
    "║                                                                              ║\n"
    "╚══════════════════════════════════════════════════════════════════════════════╝\n"
    "\n"
    "     ╔═════════════════════════════╗\n"
    "     ║Load pedigree file           ║\n"
    "     ║Edit a file                  ║\n"
    "     ║Save pedigree file           ║\n"
    "     ║Adjust pedigree              ║\n"
    "     ║Configure settings           ║\n"
    "     ║Display pedigree             ║\n"
    "     ║Make key                     ║\n"
    "     ║Use DOS                      ║\n"
    "     ║Quit program                 ║\n"
    "     ╚═════════════════════════════╝\n"
    "\n\n\n\n\n\n\n\n";

// The family is loaded first so that the empty member list at the end shows the work of Quit;
// without the load it would be empty anyway. The key q moves the highlight to Quit program, and
// Enter then chooses it.
TEST_F(main_menu_test, shows_its_title_message_and_items_and_quit_ends_the_run_with_status_0) {
  EXPECT_EQ(main_menu_items(),
            "Load pedigree file^Edit a file^Save pedigree file^Adjust pedigree^Configure settings^Display pedigree^"
            "Make key^Use DOS^Quit program");
  EXPECT_EQ(run(load_family() + "q Enter"), 0);
  EXPECT_EQ(seen.front(), main_menu_screen);
  EXPECT_EQ(highlighted.front(), 1);
  EXPECT_EQ(members.count(), 0) << "Quit deletes the members";
  EXPECT_TRUE(session.ending());
}

TEST_F(main_menu_test, the_highlight_starts_at_the_item_chosen_last_and_at_the_first_after_esc) {
  // Make key, given up at its first question, then the menu again; Esc, and the menu again; Quit.
  EXPECT_EQ(run("Down Down Down Down Down Down Enter Esc Esc q Enter"), 0);
  ASSERT_EQ(highlighted.size(), 11u);
  // Eleven keys give eleven waits. The six Downs lead from 1 to 7, Enter opens the question (0),
  // the first Esc returns to the menu at 7, the second Esc restarts the menu at 1 without ending
  // the run, and q moves to 9.
  EXPECT_EQ(highlighted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 7, 1, 9})) << "0: the question covers the item";
}

TEST_F(main_menu_test, a_message_of_a_command_stays_until_a_key_and_the_menu_comes_back) {
  // Make key of a file that is not there: its message, a key, and the menu again.
  EXPECT_EQ(run("m Enter \"NONE.TXT\" Enter Space q Enter"), 0);
  EXPECT_EQ(screens_with("║Could not open file NONE.TXT"), 1);
  // The keys are m, Enter, eight characters of the name, Enter, Space, q and Enter: 14 in all.
  // Index 11 is therefore the wait for Space with the message up, and index 12 the wait for q
  // after it has gone. The size is asserted first because the lines below index into seen.
  ASSERT_EQ(seen.size(), 14u);
  EXPECT_NE(seen[11].find("║Could not open file NONE.TXT"), std::string::npos) << seen[11];
  EXPECT_EQ(seen[12], main_menu_screen) << "the menu is back, the error window gone";
  EXPECT_EQ(highlighted.back(), 9);
}

// The family must be loaded here, since Display on an empty pedigree reports that instead of
// asking. The question is counted once because Esc answers it at its first wait.
TEST_F(main_menu_test, each_command_starts_with_no_error_code_held) {
  // Display right after a command that reported an error still asks for a member.
  EXPECT_EQ(run(load_family() + "m Enter \"NONE.TXT\" Enter Space d Enter Esc q Enter"), 0);
  EXPECT_EQ(screens_with("Enter ID of member or leave blank to choose from list:"), 1);
}

TEST_F(main_menu_test, load_through_the_list_of_files_then_save_offers_the_name_loaded) {
  // The pattern *.DAT typed below matches FAMILY.DAT but not this file, so the Enter in the list
  // takes FAMILY.DAT.
  write_file(folder / "OTHER.PED", "");
  // Ctrl-Home discards the text a field already offers. Without it NEW.DAT would not replace the
  // offered FAMILY.DAT, and the save would not go to a file of its own.
  EXPECT_EQ(run("Enter Enter Ctrl-Home \"*.DAT\" Enter Enter s Enter Ctrl-Home \"NEW.DAT\" Enter q Enter"), 0);
  EXPECT_EQ(seen_with("Select the file to save"),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Select the file to save the pedigree to                                       ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "     ╔═════════════════════════════╗\n"
            "     ║╔══════════════════════════════════════════════════════════════════╗\n"
            "     ║║Enter filename or leave blank to choose from list:                ║\n"
            "     ║║FAMILY.DAT                                                        ║\n"
            "     ║║                                                                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║╚══════════════════════════════════════════════════════════════════╝\n"
            "     ║Use DOS                      ║\n"
            "     ║Quit program                 ║\n"
            "     ╚═════════════════════════════╝\n"
            "\n\n\n\n\n\n\n\n");
  // The same records, with the line ends of DOS.
  std::string expected;
  // Turns each newline into a carriage return and newline, so "A\nB\n" becomes "A\r\nB\r\n". This
  // relies on FAMILY.DAT having bare newlines: one already preceded by a carriage return would end
  // up with two.
  for (char c : read_file("FAMILY.DAT")) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(read_file("NEW.DAT"), expected);
}

TEST_F(main_menu_test, load_given_up_or_failing_leaves_the_menu_running) {
  // The first record is good and the second has a gender that is refused, so the load stops with
  // one member already taken in.
  write_file(folder / "BAD.DAT", stemma_runs::dat_record("A1", "M,0") + stemma_runs::dat_record("B1", "U,0"));
  // Esc at the name, a file that is not there, then a file that fails at its second record.
  EXPECT_EQ(run("Enter Esc Enter \"NONE.DAT\" Enter Space Enter \"BAD.DAT\" Enter Space q Enter"), 0);
  EXPECT_EQ(screens_with("║Could not open file NONE.DAT"), 1);
  EXPECT_EQ(screens_with("║Bad gender : U in B1"), 1);
  // Checked through members_seen because Quit has emptied members by the time run returns.
  EXPECT_EQ(members_seen, std::vector<std::string>{"A1"}) << "the members read before the error stay";
}

TEST_F(main_menu_test, a_file_removed_between_the_listing_and_the_load_is_reported) {
  write_file(folder / "GONE.DAT", stemma_runs::dat_record("A1", "M,0"));
  on_wait = [this](int) {
    // The hook runs before the key of the wait is delivered, so the file is gone before Enter
    // chooses its name from the list. The border in front of the name keeps the later error
    // message from matching, as there the name follows other words. The relative name works
    // because the test's folder is the current one.
    if (!seen.back().empty() && seen.back().find("║GONE.DAT") != std::string::npos) std::remove("GONE.DAT");
  };
  EXPECT_EQ(run("Enter Enter Ctrl-Home \"G*\" Enter Enter Space q Enter"), 0);
  EXPECT_EQ(screens_with("║Could not open file GONE.DAT"), 1);
}

TEST_F(main_menu_test, save_to_a_folder_that_is_not_there_is_reported_and_the_menu_goes_on) {
  // The error window's message, then the message window's, each until a key.
  EXPECT_EQ(run(load_family() + "s Enter Ctrl-Home \"nowhere/NEW.DAT\" Enter Space Space q Enter"), 0);
  EXPECT_EQ(screens_with("║Could not open file nowhere/NEW.DAT"), 2);
  // Tells the two windows apart. The search text spans the end of the title row and the start of
  // the next, so it matches just the message window at the top of the screen, while the count of 2
  // above takes in both.
  EXPECT_EQ(screens_with("[ STEMMA  v1.3 ]═══════════════════════════════╗\n║Could not open file nowhere/NEW.DAT"), 1);
  EXPECT_EQ(highlighted.back(), 9) << "the menu again";
}

TEST_F(main_menu_test, display_asks_for_a_member_typed_or_chosen_from_the_list) {
  // With /p0 the pedigree is written as text, giving SUSAN.TRE and an echo on standard output
  // instead of the graphics screen and SUSAN.MSP.
  parse_switches("/p0 /e0 /l-4/l-5");
  std::vector<int> list_highlights;
  on_wait = [&](int) {
    // While the list is closed the cells read below belong to other windows, so their attributes
    // say nothing about it.
    if (windows.list_menu.state() != textui::window_state::visible) return;
    for (int line = 1; line <= 15; ++line)
      if (screen.cell(8 + line, 8).attribute == 0x70) list_highlights.push_back(line);
  };
  testing::internal::CaptureStdout();
  // SUSAN from the list; then the list again, which starts at SUSAN; Esc there, and Esc at the question.
  int status = run(load_family() + "d Enter Enter Down Down Down Down Enter Enter Esc Esc q Enter");
  // The capture is closed before the first check, because failure messages of the test framework
  // go to standard output too and would otherwise end up in the echo.
  std::string echo = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  stemma_runs::expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_NE(echo.find("SUSAN F"), std::string::npos) << echo;
  EXPECT_EQ(seen_with("║║GEORGE"),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Select an individual whose descendants will be displayed                      ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "     ╔═════════════════════════════╗\n"
            "     ║╔══════════════════════════════════════════════════════════════════╗\n"
            "     ║║╔═════════════════╗or leave blank to choose from list:            ║\n"
            "     ║║║GEORGE           ║                                               ║\n"
            "     ║║║MARY             ║                                               ║\n"
            "     ║║║ANNE             ║                                               ║\n"
            "     ║║║JOHN             ║                                               ║\n"
            "     ║╚║SUSAN            ║═══════════════════════════════════════════════╝\n"
            "     ║U║PAUL             ║         ║\n"
            "     ║Q║TOM              ║         ║\n"
            "     ╚═║LUCY             ║═════════╝\n"
            "       ║MARK             ║\n"
            "       ║KATE             ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ║                 ║\n"
            "       ╚═════════════════╝\n");
  // The highlights collected are 1, 2, 3, 4, 5 from the first visit to the list and 5 again from
  // the second.
  EXPECT_EQ(list_highlights.front(), 1);
  EXPECT_EQ(list_highlights.back(), 5) << "the list again starts at the member chosen last";
}

TEST_F(main_menu_test, display_takes_the_first_word_typed_and_reports_an_identifier_not_found) {
  parse_switches("/p0 /e0 /l-4/l-5");
  testing::internal::CaptureStdout();
  // Display asks again after a message and after a drawing, so both names are typed within one
  // command and it takes Esc to get back to the menu. The blanks around SUSAN are dropped, as the
  // name of the file written shows.
  int status = run(load_family() + "d Enter \"NOBODY\" Enter Space \"  SUSAN  \" Enter Esc q Enter");
  // The echo is not needed here, but the call is: it ends the capture begun above.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(screens_with("║NOBODY not found"), 1);
  stemma_runs::expect_file(folder, "SUSAN.TRE", "susan.tre");
}

TEST_F(main_menu_test, display_of_an_empty_pedigree_says_so) {
  // Nothing is loaded, so the message takes the place of the question for a member. The Space that
  // dismisses it leads straight back to the main menu, where q is taken.
  EXPECT_EQ(run("d Enter Space q Enter"), 0);
  EXPECT_EQ(screens_with("  ║Pedigree is empty    "), 1);
}

TEST_F(main_menu_test, display_shows_the_picture_until_escape_then_saves_it) {
  // No switches are given, so the default settings bring up the graphics screen. Right and Down go
  // to the picture, the first Esc leaves it and the second answers the question that follows.
  EXPECT_EQ(run(load_family() + "d Enter \"SUSAN\" Enter Right Down Esc Esc q Enter"), 0);
  ASSERT_TRUE(test_support::file_exists(folder / "SUSAN.MSP"));
  // Compared pixel by pixel rather than byte by byte; an empty string means no difference.
  EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(stemma_runs::data("susan.msp")),
                                     test_support::pixels_from_msp(read_file("SUSAN.MSP"))),
            "");
}

TEST_F(main_menu_test, change_configuration_applies_a_line_of_switches_and_ends_the_command) {
  // After a line of switches is accepted the next key already goes to the main menu, so no Esc is
  // needed for the configuration menu, unlike after a question given up.
  EXPECT_EQ(run("c Enter Enter \"/p0 /g3\" Enter q Enter"), 0);
  EXPECT_EQ(parms.graphic_display, 0);
  EXPECT_EQ(parms.generations, 3);
  EXPECT_EQ(seen_with("Enter flags"),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Enter ? for help                                                              ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "     ╔═════════════════════════════╗\n"
            "     ║╔══════════════════════════════════════════════════════════════════╗\n"
            "     ║║Enter flags or press Enter to use window-editor:                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║║                                                                  ║\n"
            "     ║╚══════════════════════════════════════════════════════════════════╝\n"
            "     ║Use DOS                      ║\n"
            "     ║Quit program                 ║\n"
            "     ╚═════════════════════════════╝\n"
            "\n\n\n\n\n\n\n\n");
  EXPECT_EQ(seen_with("Select option"),
            "╔═══════════════════════════════[ STEMMA  v1.3 ]═══════════════════════════════╗\n"
            "║Select option                                                                 ║\n"
            "║                                                                              ║\n"
            "║                                                                              ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝\n"
            "\n"
            "     ╔═╔═══════════════════════╗═══╗\n"
            "     ║L║Change configuration   ║   ║\n"
            "     ║E║Load old configuration ║   ║\n"
            "     ║S║Save configuration     ║   ║\n"
            "     ║A╚═══════════════════════╝   ║\n"
            "     ║Configure settings           ║\n"
            "     ║Display pedigree             ║\n"
            "     ║Make key                     ║\n"
            "     ║Use DOS                      ║\n"
            "     ║Quit program                 ║\n"
            "     ╚═════════════════════════════╝\n"
            "\n\n\n\n\n\n\n\n");
}

TEST_F(main_menu_test, change_configuration_shows_the_help_for_a_question_mark_and_asks_again) {
  // ?, the help until a key, the question again; Esc there and in the configuration menu.
  EXPECT_EQ(run("c Enter Enter \"?\" Enter Space Esc Esc q Enter"), 0);
  std::string help = seen_with("/p or /p1");
  std::string expected_rows;
  for (std::string_view rest = help_text; !rest.empty();) {
    // The last line may have no newline; find then gives npos, and the minimum makes the line end
    // at the end of the text.
    std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    // Each line is padded to the 74 columns inside the help window, so one of 10 characters gets
    // 64 blanks. A help line longer than 74 would make the unsigned difference wrap round to a
    // huge length and the string constructor throw.
    expected_rows += "  ║" + line + std::string(74 - line.size(), ' ') + "║\n";
    // Skips the line and its newline without going past the end. For "ab\ncd" the first round
    // removes 3 characters and the second min(3, 2) = 2, which leaves nothing and ends the loop.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  EXPECT_NE(help.find("  ╔═══"), std::string::npos);
  // The rows are searched for as one block, so the whole help text has to stand on a single
  // screen, in order and without gaps.
  EXPECT_NE(help.find(expected_rows), std::string::npos) << help;
  // The three waits are the empty question, the question with ? typed, and the question asked
  // again after the help.
  EXPECT_EQ(screens_with("║Enter flags or press Enter to use window-editor:"), 3) << "asked again after the help";
  EXPECT_EQ(parms, [] {
    pedparms unchanged;
    unchanged.run_mode = 0;
    return unchanged;
  }());
}

TEST_F(main_menu_test, change_configuration_with_a_bad_switch_or_the_settings_form_given_up_comes_back_to_its_menu) {
  // A bad switch (its message and the help text, two windowfuls, each until a
  // key), an empty line and Esc in the settings form, then Esc.
  EXPECT_EQ(run("c Enter Enter \"/g4/q\" Enter Space Space Enter Enter Esc Esc q Enter"), 0);
  EXPECT_EQ(screens_with("║Bad switch: /Q"), 1);
  EXPECT_EQ(parms.generations, 4) << "the switches before the bad one are taken";
  EXPECT_EQ(screens_with("║Press F10 to accept edit , ESC to abort"), 1);
  // The configuration menu waits once on entry, once after the bad switch and once after the
  // settings form is given up.
  EXPECT_EQ(screens_with("║Select option"), 3);
}

TEST_F(main_menu_test, load_old_configuration_refuses_a_file_that_is_not_one_and_takes_one_that_is) {
  write_file(folder / "NOT.CFG", "not a configuration file at all");
  stemma_runs::put(folder, "CHANGED.CFG", stemma_runs::data_path("changed.cfg"));
  // The configuration menu comes back at the item chosen last; the command's
  // own name buffer offers NOT.CFG the second time.
  // The good file's generations and rows lie outside the form's ranges: named, the defaults kept.
  EXPECT_EQ(run("c Enter Down Enter \"NOT.CFG\" Enter Space Enter Ctrl-Home \"CHANGED.CFG\" Enter Space q Enter"), 0);
  EXPECT_EQ(screens_with("║NOT.CFG is not correct for this version of STEMMA"), 1);
  EXPECT_EQ(screens_with("║Generations to print in CHANGED.CFG is -32768, outside 2 - 200: the defau"), 1);
  EXPECT_EQ(highlighted.back(), 9) << "the command ended after the good file";
  // A value out of range is replaced on its own and the rest of the file still applies: the
  // expected record is the file's, except for the run mode of this session and the defaults 6 and
  // 8 for the two fields refused.
  pedparms expected = settings_testing::changed_record();
  expected.run_mode = 0;
  expected.generations = 6;
  expected.max_rows = 8;
  EXPECT_EQ(settings_testing::describe(parms), settings_testing::describe(expected))
      << "the file's run mode (the prompt) does not take the menus away";
}

TEST_F(main_menu_test, save_configuration_writes_the_settings_as_stemma_cfg) {
  EXPECT_EQ(run("c Enter s Enter \"STEMMA.CFG\" Enter q Enter"), 0);
  EXPECT_EQ(read_file("STEMMA.CFG"), stemma_runs::data("defaults.cfg"));
  // The length is pinned apart from the contents, so a change in the layout of the record shows up
  // even if defaults.cfg is renewed along with it.
  EXPECT_EQ(read_file("STEMMA.CFG").size(), 163u);
  EXPECT_NE(seen_with("║Select file to save to").find("║(Use STEMMA.CFG for new default configuration)"),
            std::string::npos);
}

}  // namespace
