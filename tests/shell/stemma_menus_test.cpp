// The questions and messages of the real stemma's menus that the first users
// missed: Quit with unsaved changes, a save that cannot open its file, the
// settings check of a configuration loaded from the menu, a Tab in a form
// field, and (at a real terminal, tmux) Use DOS starting on a clear screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/pedparms.h"
#include "stemma_runs.h"
#include "test_support.h"
#include "tmux_session.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;
using test_support::file_exists;
using test_support::read_file;
using test_support::scratch_folder;
using test_support::write_file;

const std::string question = "║Pedigree changed: save it first? (Y/N)";

// The screen column (from 0) at which the text first stands in the snapshots.
int column_before(const std::string& shots, const std::string& text) {
  const std::size_t at = shots.find(text);
  if (at == std::string::npos) return -1;
  const std::size_t line = shots.rfind('\n', at) + 1;
  int column = 0;
  for (std::size_t k = line; k < at; ++k) column += (static_cast<unsigned char>(shots[k]) & 0xC0) != 0x80;
  return column;
}

// The sample family, with snapshots of each screen in shots/.
struct menu_folder : scratch_folder {
  menu_folder() {
    stemma_runs::put(*this, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
    std::filesystem::create_directory(*this / "shots");
  }
  std::map<std::string, std::string> snapshots() const { return {{"STEMMA_SNAPSHOT", *this / "shots"}}; }
  std::string shots() const { return stemma_runs::all_snapshots(*this / "shots"); }
};

// PAUL demoted: the members changed since they were loaded.
const std::string change_members = "a Enter d Enter \"PAUL\" Enter Esc Esc ";

TEST(stemma_quit, members_changed_are_offered_for_saving_first) {
  struct quit_case {
    const char* what;
    std::string keys;
    int status;
    bool asked;
    bool saved;  // as SAVED.DAT
  };
  const quit_case cases[] = {
      {"without changes nothing is asked", "q Enter", 0, false, false},
      {"a visit to Adjust that changes nothing", "a Enter Esc q Enter", 0, false, false},
      {"N quits without saving", change_members + "q Enter n", 0, true, false},
      {"Y saves through Save's dialogue, then quits", change_members + "q Enter y Ctrl-Home \"SAVED.DAT\" Enter", 0,
       true, true},
      {"other keys are refused; Esc goes back to the menu", change_members + "q Enter x Esc q Enter N", 0, true, false},
      {"a save given up goes back to the menu", change_members + "q Enter Y Esc q Enter n", 0, true, false},
      {"saved first, nothing is asked", change_members + "s Enter Ctrl-Home \"SAVED.DAT\" Enter q Enter", 0, false,
       true},
      {"a load replaces the changes", change_members + "l Enter \"FAMILY.DAT\" Enter q Enter", 0, false, false},
      {"with no keyboard the question ends the run", change_members + "q Enter", 2, true, false},
  };
  for (const quit_case& c : cases) {
    SCOPED_TRACE(c.what);
    menu_folder folder;
    auto result = run(folder, {"FAMILY.DAT", "/m"}, "", c.keys, folder.snapshots());
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(contains(folder.shots(), question), c.asked);
    EXPECT_EQ(file_exists(folder / "SAVED.DAT"), c.saved);
    if (c.saved) {
      const std::string saved = read_file(folder / "SAVED.DAT");
      EXPECT_GT(saved.rfind("\r\n\r\nPAUL\r\n"), saved.rfind("\r\n\r\nKATE\r\n")) << "PAUL demoted to the end";
    }
  }
}

// The error window says it first, then the message window, each until a key.
TEST(stemma_save, a_file_that_cannot_be_opened_is_told_in_the_message_window_too) {
  menu_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/m"}, "", "s Enter Ctrl-Home \"nowhere/NEW.DAT\" Enter Space Space q Enter",
                    folder.snapshots());
  EXPECT_EQ(result.exit_status, 1) << "a pedigree not saved: " << result.err;
  const std::string shots = folder.shots();
  EXPECT_TRUE(contains(shots, "  ║Could not open file nowhere/NEW.DAT")) << "the error window";
  EXPECT_TRUE(contains(shots, "[ STEMMA  v1.3 ]═══════════════════════════════╗\n║Could not open file nowhere/NEW.DAT"))
      << shots;
  EXPECT_FALSE(file_exists(folder / "nowhere"));
}

// Load old configuration of a file whose widths do not total a multiple of
// 8: the check's message in the settings form's message window (rows 8 to
// 12, from column 7), then "Bad data in" in the error window.
TEST(stemma_configure, the_check_of_a_configuration_loaded_speaks_in_the_settings_form_message_window) {
  menu_folder folder;
  pedparms odd;
  odd.symbol_width = 24;
  odd.gap_width = 6;
  {
    test_support::current_folder here(folder.path());
    ASSERT_EQ(odd.save("1.2", "ODD.CFG"), 1);
  }
  auto result = run(folder, {"FAMILY.DAT", "/m"}, "", "c Enter Down Enter \"ODD.CFG\" Enter Space Space Esc q Enter",
                    folder.snapshots());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string shots = folder.shots();
  EXPECT_EQ(column_before(shots, "Symbol and gap width must total a multiple of 8"), 8) << shots;
  EXPECT_TRUE(contains(shots, "║Bad data in ODD.CFG")) << shots;
}

// A Tab in a text line is shown as its glyph ☻ (as the line editor shows
// it) when the form is drawn and when the cursor is on the field.
TEST(stemma_forms_glyphs, a_tab_in_a_field_shows_the_same_glyph_drawn_and_edited) {
  menu_folder folder;
  // A's first text line is x, Tab, y.
  write_file(folder / "TAB.DAT",
             stemma_runs::dat_record("A", "M,0").replace(std::string("A\nM,0\n,\n").size(), 0, "x\ty"));
  auto result = run(folder, {"TAB.DAT", "/m"}, "",
                    "a Enter e Enter \"A\" Enter Down Down Down Down Down Esc Esc Esc q Enter", folder.snapshots());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string shots = folder.shots();
  EXPECT_TRUE(contains(shots, " 2 [x☻y")) << shots;
  EXPECT_FALSE(contains(shots, "x○y")) << shots;
}

// At a real terminal: a command of Use DOS starts on a clear screen, not
// below what the command before it wrote.
TEST(stemma_use_dos, the_screen_is_cleared_before_the_command) {
  scratch_folder folder;
  const std::string command = "cd " + test_support::shell_quoted(folder.path()) +
                              " && env -u STEMMA_KEYS -u STEMMA_SNAPSHOT STEMMA_SCREEN=terminal " +
                              test_support::shell_quoted(test_support::program_path("stemma"));
  test_support::tmux_session session(command);
  session.screen_with("Quit program");
  session.keys("u Enter");
  session.screen_with("Enter DOS command");
  session.keys("-l 'echo FIRST-COMMAND'");
  session.keys("Enter");
  session.screen_with("Press any key to return to STEMMA");
  session.keys("Space");
  session.screen_with("Quit program");
  session.keys("u Enter");
  session.screen_with("Enter DOS command");
  session.keys("-l 'echo SECOND-COMMAND'");
  session.keys("Enter");
  const std::string shown = session.screen_with("Press any key to return to STEMMA");
  EXPECT_TRUE(contains(shown, "SECOND-COMMAND")) << shown;
  EXPECT_FALSE(contains(shown, "FIRST-COMMAND")) << shown;
  session.keys("Space");
  session.screen_with("Quit program");
  session.keys("q Enter");
  EXPECT_TRUE(contains(session.after(), "status=0"));
}

}  // namespace
