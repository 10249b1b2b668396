// Edit a file, driven by key scripts: the screens a user sees, the file
// written, and the files left untouched when a save cannot be made.
#include "shell/commands/commands.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session_fixture.h"
#include "test_support.h"

namespace {

// The message window over the editor window, as at a key in the editor.
std::string editor_screen(const std::string& message, const std::vector<std::string>& lines) {
  // The frame characters take several bytes in UTF-8, so they are repeated as strings; the
  // std::string constructor that repeats a char cannot do it.
  auto repeated = [](const char* piece, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += piece;
    return all;
  };
  // Pads to the 78 columns inside the frame. The padding is worked out from the byte length, so
  // the text has to be plain ASCII of at most 78 characters.
  auto inside = [](const std::string& text) { return "║" + text + std::string(78 - text.size(), ' ') + "║\n"; };
  std::string rule = repeated("═", 78);
  // The title takes 16 columns between two runs of 31, which makes the same 78 as the rule.
  std::string screen = "╔" + repeated("═", 31) + "[ STEMMA  v1.3 ]" + repeated("═", 31) + "╗\n";
  screen += inside(message) + inside("") + inside("") + "╚" + rule + "╝\n";
  screen += "╔" + rule + "╗\n";
  // Five rows of message window, two borders and these 18 lines make the 25 rows of the screen.
  // Missing lines are drawn blank, and lines after the 18th are left out.
  for (std::size_t k = 0; k < 18; ++k) screen += inside(k < lines.size() ? lines[k] : "");
  return screen + "╚" + rule + "╝\n";
}

constexpr const char* editing = "Press ESC to finish editing, F1 for help";

class edit_file_test : public shell_test::session_test {
 protected:
  // Runs the command on the keys; the screen at every wait for a key is kept.
  void run(const std::string& script) {
    screens.clear();
    platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
        textui_test::keys(script), [this] { screens.push_back(whole_screen()); }));
    edit_file(session);
  }
  // The first screen that shows then, after the first that shows first.
  std::string screen_after(const std::string& first, const std::string& then) const {
    auto shows = [](const std::string& shown, const std::string& text) {
      return shown.find(text) != std::string::npos;
    };
    // The second search goes on from where the first stopped and tests that same screen again, so
    // passing one text twice gives the first screen that shows it. When either text is not found
    // the result is empty, which matches no expected screen.
    std::size_t k = 0;
    while (k < screens.size() && !shows(screens[k], first)) ++k;
    while (k < screens.size() && !shows(screens[k], then)) ++k;
    return k < screens.size() ? screens[k] : "";
  }
  bool seen(const std::string& text) const {
    for (const std::string& shown : screens) {
      if (shown.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> screens;
};

TEST_F(edit_file_test, an_old_file_is_changed_and_saved_in_its_place_with_its_line_ends_and_permissions) {
  test_support::write_file("fam.dat", "GEORGE M\r\nMARY F\r\n");
  ::chmod("fam.dat", 0640);
  // The first Enter chooses the old file. F1 opens the help and Space closes it, then Esc ends the
  // editing. Of the last two Enters, one chooses to save and the other accepts the name offered.
  run("Enter \"fam.dat\" Enter  End \" X\" F1 Space Esc  Enter Enter");
  EXPECT_EQ(screen_after(editing, editing), editor_screen(editing, {"GEORGE M", "MARY F"}))
      << "the file as it is shown when the editor starts";
  EXPECT_TRUE(seen("║Control Backspace deletes whole line")) << "F1 shows the editor's help";
  EXPECT_TRUE(seen("The file must be saved to disk before it can be used"));
  EXPECT_TRUE(seen("║fam.dat")) << "the name of the file edited is offered again";
  EXPECT_EQ(test_support::read_file("fam.dat"), "GEORGE M X\r\nMARY F\r\n");
  struct stat info {};
  ASSERT_EQ(::stat("fam.dat", &info), 0);
  // The mask drops the file type bits that stat returns along with the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(test_support::folder_names("."), std::vector<std::string>{"fam.dat"}) << "no temporary is left";
  EXPECT_EQ(windows.editor.line_count(), 0) << "the editor is cleared at the end";
}

TEST_F(edit_file_test, a_file_that_cannot_be_opened_is_reported_and_esc_then_ends_without_the_editor) {
  std::filesystem::create_directory("folder");
  // Space dismisses the error, and End with Ctrl-Home clears the name still in the field before
  // the next one is typed.
  run("Enter \"nothing.dat\" Enter Space  End Ctrl-Home \"folder\" Enter Space  End Ctrl-Home \"/dev/zero\" Enter Space"
      "  Esc");
  EXPECT_TRUE(seen("║Could not open file nothing.dat")) << "in the error window";
  EXPECT_TRUE(seen("║Could not open file folder"));
  EXPECT_TRUE(seen("║Could not open file /dev/zero")) << "a device is no file to edit";
  EXPECT_TRUE(seen("Select file to edit"));
  EXPECT_EQ(windows.editor_window.state(), textui::window_state::never_shown);
}

TEST_F(edit_file_test, esc_at_the_save_menu_edits_on_and_abandon_writes_nothing) {
  // The first Esc brings up the save menu and the second goes back to the text. Only then is "d"
  // typed, so the screen compared below must still hold "abc" alone.
  run("Down Enter \"abc\" Esc  Esc  \"d\" Esc  Down Enter");
  EXPECT_EQ(screen_after("The file must be saved", editing), editor_screen(editing, {"abc"}))
      << "back in the editor, the text unchanged";
  EXPECT_TRUE(test_support::folder_names(".").empty());
  // A second run in the same session shows that the abandoned text does not come back.
  run("Down Enter Esc Down Enter");
  EXPECT_EQ(screen_after(editing, editing), editor_screen(editing, {})) << "a new text starts empty";
}

TEST_F(edit_file_test, a_save_that_cannot_be_made_leaves_the_files_as_they_were_and_asks_again) {
  test_support::write_file("locked.dat", "old\n");
  ::chmod("locked.dat", 0444);
  std::filesystem::create_directory("sub");
  // Not every system has /dev/full, a device whose writes fail for lack of space, so its step is
  // left out where it is missing.
  bool dev_full = std::filesystem::is_character_file("/dev/full");
  std::string script = "Down Enter \"new text\" Enter \"line 2\" Esc Enter  \"locked.dat\" Enter Space";
  script += "  End Ctrl-Home \"sub\" Enter Space";
  if (dev_full) script += "  End Ctrl-Home \"/dev/full\" Enter Space";
  script += "  End Ctrl-Home \"saved.dat\" Enter";
  run(script);
  EXPECT_TRUE(seen("║Could not open locked.dat"));
  EXPECT_TRUE(seen("║Could not open sub"));
  if (dev_full) {
    EXPECT_TRUE(seen("║Error writing file /dev/full: No space left on device"));
    // Saving by putting a new file in the old one's place would turn the device into an ordinary
    // file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is written in place, never replaced";
  }
  EXPECT_EQ(test_support::read_file("locked.dat"), "old\n");
  // The last line was typed without Enter after it, so no line end follows it in the file.
  EXPECT_EQ(test_support::read_file("saved.dat"), "new text\r\nline 2") << "a new text has CR LF line ends";
  // The exact list also shows that the refused saves left no temporary file behind.
  EXPECT_EQ(test_support::folder_names("."), (std::vector<std::string>{"locked.dat", "saved.dat", "sub"}));
}

}  // namespace
