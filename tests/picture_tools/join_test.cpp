// sidejoin and stackpic, run as a user runs them.
#include <unistd.h>

#include <gtest/gtest.h>

#include "picture_tools/join.h"
#include "tool_runs.h"

namespace {

using namespace tool_runs;
using test_support::pixels;

// Runs sidejoin and stackpic in a scratch folder and compares the picture they leave, pixel by
// pixel, with one pasted together in memory. The fixture writes small.msp and large.msp from
// pixels that it keeps, so an expected picture is built from the members even after a run has
// replaced one of the files. Tests of refused input check the exit status, the error text and that
// an existing target and the folder's list of names stay as they were. The argument parser and the
// usage text are also called directly. The memory test stands outside the fixture because it
// passes its own environment to the tool.
class join_test : public testing::Test {
 protected:
  test_support::scratch_folder folder;
  // Both widths are multiples of 8, since a width such as 12 is refused (see the bad inputs
  // below). The sizes differ in both directions, so a wrong alignment shows up as misplaced
  // pixels.
  pixels small = test_support::pattern_pixels(64, 40, 1);
  pixels large = test_support::pattern_pixels(128, 100, 2);
  void SetUp() override {
    put_picture(folder, "small.msp", small);
    put_picture(folder, "large.msp", large);
  }
  // Compares the whole file with the bytes saved before the run. The exact list of names catches a
  // work file under any name, not just TEMPTEMP.MSP, but it also means that the caller must have
  // made bad.msp and new.msp, and nothing else, beside the fixture's two pictures.
  void expect_untouched_and_no_work_file(const std::string& name, const std::string& before) {
    EXPECT_EQ(test_support::read_file(folder / name), before) << name << " was changed";
    EXPECT_FALSE(test_support::file_exists(folder / "TEMPTEMP.MSP")) << "the work file was left behind";
    EXPECT_EQ(test_support::folder_names(folder.path()),
              (std::vector<std::string>{"bad.msp", "large.msp", "new.msp", "small.msp"}))
        << "a work file was left behind";
  }
};

TEST_F(join_test, sidejoin_puts_pictures_left_to_right_on_a_common_bottom_edge) {
  auto result = run_tool("sidejoin", {"small.msp", "large.msp", "new.msp"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The width is 64 + 128 = 192 and the height is the larger of 40 and 100. The small picture
  // starts at row 100 - 40 = 60, and the rows above it stay blank.
  pixels expected = test_support::blank_pixels(192, 100);
  paste(expected, small, 0, 60);
  paste(expected, large, 64, 0);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "new.msp")), "");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(test_support::file_exists(folder / "TEMPTEMP.MSP"));
}

TEST_F(join_test, stackpic_puts_the_first_picture_at_the_top) {
  auto result = run_tool("stackpic", {"small.msp", "large.msp", "new.msp"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // Here the heights add up, 40 + 100 = 140, and the width is the larger one. The small picture
  // keeps to the left edge, with columns 64 to 127 blank beside it.
  pixels expected = test_support::blank_pixels(128, 140);
  paste(expected, small, 0, 0);
  paste(expected, large, 0, 40);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "new.msp")), "");
}

TEST_F(join_test, three_pictures_keep_their_argument_order) {
  pixels third = test_support::pattern_pixels(16, 8, 3);
  put_picture(folder, "third.msp", third);
  // The same file is named twice, so an input may be opened more than once in a run. The offsets
  // add up the heights: 8 for small, 8 + 40 = 48 for the second copy, 56 in all.
  ASSERT_EQ(run_tool("stackpic", {"third.msp", "small.msp", "third.msp", "new.msp"}, folder.path()).exit_status, 0);
  pixels expected = test_support::blank_pixels(64, 56);
  paste(expected, third, 0, 0);
  paste(expected, small, 0, 8);
  paste(expected, third, 0, 48);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "new.msp")), "");
}

TEST_F(join_test, the_new_file_may_be_one_of_the_inputs) {
  ASSERT_EQ(run_tool("sidejoin", {"small.msp", "large.msp", "small.msp"}, folder.path()).exit_status, 0);
  // The run has replaced small.msp, so the expected picture has to come from the member and not
  // from the file. It matches only if the tool read the old picture before putting the new one in
  // its place.
  pixels expected = test_support::blank_pixels(192, 100);
  paste(expected, small, 0, 60);
  paste(expected, large, 64, 0);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "small.msp")), "");
}

TEST_F(join_test, a_wildcard_joins_every_match_in_name_order_the_new_file_too) {
  put_picture(folder, "new.msp", test_support::pattern_pixels(8, 8, 4));
  // Read before the run, which overwrites new.msp with the joined picture that includes it.
  pixels old_new = picture_in(folder, "new.msp");
  auto result = run_tool("sidejoin", {"*.msp", "new.msp"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // Name order is large, new, small, so the columns start at 0, 128 and 128 + 8 = 136. On the
  // common bottom edge the 8 rows of the old new.msp start at 100 - 8 = 92.
  pixels expected = test_support::blank_pixels(128 + 8 + 64, 100);
  paste(expected, large, 0, 0);
  paste(expected, old_new, 128, 92);
  paste(expected, small, 136, 60);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "new.msp")), "");
}

TEST_F(join_test, a_pattern_that_matches_nothing_is_dropped) {
  ASSERT_EQ(run_tool("sidejoin", {"*.pcx", "small.msp", "large.msp", "new.msp"}, folder.path()).exit_status, 0);
  EXPECT_EQ(picture_in(folder, "new.msp").width, 192);
  // Once the pattern is dropped two names remain, one input and the target, which is one too few.
  // The names are therefore counted after the wildcards are expanded.
  auto too_few = run_tool("sidejoin", {"*.pcx", "small.msp", "new.msp"}, folder.path());
  EXPECT_EQ(too_few.exit_status, 1);
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // text begins with "Usage:".
  EXPECT_EQ(too_few.err.rfind("Usage:", 0), 0u) << too_few.err;
}

TEST_F(join_test, too_few_names_give_the_usage_text_and_touch_nothing) {
  for (const char* tool : {"sidejoin", "stackpic"}) {
    auto result = run_tool(tool, {"small.msp", "large.msp"}, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    // join_usage gives the text without a final newline, which the tool adds when it prints.
    std::string expected =
        std::string(join_usage(std::string(tool) == "sidejoin" ? joining::side_by_side : joining::stacked)) + "\n";
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"large.msp", "small.msp"}));
  }
  EXPECT_EQ(std::string(join_usage(joining::side_by_side)),
            "Usage:\n   SIDEJOIN leftfile nextfile1 [nextfile2 ...] newfile");
  EXPECT_EQ(std::string(join_usage(joining::stacked)), "Usage:\n   STACKPIC topfile nextfile1 [nextfile2 ...] newfile");
}

// One damaged input file and the way both tools must refuse it.
struct bad_input {
  const char* what;
  // A std::string, because the header bytes contain zeros that would end a C string early.
  std::string bytes;
  int exit_status;
  // Searched for as a part of the error output, so text around it may differ between the cases.
  const char* message;
};

// Takes the 32-byte header of a real 8 by 1 picture and overwrites its width (bytes 4 and 5) and
// height (bytes 6 and 7), low byte first: 40 becomes 0x28 0x00. The other header bytes stay as
// they were, and the rows that follow need not fit the claimed size.
std::string header_claiming(int width, int height, const std::string& rows) {
  pixels p = test_support::blank_pixels(8, 1);
  std::string bytes = test_support::msp_bytes(p).substr(0, 32);
  bytes[4] = char(width & 0xFF);
  bytes[5] = char(width >> 8);
  bytes[6] = char(height & 0xFF);
  bytes[7] = char(height >> 8);
  return bytes + rows;
}

TEST_F(join_test, bad_inputs_are_refused_and_leave_the_new_file_as_it_was) {
  // The claimed size sets how many row bytes must follow. A 64 by 40 picture needs 8 * 40 = 320
  // bytes and gets 100, and 65535 x 65535 claims over 500 million with 3 present. The picture of
  // width 12 has its full 2 * 2 = 4 bytes, so that its width is what gets it refused, with exit
  // status 2 instead of 1.
  const bad_input cases[] = {
      {"an empty file", "", 1, "File read failed in msp_file::msp_file()"},
      {"a cut header", std::string(20, 'D'), 1, "File read failed in msp_file::msp_file()"},
      {"rows missing", header_claiming(64, 40, std::string(100, '\xFF')), 1, "bad.msp is cut short"},
      {"65535 x 65535 over a few bytes", header_claiming(65535, 65535, "abc"), 1, "bad.msp is cut short"},
      {"a width that is not a multiple of 8", header_claiming(12, 2, std::string(4, '\xFF')), 2,
       "Width not divisible by 8 in peek()"},
      {"a width of 0", header_claiming(0, 10, ""), 1, "bad.msp holds no picture"},
      {"a height of 0", header_claiming(16, 0, ""), 1, "bad.msp holds no picture"},
  };
  // The target has to exist beforehand, both to show that a refused run keeps it and because the
  // list of expected names includes it.
  put_picture(folder, "new.msp", small);
  std::string before = test_support::read_file(folder / "new.msp");
  for (const bad_input& c : cases) {
    test_support::write_file(folder / "bad.msp", c.bytes);
    for (const char* tool : {"sidejoin", "stackpic"}) {
      auto result = run_tool(tool, {"large.msp", "bad.msp", "new.msp"}, folder.path());
      EXPECT_EQ(result.exit_status, c.exit_status) << tool << ", " << c.what << ": " << result.err;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << tool << ", " << c.what << ": " << result.err;
      expect_untouched_and_no_work_file("new.msp", before);
    }
  }
}

TEST_F(join_test, a_missing_input_is_named) {
  auto result = run_tool("sidejoin", {"small.msp", "gone.msp", "new.msp"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  // The message names the missing input and not the target, and the check below shows that no
  // target was begun.
  EXPECT_EQ(result.err, "Could not open gone.msp\n");
  EXPECT_FALSE(test_support::file_exists(folder / "new.msp"));
}

TEST_F(join_test, a_joined_picture_wider_than_a_file_can_hold_is_refused) {
  // 40000 fits the 16-bit width of the header but twice that does not. A height of 1 keeps the
  // file small.
  pixels wide = test_support::blank_pixels(40000, 1);
  put_picture(folder, "wide.msp", wide);
  auto result = run_tool("sidejoin", {"wide.msp", "wide.msp", "new.msp"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("80000 pixels wide"), std::string::npos) << result.err;
  EXPECT_FALSE(test_support::file_exists(folder / "new.msp"));
  EXPECT_FALSE(test_support::file_exists(folder / "TEMPTEMP.MSP"));
}

// The work file is made beside the new picture: where it cannot be, the tool
// fails and the picture stays as it was.
TEST_F(join_test, a_folder_where_the_work_file_cannot_be_made_leaves_everything_as_it_was) {
  // As root no permission stops a write; /proc takes no new files from anyone.
  const bool root = ::geteuid() == 0;
  // Either way the target exists and can be read, while its folder accepts no new file.
  const std::string target = root ? "/proc/version" : folder / "locked/new.msp";
  if (!root) {
    ::mkdir((folder / "locked").c_str(), 0755);
    // Has to come before the folder loses its write permission.
    put_picture(folder, "locked/new.msp", small);
    ::chmod((folder / "locked").c_str(), 0555);
  }
  const std::string before = test_support::read_file(target);
  auto result = run_tool("sidejoin", {folder / "small.msp", folder / "large.msp", target}, folder.path());
  EXPECT_NE(result.exit_status, 0);
  // The system's own reason follows the colon and depends on the target, so just the beginning is
  // compared.
  EXPECT_EQ(result.err.rfind("Could not open a work file beside " + target + ": ", 0), 0u) << result.err;
  EXPECT_EQ(test_support::read_file(target), before);
  if (!root) {
    EXPECT_EQ(test_support::folder_names(folder / "locked"), std::vector<std::string>{"new.msp"});
  }
}

TEST_F(join_test, help_or_version_anywhere_is_all_that_is_asked_and_no_wildcard_is_expanded) {
  // Expanding the pattern would find the fixture's two pictures, so the empty inputs below prove
  // that it was left alone. The option is placed between names to show that its position does not
  // matter.
  for (const auto& arguments : {std::vector<std::string>{folder / "*.msp", "--version", folder / "new.msp"},
                                std::vector<std::string>{"--version"}}) {
    std::optional<join_request> request = parse_join_arguments(arguments);
    ASSERT_TRUE(request) << arguments[0];
    EXPECT_EQ(request->asked, standard_option::version);
    EXPECT_EQ(request->inputs, std::vector<std::string>{});
    EXPECT_EQ(request->target, "");
  }
  // Two arguments are too few for a joining, yet the request is valid because help is asked for.
  EXPECT_EQ(parse_join_arguments({"--help", "x"})->asked, standard_option::help);
  EXPECT_EQ(parse_join_arguments({"a", "b", "c"})->asked, standard_option::none);
}

}  // namespace

namespace {

TEST(join_memory, a_band_that_memory_cannot_hold_ends_the_tool_with_code_8_and_changes_nothing) {
  test_support::scratch_folder folder;
  put_picture(folder, "a.msp", test_support::pattern_pixels(800, 64, 1));
  put_picture(folder, "new.msp", test_support::pattern_pixels(8, 8, 2));
  std::string before = test_support::read_file(folder / "new.msp");
  test_support::run_options options;
  options.folder = folder.path();
  // Two pictures 800 pixels wide join to 1600 pixels, or 200 bytes a row, twice this limit.
  options.environment["STEMMA_MEMORY_LIMIT"] = "100";  // not one row of the joined picture
  auto result = test_support::run(test_support::program_path("sidejoin"), {"a.msp", "a.msp", "new.msp"}, options);
  EXPECT_EQ(result.exit_status, 8);
  EXPECT_NE(result.err.find("Out of memory in sprite"), std::string::npos) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "new.msp"), before);
  EXPECT_FALSE(test_support::file_exists(folder / "TEMPTEMP.MSP"));
  // Catches a work file under any other name as well.
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"a.msp", "new.msp"}))
      << "the work file was left behind";
}

}  // namespace
