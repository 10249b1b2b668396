// Drawing at the prompt: pictures by default, errors while drawing, notices
// of linking, and diagrams near the limits of the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sample_family_runs.h"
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

TEST(stemma_drawing, pictures_are_drawn_by_default) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.MSP"});
}

TEST(stemma_drawing, picture_widths_must_total_a_multiple_of_8_only_for_pictures) {
  sample_folder folder;
  auto picture = run(folder, {"FAMILY.DAT", "/sw24", "/gw12"}, "SUSAN\n");
  EXPECT_EQ(picture.exit_status, 2) << "the main menu follows the error: " << picture.err;
  EXPECT_TRUE(contains(picture.err, "Symbol and gap width must total a multiple of 8")) << picture.err;
  EXPECT_FALSE(contains(picture.err, "fg_init")) << "nothing is drawn";
  auto text = run(folder, sample_arguments({"/sw24", "/gw12"}), "SUSAN\n");
  EXPECT_EQ(text.exit_status, 0) << text.err;
  expect_file(folder, "SUSAN.TRE", "susan.tre");
}

// GEORGE's diagram file cannot be written: a folder of that name stands in its place.
TEST(stemma_drawing, an_error_while_drawing_brings_the_prompt_back_until_a_blank_line_follows_it) {
  struct drawing_case {
    const char* what;
    std::vector<std::string> arguments;
    const char* input;
    const char* blocked;
    const char* message;
    std::vector<std::string> files;
    bool main_menu;  // the main menu follows, and with no keyboard the run ends with status 2
  } cases[] = {
      {"a picture not saved",
       {"FAMILY.DAT"},
       "GEORGE\nSUSAN\n",
       "GEORGE.MSP",
       "Could not save the picture as GEORGE.MSP: ",
       {"GEORGE.MSP", "SUSAN.MSP"},
       false},
      {"a picture not saved, then a blank line",
       {"FAMILY.DAT"},
       "GEORGE\n\nSUSAN\n",
       "GEORGE.MSP",
       "Could not save the picture as GEORGE.MSP: ",
       {"GEORGE.MSP"},
       true},
      {"a text diagram not written, then a blank line",
       sample_arguments(),
       "GEORGE\n\nSUSAN\n",
       "GEORGE.TRE",
       "Could not write the diagram file GEORGE.TRE: ",
       {"GEORGE.TRE", "SUSAN.TRE"},
       false},
  };
  for (const drawing_case& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    std::filesystem::create_directory(folder / c.blocked);
    auto result = run(folder, c.arguments, c.input);
    // A diagram asked for was not written: the run ends with status 1 (or
    // 2, the main menu's with no keyboard).
    EXPECT_EQ(result.exit_status, c.main_menu ? 2 : 1) << result.err;
    EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    EXPECT_EQ(result.err.ends_with(no_keyboard), c.main_menu) << result.err;
    EXPECT_EQ(written_files(folder), c.files);
  }
}

TEST(stemma_drawing, linking_notices_are_shown_and_the_diagram_still_drawn) {
  scratch_folder folder;
  test_support::write_file(folder / "ORPHAN.DAT", "C1\nF,0\nF1,M1\n");
  auto result = run(folder, {"ORPHAN.DAT", "/p0", "/e0"}, "F1\nF1\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Adding F1, father of C1\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "Adding M1, mother of C1\n")) << result.err;
  EXPECT_TRUE(file_exists(folder / "F1.TRE"));
}

TEST(stemma_drawing, band_lines_longer_than_240_characters_are_cut_and_a_note_says_so_once) {
  scratch_folder folder;
  // Thirteen generations: 13 x 20 + 12 x 3 = 296 characters in each band line.
  std::string pedigree = stemma_runs::dat_record("W0", "F,0");
  for (int g = 0; g <= 12; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    if (g < 12) pedigree += stemma_runs::dat_record("W" + std::to_string(g + 1), "F,0");
  }
  test_support::write_file(folder / "DEEP.DAT", pedigree);
  auto result = run(folder, {"DEEP.DAT", "/p0", "/e0", "/g20", "/r20"}, "P0\nP0\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string note = "Lines of the text diagram are cut at 240 characters";
  std::size_t first = result.err.find(note);
  EXPECT_NE(first, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(note, first + 1), result.err.rfind(note)) << "once for each diagram: " << result.err;
  std::string diagram = test_support::read_file(folder / "P0.TRE");
  std::size_t longest = 0;
  for (std::size_t start = 0, end; (end = diagram.find("\r\n", start)) != std::string::npos; start = end + 2)
    longest = std::max(longest, end - start);
  EXPECT_EQ(longest, 240u);
}

// Limits near the largest the 16-bit settings hold.
TEST(stemma_drawing, a_line_of_descent_of_thirty_thousand_generations_is_drawn_with_limits_to_match) {
  scratch_folder folder;
  const int generations = 30000;
  std::string pedigree;
  for (int g = 0; g < generations; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    pedigree += stemma_runs::dat_record("W" + std::to_string(g), "F,0");
  }
  test_support::write_file(folder / "LINE.DAT", pedigree);
  auto result = run(folder, {"LINE.DAT", "/p0", "/e0", "/l-2/l-3/l-4/l-5", "/g32767", "/r32767", "/fLINE.TRE"}, "P0\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Lines of the text diagram are cut at 240 characters")) << result.err;
  // One band line for each table column, the highest first, each the first
  // 240 characters of the generations side by side: the wives, each a
  // couple's only marriage piece over the line to its only child, the sons.
  std::string wives, marriages, sons;
  for (int g = 0; g < 11; ++g) {
    std::string wife = "W" + std::to_string(g) + " F", son = "P" + std::to_string(g) + " M";
    wives += wife + std::string(20 - wife.size(), ' ') + "   ";
    marriages += std::string(8, ' ') + "\xC3" + std::string(11, '\xC4') + "\xC4\xBF ";
    sons += son + std::string(20 - son.size(), ' ') + " \xC0\xC4";
  }
  EXPECT_EQ(stemma_runs::shown(test_support::read_file(folder / "LINE.TRE")),
            stemma_runs::shown(wives.substr(0, 240) + "\r\n" + marriages.substr(0, 240) + "\r\n" + sons.substr(0, 240) +
                               "\r\n"));
}

}  // namespace
