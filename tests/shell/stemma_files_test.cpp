// What the first users of the real stemma met with the files and scripts of
// today: a LINKAGE file named as a DAT file, configuration files that cannot
// draw, key lines of exactly 120 characters, batch runs with an identifier
// that is not there, one name for every diagram, and switches that are
// taken for files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/pedparms.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;
using stemma_runs::sample_path;
using test_support::file_exists;
using test_support::read_file;
using test_support::scratch_folder;
using test_support::write_file;

struct sample_folder : scratch_folder {
  sample_folder() { stemma_runs::put(*this, "FAMILY.DAT", sample_path("FAMILY.DAT")); }
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// fastlink's example pedigree: a PPD file (after MAKEPED) under the name
// pedfile.dat; where fastlink is not installed, its first lines as it has
// them, copied by hand.
void put_fastlink_example(const scratch_folder& folder) {
  const std::string installed = "/usr/share/doc/fastlink/examples/pedfile.dat";
  if (file_exists(installed)) {
    write_file(folder / "pedfile.dat", read_file(installed));
    return;
  }
  write_file(folder / "pedfile.dat",
             " 1  1  0  0  3  0  0 1 1  1 3  2 3  1 2 2 Linked   Mk Avail; Tr orig\n"
             " 1  2  0  0  3  0  0 2 0  0 0  2 2  0 0 0 Linked   Mk Unkno; Tr orig\n"
             " 1  3  1  2  0  4  4 2 0  1 3  2 2  1 2 2 Linked   Mk Avail; Tr orig\n"
             " 1  4  1  2  0  5  5 2 0  1 3  2 1  1 1 2 Linked   Mk Avail; Tr orig\n"
             " 1  5  1  2  0  6  6 1 0  1 3  2 2  1 2 2 Linked   Mk Avail; Tr orig\n");
}

const std::string linkage_hint =
    "pedfile.dat looks like a LINKAGE pedigree file: name it .PED or .PPD, or load it through the menu and choose its "
    "format";

// Loaded as the DAT file its name says, it gives no member: that is said
// once, instead of the reader's messages about genders and parents.
TEST(stemma_linkage_hint, a_linkage_file_named_as_dat_is_told_so_once) {
  scratch_folder folder;
  put_fastlink_example(folder);
  auto result = run(folder, {"pedfile.dat"}, "1001\n");
  EXPECT_EQ(result.exit_status, 2) << "the main menu follows, and there is no keyboard";
  EXPECT_EQ(count_of(result.err, linkage_hint), 1u) << result.err;
  EXPECT_FALSE(contains(result.err, "Bad gender")) << result.err;
  EXPECT_FALSE(contains(result.err, "Father but no mother")) << result.err;
  EXPECT_FALSE(contains(result.err, "Pedigree is empty")) << result.err;
}

// In the menus the format menu follows the note: chosen as a PPD file, the
// family is read and drawn.
TEST(stemma_linkage_hint, in_the_menus_the_format_is_asked_for_and_the_file_read_in_it) {
  scratch_folder folder;
  put_fastlink_example(folder);
  std::filesystem::create_directory(folder / "shots");
  const std::string keys = "Space Down Down Down Enter  d Enter \"1001\" Enter Esc  q Enter";
  auto result = run(folder, {"pedfile.dat", "/m", "/p0", "/e0"}, "", keys, {{"STEMMA_SNAPSHOT", folder / "shots"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string shots = stemma_runs::all_snapshots(folder / "shots");
  EXPECT_EQ(count_of(shots, "║pedfile.dat looks like a LINKAGE pedigree file"), 1u);
  EXPECT_TRUE(contains(shots, "║Indicate format of file")) << shots;
  const std::string tree = read_file(folder / "1001.TRE");
  for (const char* member : {"1001 M", "1002 F", "1003 F", "1004 F", "1005 M"})
    EXPECT_TRUE(contains(tree, member)) << member << " in\n" << tree;
}

// A DAT file whose first line reads as numbers, but whose records are DAT
// records, is read as ever: its members, and any message as it was.
TEST(stemma_linkage_hint, a_dat_file_that_begins_with_numbers_is_read_as_dat) {
  scratch_folder folder;
  write_file(folder / "numbers.dat", stemma_runs::dat_record("1 2 3 4 5", "M,0") + stemma_runs::dat_record("7", "U,0"));
  auto result = run(folder, {"numbers.dat", "/p0", "/e0"}, "1\n");
  EXPECT_EQ(result.exit_status, 2) << result.err;
  EXPECT_TRUE(contains(result.err, "Bad gender : U in 7")) << result.err;
  EXPECT_FALSE(contains(result.err, "LINKAGE")) << result.err;
}

// STEMMA.CFG is held to the settings form's ranges: a value outside is named
// once, with its field, and its default draws.
TEST(stemma_configuration, numbers_that_cannot_draw_are_named_and_their_defaults_draw) {
  sample_folder folder;
  pedparms settings;
  settings.generations = 1;
  settings.symbol_width = 0;
  settings.max_columns = 0;
  {
    test_support::current_folder here(folder.path());
    ASSERT_EQ(settings.save("1.2", "STEMMA.CFG"), 1);
  }
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0", "/l-4/l-5"}, "GEORGE\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err,
            "Symbol width in STEMMA.CFG is 0, outside 4 - 200: the default 24 is kept\n"
            "Generations to print in STEMMA.CFG is 1, outside 2 - 200: the default 6 is kept\n"
            "Max columns in STEMMA.CFG is 0, outside 1 - 5000: the default 200 is kept\n");
  stemma_runs::expect_file(folder, "GEORGE.TRE", "george.tre");
  auto picture = run(folder, {"FAMILY.DAT"}, "GEORGE\n", "", {{"STEMMA_DISPLAY", "none"}});
  EXPECT_EQ(picture.exit_status, 0) << picture.err;
  stemma_runs::expect_picture(folder, "GEORGE.MSP", "george.msp");
}

// A key line of exactly 120 characters keeps its line end (the key goes on);
// one of 121 characters is read as two lines, as ever.
TEST(stemma_key_lines, a_line_end_right_after_120_characters_belongs_to_that_line) {
  scratch_folder folder;
  std::filesystem::create_directory(folder / "shots");
  const std::string long_text(118, 'a');  // "1 " and 118 characters: 120
  // (The text, longer than 80 characters, is noted as cut: Space.)
  write_file(folder / "key120.txt", "1 " + long_text + "\n2 Second\n");
  write_file(folder / "key121.txt", "1 " + long_text + "b\n2 Second\n");
  const std::string keys =
      "m Enter \"key120.txt\" Enter Space \"K120.TRE\" Enter"
      "  m Enter Ctrl-Home \"key121.txt\" Enter Space q Enter";
  auto result = run(folder, {"/m", "/p0", "/e0"}, "", keys, {{"STEMMA_SNAPSHOT", folder / "shots"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string key120 = read_file(folder / "K120.TRE");
  EXPECT_TRUE(contains(key120, "Second")) << key120;
  EXPECT_EQ(count_of(key120, "M"), 2u) << "two key lines: " << key120;
  EXPECT_TRUE(contains(stemma_runs::all_snapshots(folder / "shots"), "║Bad key line format: b"))
      << "the rest of the 121 characters, b, is a key line without a number";
}

// With no keyboard an identifier that is not in the pedigree is reported
// and the next line read: the diagrams around it are drawn, the status is 1.
TEST(stemma_batch, an_identifier_not_found_is_reported_and_the_run_goes_on) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0", "/l-4/l-5"}, "GEORGE\nNOBODY\nSUSAN\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "NOBODY not found in pedigree\n");
  stemma_runs::expect_file(folder, "GEORGE.TRE", "george.tre");
  stemma_runs::expect_file(folder, "SUSAN.TRE", "susan.tre");
}

// With a keyboard (here a key script with keys left) the main menu follows,
// and the identifiers after it are not read.
TEST(stemma_batch, with_a_keyboard_the_main_menu_follows) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0"}, "NOBODY\nSUSAN\n", "Space q Enter");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(file_exists(folder / "SUSAN.TRE"));
}

// A /f name with "*" names each diagram after its identifier, in a folder
// if it has one; switches after it need a blank.
TEST(stemma_names, a_star_in_the_file_name_stands_for_each_identifier) {
  sample_folder folder;
  std::filesystem::create_directory(folder / "out");
  auto result = run(folder, {"FAMILY.DAT", "/f*.svg"}, "GEORGE\nSUSAN\n/fout/*.png /l-4\nJOHN\n/f*.TRE /p0 /e0\nPAUL\n",
                    "", {{"STEMMA_DISPLAY", "none"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test_support::xml_faults(folder / "GEORGE.svg"), "");
  EXPECT_EQ(test_support::xml_faults(folder / "SUSAN.svg"), "");
  EXPECT_GT(test_support::png_pixels_in_pillow(folder / "out/JOHN.png").width, 0);
  EXPECT_TRUE(file_exists(folder / "PAUL.TRE"));
  std::vector<std::string> names = test_support::folder_names(folder.path());
  EXPECT_EQ(names, (std::vector<std::string>{"FAMILY.DAT", "GEORGE.svg", "PAUL.TRE", "SUSAN.svg", "out"}));
}

// Switches are switches: an argument after the first that begins with "/"
// is read as switches whatever exists at / (here /tmp, which is /t with the
// title "mp", whether or not such a folder exists), and the switches before
// it are applied.
TEST(stemma_switches, after_the_pedigree_file_a_slash_begins_switches_whatever_exists) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0", "/l-4/l-5", "/tmp"}, "GEORGE\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string tree = read_file(folder / "GEORGE.TRE");
  EXPECT_EQ(tree.substr(0, 4), "mp\r\n") << "the title first, then the diagram of /p0";
  EXPECT_EQ(tree.substr(4), stemma_runs::data("george.tre"));
}

}  // namespace
