// Pictures too large for memory are printed in strips of 8 rows or columns:
// what reaches the paper is the same as from a copy in memory.
#include <gtest/gtest.h>

#include "printer_runs.h"
#include "stream_decoders.h"

namespace {

using namespace printer_runs;
using test_support::pixels;

// Room for a strip of 8 rows or columns of the picture below, not for all of it.
const std::map<std::string, std::string> short_of_memory{{"STEMMA_MEMORY_LIMIT", "120"}};
const pixels picture = test_support::pattern_pixels(48, 37, 31);

TEST(strips, dot_matrix_streams_are_the_same_byte_for_byte) {
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{"/P"}, {}, {"/D"}, {"/P", "/H"}, {"/H"}, {"/H", "/D", "/FF"}}) {
    std::string whole = printed(picture, switches), in_strips = printed(picture, switches, short_of_memory);
    EXPECT_EQ(whole, in_strips) << (switches.empty() ? "" : switches[0]) << " " << switches.size();
  }
}

TEST(strips, laser_pages_hold_the_same_dots) {
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{"/HP", "/P"}, {"/HP"}, {"/HP", "/H", "/P"}, {"/HP", "/D"}}) {
    std::string whole = printed(picture, switches), in_strips = printed(picture, switches, short_of_memory);
    EXPECT_GT(count(in_strips, "\x1b*r1A"), 1u);
    auto a = stream_decoders::decode_pcl(whole), b = stream_decoders::decode_pcl(in_strips);
    EXPECT_EQ(a.ink, b.ink);
    EXPECT_FALSE(a.ink.empty());
  }
}

TEST(strips, postscript_renders_the_same_pixels) {
  for (const char* orientation : {"/P", "/RO0"}) {
    test_support::scratch_folder folder;
    put_picture(folder, "in.msp", picture);
    ASSERT_EQ(run_hardpic({"in.msp", "whole.ps", "/PS", "/FF", orientation}, folder.path()).exit_status, 0);
    auto result = run_hardpic({"in.msp", "strips.ps", "/PS", "/FF", orientation}, folder.path(), short_of_memory);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_GT(count(test_support::read_file(folder / "strips.ps"), "} image"), 1u);
    pixels whole = render_postscript(folder / "whole.ps", 300, 800),
           strips = render_postscript(folder / "strips.ps", 300, 800);
    EXPECT_EQ(test_support::difference(whole, strips), "") << orientation;
    EXPECT_GT(ink_outside(whole, 0, 0, 0, 0), 0) << whole.width << "x" << whole.height;
  }
}

}  // namespace
