// reframe, run as a user runs it.
#include <gtest/gtest.h>

#include "picture_tools/reframe.h"
#include "tool_runs.h"

namespace {

using namespace tool_runs;
using test_support::pixels;

// Runs reframe on one picture in a scratch folder and compares the file it changes in place with a
// picture cut and pasted in memory. Margins come in the order left, right, top, bottom; positive
// ones add blank pixels and negative ones cut. The tests of refusals check that the file and the
// folder are as before, and where a bad request is stopped: by the argument count, by reframe's
// own checks or by peek() in the library. The last tests call the parsers directly, with no file
// involved.
const std::string help_for_filename =
    "To resize the file enter:\nREFRAME filename l r t b\nwhere l, r, t, and b are positive or negative numbers saying "
    "how many\n"
    "pixels to add or subtract to the left, right top and bottom edges.\nThe numbers for l and r must be divisible by "
    "8.\n";

// The picture is 640 by 400, large enough for uneven cuts, and its width is a multiple of 8 as the
// side margins must be.
class reframe_test : public testing::Test {
 protected:
  test_support::scratch_folder folder;
  pixels picture = test_support::pattern_pixels(640, 400, 9);
  void SetUp() override { put_picture(folder, "pic.msp", picture); }
  // The file's original bytes, encoded again from the pixels in memory, so the answer stays right
  // after the file on disk has changed.
  std::string before() const { return test_support::msp_bytes(picture); }
};

TEST_F(reframe_test, positive_margins_add_a_white_frame) {
  auto result = run_tool("reframe", {"pic.msp", "8", "8", "10", "10"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // 640 + 8 + 8 = 656 by 400 + 10 + 10 = 420, with the old corner at the left and top margins, (8,
  // 10).
  pixels expected = test_support::blank_pixels(656, 420);
  paste(expected, picture, 8, 10);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "pic.msp")), "");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"pic.msp"});
}

TEST_F(reframe_test, negative_margins_cut_the_edges) {
  ASSERT_EQ(run_tool("reframe", {"pic.msp", "-16", "0", "0", "-20"}, folder.path()).exit_status, 0);
  // The cut starts at column 16 and leaves 640 - 16 = 624 columns and 400 - 20 = 380 rows.
  EXPECT_EQ(test_support::difference(cut(picture, 16, 0, 624, 380), picture_in(folder, "pic.msp")), "");
}

TEST_F(reframe_test, equal_and_opposite_margins_move_the_picture) {
  ASSERT_EQ(run_tool("reframe", {"pic.msp", "0", "0", "5", "-5"}, folder.path()).exit_status, 0);
  pixels expected = test_support::blank_pixels(640, 400);
  // The size stays 400 + 5 - 5 = 400 rows. Rows 0 to 394 move down by 5, the last 5 are lost and
  // the top 5 become blank.
  paste(expected, cut(picture, 0, 0, 640, 395), 0, 5);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "pic.msp")), "");
}

TEST_F(reframe_test, one_name_reports_the_size_and_how_to_change_it) {
  auto result = run_tool("reframe", {"pic.msp"}, folder.path());
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "\n\nSize of file pic.msp is 640 pixels wide by 400 pixels high\n\n"
            "To resize the file enter:\nREFRAME pic.msp l r t b\nwhere l, r, t, and b are positive or negative "
            "numbers saying how many\npixels to add or subtract to the left, right top and bottom edges.\n"
            "The numbers for l and r must be divisible by 8.\n");
  EXPECT_EQ(test_support::read_file(folder / "pic.msp"), before());
}

TEST_F(reframe_test, side_margins_must_be_multiples_of_8) {
  // One case for each side. -12 is there because the remainder of a negative number has to be
  // tested too, and the 0 margins beside it are valid.
  for (auto margins : {std::vector<std::string>{"4", "0", "0", "0"}, {"0", "-12", "0", "0"}}) {
    std::vector<std::string> arguments{"pic.msp"};
    arguments.insert(arguments.end(), margins.begin(), margins.end());
    auto result = run_tool("reframe", arguments, folder.path());
    EXPECT_EQ(result.exit_status, 2);
    // This refusal prints the general help with the word "filename", unlike the size report, which
    // puts in the real name.
    EXPECT_EQ(result.err, help_for_filename);
    EXPECT_EQ(test_support::read_file(folder / "pic.msp"), before());
  }
  EXPECT_EQ(run_tool("reframe", {"pic.msp", "-8", "16", "3", "0"}, folder.path()).exit_status, 0)
      << "negative multiples are fine";
}

TEST_F(reframe_test, other_argument_counts_give_the_usage_text) {
  // One name or five arguments are the valid forms. The counts 0, 2, 4 and 6 lie on either side of
  // them.
  for (auto arguments : {std::vector<std::string>{},
                         {"pic.msp", "8"},
                         {"pic.msp", "8", "8", "8"},
                         {"pic.msp", "8", "8", "8", "8", "8"}}) {
    auto result = run_tool("reframe", arguments, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "Usage:\n   REFRAME filename or REFRAME filename l r t b\n");
  }
  EXPECT_EQ(test_support::read_file(folder / "pic.msp"), before());
}

TEST_F(reframe_test, margins_that_leave_nothing_are_refused_before_any_file_is_made) {
  // The widths give 640 - 320 - 320 = 0 and the heights 400 - 200 - 300 = -100, so both an empty
  // and a negative size are covered.
  for (auto margins : {std::vector<std::string>{"-320", "-320", "0", "0"}, {"0", "0", "-200", "-300"}}) {
    std::vector<std::string> arguments{"pic.msp"};
    arguments.insert(arguments.end(), margins.begin(), margins.end());
    auto result = run_tool("reframe", arguments, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("The margins leave nothing of pic.msp"), std::string::npos) << result.err;
    EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"pic.msp"});
    EXPECT_EQ(test_support::read_file(folder / "pic.msp"), before());
  }
}

TEST_F(reframe_test, a_kept_part_that_the_picture_does_not_have_is_refused_by_the_library) {
  // The new width, 640 - 648 + 656 = 648, is positive and passes the check for margins that leave
  // nothing. The kept part would start at column 648 of a picture 640 wide, so peek() refuses it,
  // with exit status 3.
  auto result = run_tool("reframe", {"pic.msp", "-648", "656", "0", "0"}, folder.path());
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, "Arguments inverted in peek()\n");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"pic.msp"});
  EXPECT_EQ(test_support::read_file(folder / "pic.msp"), before());
}

// The kept part is read before anything is written: a top margin larger
// than the new height leaves it inverted.
TEST_F(reframe_test, a_kept_part_turned_upside_down_by_the_margins_is_refused_before_anything_is_written) {
  put_picture(folder, "q.msp", test_support::pattern_pixels(16, 4, 3));
  const std::string q = test_support::read_file(folder / "q.msp");
  // The new height is 4 + 5 - 5 = 4, which looks valid, but cutting 5 rows from the bottom of a
  // picture with 4 leaves no row to keep.
  auto result = run_tool("reframe", {"q.msp", "0", "0", "5", "-5"}, folder.path());
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, "Arguments inverted in peek()\n");
  EXPECT_EQ(test_support::read_file(folder / "q.msp"), q);
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"pic.msp", "q.msp"}));
}

TEST_F(reframe_test, a_missing_or_cut_picture_is_reported) {
  auto missing = run_tool("reframe", {"gone.msp", "8", "8", "8", "8"}, folder.path());
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.err, "Could not open gone.msp\n");
  // The whole file is 32 + 80 * 400 = 32032 bytes. The first 1000 keep the header intact, so the
  // size is known and the missing rows are what is reported.
  test_support::write_file(folder / "cut.msp", test_support::msp_bytes(picture).substr(0, 1000));
  auto cut_short = run_tool("reframe", {"cut.msp", "8", "8", "8", "8"}, folder.path());
  EXPECT_EQ(cut_short.exit_status, 1);
  EXPECT_NE(cut_short.err.find("cut.msp is cut short"), std::string::npos) << cut_short.err;
  EXPECT_EQ(test_support::read_file(folder / "cut.msp"), test_support::msp_bytes(picture).substr(0, 1000));
}

TEST(reframe_arguments, margins_are_read_like_decimal_numbers) {
  struct margin_case {
    const char* text;
    // Reading stops at the first character that is not a digit, text without digits counts as 0,
    // and a number too large is held at 1000000 so that it cannot overflow.
    int value;
  } cases[] = {{"8", 8},     {"-16", -16},  {"+24", 24},
               {"  10", 10}, {"12abc", 12}, {"abc", 0},
               {"", 0},      {"-", 0},      {"99999999999999", 1000000}};
  for (const auto& c : cases) EXPECT_EQ(parse_margin(c.text), c.value) << '"' << c.text << '"';
}

TEST(reframe_arguments, one_name_or_a_name_and_four_margins) {
  auto size_only = parse_reframe_arguments({"a.msp"});
  ASSERT_TRUE(size_only);
  EXPECT_FALSE(size_only->change);
  auto change = parse_reframe_arguments({"a.msp", "8", "-8", "3", "x"});
  // Both levels are optional and are checked before the margins are read through them.
  ASSERT_TRUE(change && change->change);
  EXPECT_EQ(change->change->left, 8);
  EXPECT_EQ(change->change->right, -8);
  EXPECT_EQ(change->change->top, 3);
  // "x" has no digits and is taken as a margin of 0; it does not make the request invalid.
  EXPECT_EQ(change->change->bottom, 0);
  EXPECT_FALSE(parse_reframe_arguments({"a.msp", "1", "2"}));
  EXPECT_FALSE(parse_reframe_arguments({}));
}

TEST(reframe_arguments, help_or_version_anywhere_is_all_that_is_asked) {
  // Five arguments would otherwise be a full set of margins. With an option among them the file
  // name stays empty and no change is set, so a caller has to look at asked first.
  auto help = parse_reframe_arguments({"a.msp", "8", "--help", "8", "8"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->asked, standard_option::help);
  EXPECT_EQ(help->file, "");
  EXPECT_FALSE(help->change);
  auto version = parse_reframe_arguments({"--version"});
  ASSERT_TRUE(version);
  EXPECT_EQ(version->asked, standard_option::version);
  EXPECT_EQ(parse_reframe_arguments({"a.msp"})->asked, standard_option::none);
}

}  // namespace
