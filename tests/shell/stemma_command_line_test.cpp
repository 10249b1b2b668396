// stemma's command line: the file named first, the switches after it, and
// where the run goes from there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::no_keyboard;
using sample_family_runs::sample_arguments;
using sample_family_runs::sample_folder;
using sample_family_runs::written_files;
using stemma_runs::contains;
using stemma_runs::expect_file;
using stemma_runs::run;
using test_support::file_exists;
using test_support::scratch_folder;

TEST(stemma_command_line, a_bad_switch_ends_stemma_with_status_1_before_anything_is_loaded) {
  sample_folder folder;
  // SUSAN waits on standard input, so a run that got as far as the prompt would leave a diagram
  // and give the checks below something to find.
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/q"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 1);
  // The switch is typed as /q but reported in capitals, and the whole help text follows the
  // message.
  EXPECT_TRUE(contains(result.err, std::string("\nBad switch: /Q\n") + help_text + "\n")) << result.err;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{});
  EXPECT_EQ(result.out, "");
}

TEST(stemma_command_line, ends_in_the_main_menu) {
  struct menu_case {
    const char* what;
    std::vector<std::string> arguments;
    const char* in_error_output;
  } cases[] = {
      {"no argument", {}, ""},
      {"a file that cannot be opened", {"NOFILE.DAT", "/p0"}, "Could not open file NOFILE.DAT\n"},
      {"an empty pedigree", {"EMPTY.DAT", "/p0"}, "Pedigree is empty\n"},
      {"a load error", {"BAD.DAT", "/p0"}, "Bad gender : U in B1\n"},
  };
  // Each case reaches the menu by another way, yet ends alike: with no keyboard the menu cannot be
  // answered, which gives status 2 and the no_keyboard text after the case's own message.
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    test_support::write_file(folder / "EMPTY.DAT", "\n\n");
    test_support::write_file(folder / "BAD.DAT",
                             stemma_runs::dat_record("A1", "M,0") + stemma_runs::dat_record("B1", "U,0"));
    // The snapshots go into the same folder as the pedigrees, which is why the loop below picks
    // them out by their .txt ending.
    auto result = run(folder, c.arguments, "SUSAN\n", "", {{"STEMMA_SNAPSHOT", folder.path()}});
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_EQ(result.err, c.in_error_output + no_keyboard);
    // SUSAN was on standard input, but the menu takes keys and not lines, so no diagram may
    // appear.
    EXPECT_FALSE(file_exists(folder / "SUSAN.TRE"));
    // The last wait for a key was the main menu's.
    std::vector<std::string> snapshots;
    for (const std::string& name : test_support::folder_names(folder.path()))
      if (name.ends_with(".txt")) snapshots.push_back(name);
    // This has to be an ASSERT: back() on an empty vector is undefined, so the test must stop
    // here. Taking back() as the last wait also relies on folder_names listing the snapshots in
    // the order they were written.
    ASSERT_FALSE(snapshots.empty());
    std::string last = test_support::read_file(folder / snapshots.back());
    EXPECT_TRUE(contains(last, "║Use cursor keys and ENTER to select")) << last;
    EXPECT_TRUE(contains(last, "     ║Load pedigree file           ║")) << last;
  }
}

TEST(stemma_command_line, a_switch_before_the_file_name_is_taken_as_the_file) {
  sample_folder folder;
  // "/g3" has no known extension, so its format is asked for: Esc gives up, and the main menu follows.
  auto result = run(folder, {"/g3", "FAMILY.DAT", "/p0"}, "SUSAN\n", "Esc");
  EXPECT_EQ(result.exit_status, 2) << result.err;
  // Giving up at the format question comes before any attempt to open "/g3", so the message about
  // opening must be absent.
  EXPECT_FALSE(contains(result.err, "Could not open")) << result.err;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{});
}

TEST(stemma_command_line, an_argument_that_is_not_a_switch_ends_the_walk) {
  sample_folder folder;
  // The walk stops at "extra": /f0 is not applied, the switches after it are.
  auto result = run(folder, {"FAMILY.DAT", "/f0", "extra", "/p0", "/e0", "/l-4/l-5", "/fLAST.TRE"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The name comes from the last argument, behind "extra". A walk from the front that stopped at
  // "extra" would have met /f0 and never /fLAST.TRE, so this result needs the walk to begin at the
  // end of the command line.
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"LAST.TRE"});
}

TEST(stemma_command_line, a_title_keeps_its_case_and_blanks_and_is_cut_at_64_characters) {
  sample_folder folder;
  // 18 characters and 200 T's make 218; the cut at 64 keeps the 18 and the first 46 T's.
  std::string title = "A Very Long Title " + std::string(200, 'T');
  auto result = run(folder, sample_arguments({"/t" + title}), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::string written = test_support::read_file(folder / "SUSAN.TRE");
  // The title adds one line ended by CR LF at the top and changes nothing below it, so the rest
  // must equal the untitled sample byte for byte.
  EXPECT_EQ(written, title.substr(0, 64) + "\r\n" + stemma_runs::data("susan.tre"));
}

TEST(stemma_command_line, long_switch_texts_are_cut_not_overrun) {
  sample_folder folder;
  std::string name(1000, 'N');
  auto result =
      run(folder, sample_arguments({"/f" + name, "/g" + std::string(1000, '9'), "/sh" + std::string(1000, '7')}),
          "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The name is cut to 29 characters and used as it is, with no .TRE added. The overlong numbers
  // of /g and /sh must not keep the diagram from being drawn.
  EXPECT_EQ(written_files(folder), std::vector<std::string>{std::string(29, 'N')});
}

TEST(stemma_command_line, table_sizes_out_of_range) {
  // Two kinds of size are tried: 0, -1 and 99999 still let both diagrams be drawn without a
  // message, while 2 is taken at its word and proves too small for the family.
  struct size_case {
    const char* size;
    const char* in_error_output;  // empty: the diagram is drawn
  } cases[] = {
      {"/c0", ""},
      {"/c-1", ""},
      {"/c99999", ""},
      {"/r0", ""},
      {"/r-1", ""},
      {"/r99999", ""},
      {"/c2", "Too few columns in table (2)"},
      {"/r2", "Too few rows in table (2)"},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.size);
    sample_folder folder;
    // Two identifiers are given so that the cases differ visibly: after an error GEORGE must not
    // be drawn either, otherwise both files must be there.
    auto result = run(folder, sample_arguments({c.size}), "SUSAN\nGEORGE\n");
    // Tests the first character, which is the terminating zero when the expected message is empty.
    if (*c.in_error_output) {
      EXPECT_EQ(result.exit_status, 2) << "the main menu follows the error";
      EXPECT_EQ(result.err, c.in_error_output + std::string("\n") + no_keyboard);
      EXPECT_EQ(written_files(folder), std::vector<std::string>{}) << "the error ends the prompt";
    } else {
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      expect_file(folder, "SUSAN.TRE", "susan.tre");
      expect_file(folder, "GEORGE.TRE", "george.tre");
    }
  }
}

TEST(stemma_command_line, a_person_who_is_their_own_ancestor_does_not_stop_the_layout_from_ending) {
  scratch_folder folder;
  // A is the child of B and B the child of A.
  test_support::write_file(folder / "LOOP.DAT", stemma_runs::dat_record("A", "M,0", "B,W") +
                                                    stemma_runs::dat_record("B", "M,0", "A,W") +
                                                    stemma_runs::dat_record("W", "F,0"));
  auto result = run(folder, {"LOOP.DAT", "/p0", "/e0"}, "A\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Either outcome passes, a diagram or a table that is too small, because the point is that
  // following the parents in a circle comes to an end.
  EXPECT_TRUE(file_exists(folder / "A.TRE") || contains(result.err, "Too few rows in table (8)")) << result.err;
}

}  // namespace
