// Pictures exchanged with Pillow: what our tools write, Pillow reads as the
// same pixels, and pictures that Pillow writes (with other printer words in
// the header, so another checksum) our tools read.
#include <gtest/gtest.h>

#include "tool_runs.h"

namespace {

using namespace tool_runs;
using test_support::pixels;

// Checks the MSP format in both directions with Pillow as the independent party, reached through a
// Python script. One test joins and reframes pictures with our tools and has Pillow read each
// result; the other has Pillow write a picture that reframe measures and stackpic doubles. Both
// compare with pictures pasted in memory.
const char* const python = "/usr/bin/python3";
const std::string script = std::string(TESTS_FOLDER) + "/picture_tools/pillow_msp.py";

// Fixes the script name. The qualified call goes to the shared helper, which takes the script as
// its first argument.
pixels pillow_reads(const std::string& file) { return tool_runs::pillow_reads("pillow_msp.py", file); }

TEST(pillow, reads_what_our_tools_write_as_the_same_pixels) {
  test_support::scratch_folder folder;
  pixels left = test_support::pattern_pixels(24, 10, 5), right = test_support::pattern_pixels(40, 16, 6);
  put_picture(folder, "left.msp", left);
  put_picture(folder, "right.msp", right);
  ASSERT_EQ(run_tool("sidejoin", {"left.msp", "right.msp", "joined.msp"}, folder.path()).exit_status, 0);
  pixels expected = test_support::blank_pixels(64, 16);
  paste(expected, left, 0, 6);
  paste(expected, right, 24, 0);
  EXPECT_EQ(test_support::difference(expected, pillow_reads(folder / "joined.msp")), "");
  ASSERT_EQ(run_tool("reframe", {"joined.msp", "8", "-24", "2", "-1"}, folder.path()).exit_status, 0);
  // The width is 64 + 8 - 24 = 48 and the height 16 + 2 - 1 = 17. Columns 0 to 39 and rows 0 to 14
  // of the joined picture survive and move to (8, 2).
  pixels reframed = test_support::blank_pixels(48, 17);
  paste(reframed, cut(expected, 0, 0, 40, 15), 8, 2);
  EXPECT_EQ(test_support::difference(reframed, pillow_reads(folder / "joined.msp")), "");
}

TEST(pillow, writes_pictures_that_our_tools_read) {
  test_support::scratch_folder folder;
  auto written = test_support::run(python, {script, "write", folder / "pillow.msp", "32", "12"});
  ASSERT_EQ(written.exit_status, 0) << written.err;
  // The pattern is made inside the script, so what Pillow reads back serves as the reference.
  pixels from_pillow = pillow_reads(folder / "pillow.msp");
  std::string header = test_support::read_file(folder / "pillow.msp").substr(0, 32);
  ASSERT_EQ(header.size(), 32u);

  auto size = run_tool("reframe", {"pillow.msp"}, folder.path());
  EXPECT_NE(size.out.find("is 32 pixels wide by 12 pixels high"), std::string::npos) << size.out;
  ASSERT_EQ(run_tool("stackpic", {"pillow.msp", "pillow.msp", "both.msp"}, folder.path()).exit_status, 0);
  pixels expected = test_support::blank_pixels(32, 24);
  paste(expected, from_pillow, 0, 0);
  paste(expected, from_pillow, 0, 12);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "both.msp")), "");
  EXPECT_EQ(test_support::difference(expected, pillow_reads(folder / "both.msp")), "");
}

}  // namespace
