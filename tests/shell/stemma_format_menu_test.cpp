// The format menu, for a pedigree file whose name does not tell its format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::no_keyboard;
using stemma_runs::contains;
using stemma_runs::run;
using test_support::file_exists;
using test_support::scratch_folder;

// The format menu answered by a key script. The file holds DAT records with a
// bad gender in the second, so each reader tells itself by what it reports.
TEST(stemma_format_menu, an_unknown_extension_asks_for_the_format_then_goes_to_the_main_menu) {
  struct menu_case {
    const char* keys;
    const char* in_error_output;  // empty: nothing but the menu's note
  } cases[] = {
      {"Enter", "Bad gender : U in 2\n"},
      {"Down Enter", ""},  // SDF: every line is a record, none reports
      {"Down Down Enter", "Bad PED file format"},
      {"Down Down Down Enter", "Bad PPD file format"},
      {"p p Enter", "Bad PPD file format"},  // the first letter moves to the next item starting with it
      {"Esc", ""},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.keys);
    scratch_folder folder;
    test_support::write_file(folder / "FAMILY.TXT",
                             stemma_runs::dat_record("1", "M,0") + stemma_runs::dat_record("2", "U,0"));
    auto result = run(folder, {"FAMILY.TXT", "/p0"}, "1\n", c.keys);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    if (*c.in_error_output) {
      EXPECT_TRUE(contains(result.err, c.in_error_output)) << result.err;
    }
    EXPECT_FALSE(contains(result.err, "Bad gender") && std::string(c.keys) != "Enter") << result.err;
    EXPECT_TRUE(result.err.ends_with(no_keyboard)) << "never the prompt: " << result.err;
    EXPECT_FALSE(file_exists(folder / "1.TRE"));
  }
}

TEST(stemma_format_menu, shows_the_question_and_the_four_formats) {
  scratch_folder folder;
  test_support::write_file(folder / "FAMILY.TXT", "1\nM,0\n,\n");
  auto result = run(folder, {"FAMILY.TXT"}, "", "Esc", {{"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 2) << result.err;
  std::string screen = test_support::read_file(folder / "0001.txt");
  EXPECT_TRUE(contains(screen, "║Indicate format of file")) << screen;
  EXPECT_TRUE(contains(screen,
                       "\n     ║DAT file (STEMMA)            ║\n"
                       "     ║SDF file (FAMBASE)           ║\n"
                       "     ║PED file (before MAKEPED)    ║\n"
                       "     ║PPD file (after MAKEPED)     ║\n"))
      << screen;
}

TEST(stemma_format_menu, a_menu_without_keys_ends_stemma_with_status_2) {
  scratch_folder folder;
  test_support::write_file(folder / "FAMILY.TXT", "1\nM,0\n,\n");
  auto result = run(folder, {"FAMILY.TXT"}, "1\n");
  EXPECT_EQ(result.exit_status, 2) << result.err;
}

}  // namespace
