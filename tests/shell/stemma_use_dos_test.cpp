// Use DOS from the main menu, with the keys of a script and no terminal: the
// command's output goes to standard output as it would to the terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;
using test_support::scratch_folder;

// The brackets in the script's output show where each argument starts and ends: a command line
// passed whole gives [dir *.dat], while one split at the space would give [dir].
struct use_dos_folder : scratch_folder {
  use_dos_folder() {
    // A command processor that shows how it was called.
    test_support::write_file(*this / "processor", "#!/bin/sh\necho \"$0 [$1] [$2]\"\n");
    ::chmod((*this / "processor").c_str(), 0755);
  }
};

// Then the line ends, after the key.
const std::string press_any_key = "\nPress any key to return to STEMMA\n";

TEST(stemma_use_dos, runs_the_line_with_comspec_else_shell_else_bin_sh_as_program_dash_c_line) {
  use_dos_folder folder;
  // Space answers the pause after the command; q and Enter then leave from the menu.
  const std::string keys = "u Enter \"dir *.dat\" Enter Space q Enter";
  const std::string processor = folder / "processor";
  // SHELL names a program that prints nothing, so the expected line can appear only if COMSPEC is
  // preferred.
  auto with_comspec = run(folder, {}, "", keys, {{"COMSPEC", processor}, {"SHELL", "/bin/false"}});
  EXPECT_EQ(with_comspec.exit_status, 0) << with_comspec.err;
  EXPECT_EQ(with_comspec.out, processor + " [-c] [dir *.dat]\n" + press_any_key);
  // An empty COMSPEC counts as not set, so the choice falls to SHELL.
  auto with_shell = run(folder, {}, "", keys, {{"COMSPEC", ""}, {"SHELL", processor}});
  EXPECT_EQ(with_shell.out, processor + " [-c] [dir *.dat]\n" + press_any_key);
  // With -c and no further arguments, a shell expands $0 to the name it was started by, so the
  // command itself reports which shell ran.
  auto with_neither =
      run(folder, {}, "", "u Enter \"echo $0 ran\" Enter Space q Enter", {{"COMSPEC", ""}, {"SHELL", ""}});
  EXPECT_EQ(with_neither.exit_status, 0) << with_neither.err;
  EXPECT_EQ(with_neither.out, "/bin/sh ran\n" + press_any_key);
}

TEST(stemma_use_dos, a_command_that_fails_or_is_not_there_has_still_been_run) {
  use_dos_folder folder;
  // The exit statuses are 3 and, for a command sh cannot find, 127; each run still pauses, hence a
  // Space after each.
  auto result =
      run(folder, {}, "", "u Enter \"echo before; exit 3\" Enter Space u Enter \"no-such-command\" Enter Space q Enter",
          {{"COMSPEC", "/bin/sh"}, {"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The second command writes only to standard error, so its pause text directly follows the first
  // one's.
  EXPECT_EQ(result.out, "before\n" + press_any_key + press_any_key);
  EXPECT_TRUE(contains(result.err, "no-such-command: not found")) << result.err;
  EXPECT_FALSE(contains(result.err, "Could not run")) << result.err;
}

TEST(stemma_use_dos, a_command_processor_that_cannot_be_run_is_reported_after_the_screen_is_back) {
  use_dos_folder folder;
  // COMMAND.COM is never created in the folder, so starting it must fail. Space here closes the
  // error window.
  auto result = run(folder, {}, "", "u Enter \"dir\" Enter Space q Enter",
                    {{"COMSPEC", folder / "COMMAND.COM"}, {"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "") << "nothing ran, and nothing waited for a key";
  // The waits: the menu (u, Enter), the command (d, i, r, Enter), the error window.
  std::string error = test_support::read_file(folder / "0007.txt");
  // Snapshots are numbered by wait: 2 + 4 + 1 makes the error window 0007.
  EXPECT_TRUE(contains(error, "  ║Could not run COMMAND.COM    ")) << error;
  EXPECT_TRUE(contains(error, "║Use MSDOS operating system commands")) << "the screen is back first\n" << error;
  std::string menu = test_support::read_file(folder / "0008.txt");
  EXPECT_TRUE(contains(menu, "     ║Load pedigree file           ║")) << menu;
  EXPECT_FALSE(contains(menu, "COMMAND.COM")) << menu;
}

TEST(stemma_use_dos, esc_at_the_command_runs_nothing) {
  use_dos_folder folder;
  // No Space follows Esc, as there is no pause to answer. Had the processor run, its echo would be
  // in the output.
  auto result = run(folder, {}, "", "u Enter \"dir\" Esc q Enter", {{"COMSPEC", folder / "processor"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
