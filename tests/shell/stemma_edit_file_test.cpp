// Edit a file from the main menu, and the edited file loaded afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;
using stemma_runs::sample_path;
using test_support::scratch_folder;

TEST(stemma_edit_file, a_record_copied_as_a_block_and_saved_is_a_member_once_the_file_is_loaded) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  std::string family = test_support::read_file(folder / "FAMILY.DAT");
  // Edit a file, Edit old file; GEORGE's 14 lines marked as a block, copied
  // to the empty last line and renamed; saved under its own name.
  std::string edit = "e Enter Enter \"FAMILY.DAT\" Enter F6 ";
  for (int k = 0; k < 14; ++k) edit += "Down ";
  edit += "F6 Ctrl-PgDn F3 \"NEW\" Esc Enter Enter ";
  // Load pedigree file, then Save pedigree file as NEW.DAT, and Quit.
  std::string load_and_save = "l Enter \"FAMILY.DAT\" Enter s Enter End Ctrl-Home \"NEW.DAT\" Enter q Enter";
  auto result = run(folder, {}, "", edit + load_and_save);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::string george = family.substr(0, family.find("MARY\n"));
  EXPECT_EQ(test_support::read_file(folder / "FAMILY.DAT"), family + "NEW" + george) << "LF line ends kept";
  std::string saved = test_support::read_file(folder / "NEW.DAT");
  EXPECT_TRUE(contains(saved, "\r\nNEWGEORGE\r\nM,0\r\n")) << saved;
}

}  // namespace
