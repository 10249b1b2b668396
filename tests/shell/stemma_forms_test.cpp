// The forms of the real stemma, driven by key scripts from its main menu:
// members added, corrected, reordered and removed through Adjust pedigree,
// the settings changed through the settings form, and the files written
// afterwards.
#include <gtest/gtest.h>

#include <cctype>

#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;

std::string all_snapshots(const test_support::scratch_folder& folder) {
  return stemma_runs::all_snapshots(folder.path());
}

// The width and height in an MSP file's header.
std::pair<int, int> picture_size(const std::string& path) {
  std::string header = test_support::read_file(path).substr(0, 8);
  auto word = [&](std::size_t at) {
    return int(static_cast<unsigned char>(header[at])) | int(static_cast<unsigned char>(header[at + 1])) << 8;
  };
  return {word(4), word(6)};
}

// A and B, then C (son of A and B) and D (daughter of A and X9, who is not in
// the pedigree) added; C's diagnosis corrected, A's edit given up after
// changes; C promoted (C, A, B, D), A demoted (C, B, D, A), B removed (C, D,
// A); A drawn, which links again and adds B and X9 back as the mothers
// named; the pedigree saved.
TEST(stemma_forms, adjust_pedigree_then_display_and_save) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "START.DAT",
                           stemma_runs::dat_record("A", "M,0") + stemma_runs::dat_record("B", "F,0"));
  const std::string keys =
      "a Enter  Enter"
      "  \"C\" Down \"m\" Down Down \"A\" Down \"B\" F10 Space"
      "  \"D\" Down \"f\" Down Down \"A\" Down \"X9\" Down \"born 1970\" F10 Space"
      "  Esc"
      "  e Enter  \"C\" Enter Down Down \"2\" F10 Space  \"A\" Enter \"Z\" Enter \"F\" Enter \"9\" Enter Esc  Esc"
      "  p Enter \"C\" Enter Esc"
      "  d Enter \"A\" Enter Esc"
      "  r Enter \"B\" Enter Esc"
      "  Esc"
      "  d Enter Space Space \"A\" Enter Esc"
      "  s Enter Ctrl-Home \"OUT.DAT\" Enter"
      "  q Enter";
  auto result = run(folder, {"START.DAT", "/m", "/p0", "/e0"}, "", keys, {{"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  ASSERT_TRUE(test_support::file_exists(folder / "OUT.DAT"));
  EXPECT_EQ(stemma_runs::shown(test_support::read_file(folder / "OUT.DAT")),
            stemma_runs::shown(stemma_runs::data("adjusted.dat")));
  const std::string snapshots = all_snapshots(folder);
  EXPECT_TRUE(contains(snapshots, "║Adding B, mother of C")) << "the member removed comes back as the mother named";
  EXPECT_TRUE(contains(snapshots, "║Adding X9, mother of D"));
  const std::string tree = test_support::read_file(folder / "A.TRE");
  for (const char* shown : {"A M", "B F", "C M", "X9 F", "D F", "born 1970"})
    EXPECT_TRUE(contains(tree, shown)) << shown << " in\n" << tree;
}

TEST(stemma_forms, edits_given_up_leave_every_byte_of_the_saved_pedigree_as_it_was) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  // Saved first as it was loaded, then after two edits given up with Esc and
  // a new member given up, each after fields were changed and left with Enter.
  const std::string keys =
      "s Enter Ctrl-Home \"BEFORE.DAT\" Enter"
      "  a Enter"
      "  e Enter  \"MARY\" Enter \"MAY\" Enter \"F\" Enter Ctrl-End \"3\" Enter Ctrl-End Enter Ctrl-End Enter"
      "  \"x\" Enter Esc"
      "  \"JOHN\" Enter Up Ctrl-End \"new line\" Enter Up Up Esc  Esc"
      "  a Enter \"NEW\" Enter \"M\" Esc"
      "  Esc"
      "  s Enter Ctrl-Home \"AFTER.DAT\" Enter"
      "  q Enter";
  auto result = run(folder, {"FAMILY.DAT", "/m"}, "", keys);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  ASSERT_TRUE(test_support::file_exists(folder / "BEFORE.DAT"));
  ASSERT_TRUE(test_support::file_exists(folder / "AFTER.DAT"));
  EXPECT_EQ(stemma_runs::shown(test_support::read_file(folder / "AFTER.DAT")),
            stemma_runs::shown(test_support::read_file(folder / "BEFORE.DAT")));
}

// Pictures of GEORGE's family are 6 columns wide: 6 x (40 + 16) pixels with
// /sw40, then 6 x (24 + 16) once the settings form has refused a symbol width
// of 20 (20 + 16 is no multiple of 8) and taken 24.
TEST(stemma_forms, the_settings_form_refuses_widths_that_do_not_total_a_multiple_of_8_and_takes_effect) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  const std::string keys =
      "d Enter \"GEORGE\" Enter Esc Esc"
      "  c Enter Enter Enter"
      "  Enter Enter Enter Enter \"SECOND.MSP\" Enter Enter Enter Enter \"20\" Enter Enter \"16\" F10 Space"
      "  \"24\" F10 Space"
      "  d Enter \"GEORGE\" Enter Esc Esc"
      "  q Enter";
  auto result = run(folder, {"FAMILY.DAT", "/m", "/sw40"}, "", keys,
                    {{"STEMMA_DISPLAY", "none"}, {"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(picture_size(folder / "GEORGE.MSP"), std::make_pair(6 * 56, 372));
  EXPECT_EQ(picture_size(folder / "SECOND.MSP"), std::make_pair(6 * 40, 372));
  const std::string snapshots = all_snapshots(folder);
  EXPECT_TRUE(contains(snapshots, "║ ║Symbol and gap width must total a multiple of 8")) << "refused first";
  EXPECT_TRUE(contains(snapshots, "║Press F10 to accept edit , ESC to abort"));
}

// The settings form's file name decides the format as /f does: GEORGE.svg
// saves an SVG drawing, GEORGE.png a PNG picture (typed over the first).
TEST(stemma_forms, a_file_name_from_the_settings_form_ending_in_svg_or_png_saves_a_drawing_or_a_png_picture) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  const std::string keys =
      "c Enter Enter Enter  Enter Enter Enter Enter \"GEORGE.svg\" F10 Space"
      "  d Enter \"GEORGE\" Enter Esc Esc"
      "  c Enter Enter Enter  Enter Enter Enter Enter \"GEORGE.png\" F10 Space"
      "  d Enter \"GEORGE\" Enter Esc Esc"
      "  q Enter";
  auto result = run(folder, {"FAMILY.DAT", "/m"}, "", keys, {{"STEMMA_DISPLAY", "none"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_FALSE(test_support::file_exists(folder / "GEORGE.MSP"));
  EXPECT_EQ(test_support::xml_faults(folder / "GEORGE.svg"), "");
  EXPECT_EQ(test_support::svg_disagreement(test_support::pixels_from_msp(stemma_runs::data("george.msp")),
                                           test_support::render_svg(folder / "GEORGE.svg", 16)),
            "");
  stemma_runs::expect_png_of(folder, "GEORGE.png", "george.msp");
}

}  // namespace
