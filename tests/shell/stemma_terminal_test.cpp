// stemma itself in a real terminal (tmux), used as a user uses it: the keys
// typed there, the screen read back, the files it leaves and the terminal's
// mode after it.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"
#include "tmux_session.h"

namespace {

using test_support::normal_mode;
using test_support::shell_quoted;
using test_support::tmux_session;

// stemma in the folder, at the terminal, with its arguments.
// The graphics screen is the CGA's 640 x 200, so that a picture of the sample
// family is taller than the screen and scrolls.
std::string stemma_in(const test_support::scratch_folder& folder, const std::string& arguments) {
  return "cd " + shell_quoted(folder.path()) +
         " && env -u STEMMA_KEYS -u STEMMA_SNAPSHOT -u DISPLAY -u WAYLAND_DISPLAY STEMMA_SCREEN=terminal "
         "STEMMA_DISPLAY=terminal FG_DISPLAY=CGAHIRES " +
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

// Sends the keys (as tmux send-keys takes them) and returns the screen once it shows the text.
std::string after_keys(const tmux_session& session, const std::string& keys, const std::string& awaited) {
  session.keys(keys);
  return session.screen_with(awaited);
}

// The lines of a file with CR LF ends, as stemma writes text files.
std::string with_dos_line_ends(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Sends the keys and returns the screen once the text has gone from it (or after ten seconds).
std::string until_gone(const tmux_session& session, const std::string& keys, const std::string& text) {
  session.keys(keys);
  std::string shown = session.screen();
  for (int tries = 0; tries < 200 && shown.find(text) != std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = session.screen();
  }
  return shown;
}

// Whether the line of the screen that holds the text comes to be shown in
// reverse video (within ten seconds).
bool shown_in_reverse_video(const tmux_session& session, const std::string& text) {
  for (int tries = 0; tries < 200; ++tries) {
    std::istringstream lines(session.tmux("capture-pane -e -p"));
    for (std::string line; std::getline(lines, line);) {
      std::size_t at = line.find(text);
      if (at != std::string::npos && line.rfind("\x1b[7m", at) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool braille_shown(const std::string& screen) { return screen.find("\xE2\xA3\xBF") != std::string::npos; }  // ⣿

// A piece of work from the menus, as a new user does it: no file on the
// command line, a pedigree loaded from the list of files, a member drawn as
// text and as a picture, the pedigree and the settings saved, a command run.
TEST(stemma_terminal, a_user_loads_draws_saves_configures_and_runs_a_command_from_the_menus) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  stemma_runs::put(folder, "OTHER.PED", stemma_runs::data_path("small.ped"));
  stemma_runs::put(folder, "SMALL.DAT", stemma_runs::data_path("small.dat"));
  tmux_session session(stemma_in(folder, ""));
  std::string shown = session.screen_with("Quit program");
  ASSERT_NE(shown.find("     ║Load pedigree file           ║"), std::string::npos) << shown;

  // Load: a blank name, the pattern *.*, the first file of the list.
  after_keys(session, "Enter", "Enter filename or leave blank");
  after_keys(session, "Enter", "Enter filespec for list");
  shown = after_keys(session, "Enter", "║║║SMALL.DAT");
  EXPECT_NE(shown.find("     ║║║FAMILY.DAT       ║ all files in subdirectory)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("     ║║║OTHER.PED        ║"), std::string::npos) << shown;
  shown = after_keys(session, "Enter", "ENTER to select");

  // Text diagrams, chosen in Change configuration; SUSAN from the member list.
  after_keys(session, "c Enter", "Select option");
  after_keys(session, "Enter", "Enter flags or press Enter");
  session.keys("-l '/p0 /e0 /l-4/l-5'");
  after_keys(session, "Enter", "ENTER to select");
  after_keys(session, "d Enter", "Enter ID of member");
  after_keys(session, "Enter", "║║║GEORGE");
  shown = after_keys(session, "Down Down Down Down Enter", "SUSAN F");
  EXPECT_NE(shown.find("║Select an individual whose descendants will be displayed"), std::string::npos) << shown;
  EXPECT_NE(shown.find("└─LUCY F"), std::string::npos) << "the echo of the diagram\n" << shown;
  after_keys(session, "Escape", "ENTER to select");

  // Pictures again; GEORGE typed, his picture scrolled and left with Escape.
  after_keys(session, "c Enter", "Select option");
  after_keys(session, "Enter", "Enter flags or press Enter");
  session.keys("-l '/p /e /l4/l5'");
  after_keys(session, "Enter", "ENTER to select");
  after_keys(session, "d Enter", "Enter ID of member");
  session.keys("-l GEORGE");
  shown = after_keys(session, "Enter", "\xE2\xA3\xBF");
  EXPECT_TRUE(braille_shown(shown)) << "the picture in the terminal\n" << shown;
  EXPECT_EQ(shown.find("STEMMA  v1.3"), std::string::npos) << shown;
  // The viewer drops keys typed while it draws: each waits for the picture to move.
  for (const char* key : {"Down", "Up"}) {
    session.keys(key);
    std::string moved = shown;
    for (int tries = 0; tries < 200 && moved == shown; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      moved = session.screen();
    }
    EXPECT_NE(moved, shown) << key << " moves the picture";
    shown = moved;
  }
  shown = after_keys(session, "Escape", "Select an individual");
  EXPECT_FALSE(braille_shown(shown)) << shown;
  after_keys(session, "Escape", "ENTER to select");

  // Save under a new name: the name loaded is offered, and replaced.
  shown = after_keys(session, "s Enter", "Select the file to save the pedigree to");
  EXPECT_NE(shown.find("     ║║FAMILY.DAT      "), std::string::npos) << shown;
  session.keys("C-Home");
  session.keys("-l COPY.DAT");
  after_keys(session, "Enter", "ENTER to select");

  // Save configuration as STEMMA.CFG.
  after_keys(session, "c Enter", "Select option");
  after_keys(session, "s Enter", "Use STEMMA.CFG for new default configuration");
  session.keys("-l STEMMA.CFG");
  after_keys(session, "Enter", "ENTER to select");

  // Use DOS with ls, in the terminal in its normal mode.
  after_keys(session, "u Enter", "Enter DOS command");
  session.keys("-l ls");
  shown = after_keys(session, "Enter", "Press any key to return to STEMMA");
  EXPECT_NE(shown.find("COPY.DAT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("STEMMA.CFG"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("STEMMA  v1.3"), std::string::npos) << shown;
  EXPECT_FALSE(session.alternate_screen_on()) << "the terminal's own screen";
  shown = after_keys(session, "Space", "ENTER to select");
  EXPECT_NE(shown.find("     ║Quit program                 ║"), std::string::npos) << shown;
  EXPECT_TRUE(session.alternate_screen_on());

  session.keys("q Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  EXPECT_FALSE(session.alternate_screen_on());

  stemma_runs::expect_file(folder, "SUSAN.TRE", "susan.tre");
  // The picture is the one the command prompt draws on the same screen.
  test_support::scratch_folder prompt;
  stemma_runs::put(prompt, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  auto drawn = stemma_runs::run(prompt, {"FAMILY.DAT"}, "GEORGE\n", "", {{"FG_DISPLAY", "CGAHIRES"}});
  ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(test_support::read_file(prompt / "GEORGE.MSP")),
                                     test_support::pixels_from_msp(test_support::read_file(folder / "GEORGE.MSP"))),
            "");
  EXPECT_EQ(test_support::read_file(folder / "COPY.DAT"),
            with_dos_line_ends(test_support::read_file(stemma_runs::sample_path("FAMILY.DAT"))));
  EXPECT_EQ(test_support::read_file(folder / "STEMMA.CFG"), stemma_runs::data("defaults.cfg"));
}

// The forms at a terminal, as a user keeps a family: members added, corrected,
// reordered and removed through Adjust pedigree, every setting changed in the
// settings form, then the pedigree and the settings saved.
TEST(stemma_terminal, a_user_adjusts_the_pedigree_and_changes_every_setting_in_the_forms) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "START.DAT",
                           stemma_runs::dat_record("A", "M,0") + stemma_runs::dat_record("B", "F,0"));
  tmux_session session(stemma_in(folder, "START.DAT /m"));
  session.screen_with("Quit program");

  // C, son of A and B, entered in the person form and accepted with F10.
  after_keys(session, "a Enter", "Add member");
  std::string shown = after_keys(session, "Enter", "Text lines (line 1 is ID):");
  EXPECT_NE(shown.find("     ║ ID         : [                    ]             ║\n"
                       "     ║ Gender: [X]        Diagnosis: [0  ]             ║\n"
                       "     ║ Father's ID: [                    ]             ║\n"),
            std::string::npos)
      << shown;
  session.keys("-l C");
  session.keys("Down m Down Down A Down B");
  session.keys("F10");
  EXPECT_TRUE(shown_in_reverse_video(session, "Mother's ID: [B")) << "the accepted form";
  shown = session.screen();
  EXPECT_NE(shown.find("║ Gender: [M]"), std::string::npos) << "m taken as M\n" << shown;
  shown = after_keys(session, "Space", "ID         : [          ");
  shown = after_keys(session, "Escape", "Add member");

  // C's diagnosis corrected; a refusal on the way (15 is no diagnosis).
  after_keys(session, "e Enter", "Enter ID of member");
  session.keys("-l C");
  after_keys(session, "Enter", "Text lines");
  session.keys("Down Down 1 5");
  shown = after_keys(session, "F10", "Diagnosis must be 0-9 (plus 100 if dead)");
  after_keys(session, "Space", "Diagnosis: [15 ]");
  session.keys("C-End 2");
  after_keys(session, "F10", "Diagnosis: [2  ]");
  after_keys(session, "Space", "Enter ID of member");
  after_keys(session, "Escape", "Add member");

  // Promote C (C, A, B), demote A (C, B, A), remove B (C, A).
  // The same question follows each member chosen: the answer going from it
  // shows that the member was taken.
  for (const char* step : {"p C", "d A", "r B"}) {
    after_keys(session, std::string(1, step[0]) + " Enter", "Enter ID of member");
    const std::string answer = "     ║║" + std::string(step + 2) + " ";
    after_keys(session, std::string("-l ") + (step + 2), answer);
    until_gone(session, "Enter", answer);
    after_keys(session, "Escape", "Add member");
  }
  // Escape is known as such only once no key follows it at once.
  until_gone(session, "Escape", "Add member");

  // Every setting through the settings form.
  after_keys(session, "c Enter", "Select option");
  after_keys(session, "Enter", "Enter flags or press Enter");
  shown = after_keys(session, "Enter", "Max columns");
  EXPECT_NE(shown.find("     ║ Symbol height     [24 ]      Symbol width    [24 ]                  ║\n"),
            std::string::npos)
      << shown;
  session.keys("N Enter Y Enter Y Enter N Enter");
  session.keys("-l OUT.TRE");
  session.keys("Enter");
  session.keys("-l 'My family'");
  session.keys("Enter C-End");
  session.keys("-l 2,1");
  for (const char* value : {"32", "32", "8", "16", "20", "4"}) {
    session.keys("Enter C-End");
    session.keys(std::string("-l ") + value);
  }
  session.keys("Enter Y Enter C-End 9 Enter C-End");
  session.keys("-l 300");
  shown = after_keys(session, "F10", "Numbers of lines to show [1,2 ");
  EXPECT_NE(shown.find("║ Max generations  [9  ]       Max columns      [300 ]"), std::string::npos) << shown;
  after_keys(session, "Space", "Quit program");

  // The pedigree and the settings saved.
  after_keys(session, "s Enter", "Select the file to save the pedigree to");
  session.keys("C-Home");
  session.keys("-l OUT.DAT");
  after_keys(session, "Enter", "Quit program");
  after_keys(session, "c Enter", "Select option");
  after_keys(session, "s Enter", "Use STEMMA.CFG for new default configuration");
  session.keys("-l FORM.CFG");
  after_keys(session, "Enter", "Quit program");
  session.keys("q Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;

  EXPECT_EQ(test_support::read_file(folder / "OUT.DAT"),
            with_dos_line_ends(stemma_runs::dat_record("C", "M,2", "A,B") + stemma_runs::dat_record("A", "M,0")));
  // The same settings given as switches, saved from the menus.
  test_support::scratch_folder switches;
  auto saved = stemma_runs::run(
      switches, {"/m", "/p0/u/b/e0/fOUT.TRE/l-3/l-4/l-5/sh32/sw32/gh8/gw16/h20/g4/a/r9/c300", "/tMy family"}, "",
      "c Enter s Enter \"FORM.CFG\" Enter q Enter");
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  EXPECT_EQ(test_support::read_file(folder / "FORM.CFG"), test_support::read_file(switches / "FORM.CFG"));
}

TEST(stemma_terminal, ctrl_c_ends_the_command_of_use_dos_and_not_stemma) {
  test_support::scratch_folder folder;
  tmux_session session(stemma_in(folder, ""));
  session.screen_with("Quit program");
  after_keys(session, "u Enter", "Enter DOS command");
  session.keys("-l 'echo started; sleep 30'");
  after_keys(session, "Enter", "started");
  session.keys("C-c");
  std::string shown = session.screen_with("Press any key to return to STEMMA");
  EXPECT_NE(shown.find("Press any key to return to STEMMA"), std::string::npos) << shown;
  shown = after_keys(session, "Space", "ENTER to select");
  EXPECT_NE(shown.find("     ║Load pedigree file           ║"), std::string::npos) << shown;
  session.keys("q Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
}

TEST(stemma_terminal, edit_a_file_takes_the_block_undelete_and_line_keys_as_the_terminal_sends_them_and_saves) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "fam.dat", "alpha\nbravo\ncharlie\ndelta\n");
  tmux_session session(stemma_in(folder, ""));
  session.screen_with("Quit program");
  session.keys("e Enter");
  session.screen_with("Create new file");
  session.keys("Enter");
  session.screen_with("Enter filename");
  session.keys("-l fam.dat");
  session.keys("Enter");
  std::string shown = session.screen_with("Press ESC to finish editing");
  EXPECT_NE(shown.find("║charlie "), std::string::npos) << shown;
  // Ctrl-Backspace arrives as the byte xterm and tmux send for it, C-h.
  session.keys("F6 Down F6 C-PageDown F3 F5 C-PageUp Down C-h M-r F4 C-F4 C-PageDown F2");
  std::string moved;
  for (std::string line : {"alpha", "charlie", "delta", "alpha", "bravo"}) {
    moved += "║" + line + std::string(78 - line.size(), ' ') + "║\n";
  }
  shown = session.screen_with(moved);
  EXPECT_NE(shown.find(moved), std::string::npos) << shown;
  session.keys("Escape");
  session.screen_with("Abandon edit");
  session.keys("Enter");
  session.screen_with("Select file to save to");
  session.keys("Enter");
  session.screen_with("Quit program");
  session.keys("q Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  EXPECT_EQ(test_support::read_file(folder / "fam.dat"), "alpha\ncharlie\ndelta\nalpha\nbravo\n");
}

// A key made from the menus at the terminal: a picture shown in the
// terminal until Escape and saved, then a text key echoed under the menu.
TEST(stemma_terminal, a_user_makes_a_key_picture_and_a_text_key_from_the_menus) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "KEY.TXT", "Key to symbols\n0 Unaffected\n1 Affected\n101 Affected, deceased\n");
  tmux_session session(stemma_in(folder, ""));
  session.screen_with("Quit program");
  after_keys(session, "m Enter", "Select the file to read the key data from");
  session.keys("-l KEY.TXT");
  after_keys(session, "Enter", "Will read data from KEY.TXT");
  session.keys("-l KEY.MSP");
  std::string shown = after_keys(session, "Enter", "\xE2\xA3\xBF");
  EXPECT_TRUE(braille_shown(shown)) << "the key in the terminal\n" << shown;
  after_keys(session, "Escape", "ENTER to select");

  after_keys(session, "c Enter", "Select option");
  after_keys(session, "Enter", "Enter flags or press Enter");
  session.keys("-l /p0");
  after_keys(session, "Enter", "ENTER to select");
  shown = after_keys(session, "m Enter", "Select the file to read the key data from");
  EXPECT_NE(shown.find("     ║║KEY.TXT      "), std::string::npos) << "the key file offered again\n" << shown;
  shown = after_keys(session, "Enter", "Will read data from KEY.TXT");
  EXPECT_NE(shown.find("     ║║KEY.MSP      "), std::string::npos) << "and the output\n" << shown;
  session.keys("C-Home");
  session.keys("-l KEY.TRE");
  shown = after_keys(session, "Enter", "ENTER to select");
  EXPECT_NE(shown.find("Key to symbols         Unaffected             Affected               Affected,"),
            std::string::npos)
      << "the echo of the text key under the menu\n"
      << shown;

  session.keys("q Enter");
  std::string after = session.after();
  EXPECT_NE(after.find("status=0"), std::string::npos) << after;
  EXPECT_TRUE(normal_mode(after)) << after;
  stemma_runs::expect_file(folder, "KEY.TRE", "key_titled.tre");
  const test_support::pixels key = test_support::pixels_from_msp(test_support::read_file(folder / "KEY.MSP"));
  EXPECT_EQ(key.width, 640);
  EXPECT_EQ(key.height, 160);
}

// The README's own example typed at a terminal: standard output is
// redirected, so the text screen is not shown, and stemma reads no key from
// the terminal. Each message goes to standard error, which the terminal
// shows, and nothing waits: the run ends by itself, with status 0 when every
// diagram was drawn, and with the README's rules for no keyboard when an
// identifier is not found: it is reported, the next one read, and the
// status is 1.
TEST(stemma_terminal, with_standard_output_redirected_messages_are_seen_and_nothing_waits_for_a_key) {
  const struct {
    const char* ids;
    const char* status;
    std::vector<const char*> seen;
  } runs[] = {
      {"GEORGE\nSUSAN\n", "status=0", {}},
      {"GEORGE\nNOBODY\nSUSAN\n", "status=1", {"NOBODY not found in pedigree"}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.ids);
    test_support::scratch_folder folder;
    stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
    test_support::write_file(folder / "ids.txt", r.ids);
    tmux_session session("cd " + shell_quoted(folder.path()) +
                         " && env -u STEMMA_KEYS -u STEMMA_SNAPSHOT -u STEMMA_SCREEN STEMMA_DISPLAY=none " +
                         shell_quoted(test_support::program_path("stemma")) +
                         " FAMILY.DAT /p0 < ids.txt > diagrams.txt");
    const std::string after = session.after();
    EXPECT_NE(after.find(r.status), std::string::npos) << "ended by itself, no key pressed\n" << after;
    EXPECT_TRUE(normal_mode(after)) << after;
    const std::string shown = r.seen.empty() ? session.screen() : session.screen_with(r.seen.front());
    for (const char* message : r.seen) EXPECT_NE(shown.find(message), std::string::npos) << shown;
    EXPECT_EQ(shown.find("a key is needed"), std::string::npos) << shown;
    EXPECT_FALSE(session.alternate_screen_on());
    EXPECT_NE(test_support::read_file(folder / "diagrams.txt").find("GEORGE M"), std::string::npos);
    EXPECT_TRUE(test_support::file_exists(folder / "GEORGE.TRE"));
    EXPECT_TRUE(test_support::file_exists(folder / "SUSAN.TRE")) << "read and drawn after NOBODY too";
  }
}

}  // namespace
