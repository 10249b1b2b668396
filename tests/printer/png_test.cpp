// PNG pictures printed: the streams are those of the same MSP picture,
// from a copy in memory and, when memory is short, in strips.
#include <gtest/gtest.h>

#include "printer_runs.h"
#include "stream_decoders.h"

namespace {

using namespace printer_runs;

const pixels picture = test_support::pattern_pixels(48, 37, 31);
const std::vector<std::vector<std::string>> every_printer = {
    {"/P"}, {}, {"/P", "/H"}, {"/H", "/D", "/FF"}, {"/HP", "/P"}, {"/HP", "/H"}, {"/PS", "/P"}, {"/PS", "/FF"},
};

TEST(png_printed, every_stream_is_the_msp_pictures_byte_for_byte) {
  for (const std::vector<std::string>& switches : every_printer) {
    EXPECT_TRUE(printed_from_png(picture, switches) == printed(picture, switches))
        << (switches.empty() ? "" : switches[0]) << " " << switches.size();
  }
}

// Room for a strip of 8 rows, or of 24 of the 48 columns, not for the whole
// picture: turned, the picture is read twice, a strip of columns each time.
TEST(png_printed, in_strips_the_paper_gets_the_same_dots) {
  const std::map<std::string, std::string> short_of_memory{{"STEMMA_MEMORY_LIMIT", "120"}};
  for (const std::vector<std::string>& switches : every_printer) {
    const std::string whole = printed(picture, switches),
                      in_strips = printed_from_png(picture, switches, short_of_memory);
    const std::string printer = switches.empty() ? "" : switches[0];
    if (printer == "/HP") {
      EXPECT_GT(count(in_strips, "\x1b*r1A"), 1u);
      EXPECT_EQ(stream_decoders::decode_pcl(whole).ink, stream_decoders::decode_pcl(in_strips).ink);
    } else if (printer != "/PS") {
      EXPECT_TRUE(whole == in_strips) << printer << " " << switches.size();
    }
  }
}

TEST(png_printed, postscript_in_strips_renders_the_same_pixels) {
  for (const char* orientation : {"/P", "/RO0"}) {
    test_support::scratch_folder folder;
    put_picture(folder, "in.msp", picture);
    test_support::write_file(folder / "in.png", test_support::png_bytes(picture));
    ASSERT_EQ(run_hardpic({"in.msp", "whole.ps", "/PS", "/FF", orientation}, folder.path()).exit_status, 0);
    auto result = run_hardpic({"in.png", "strips.ps", "/PS", "/FF", orientation}, folder.path(),
                              {{"STEMMA_MEMORY_LIMIT", "120"}});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_GT(count(test_support::read_file(folder / "strips.ps"), "} image"), 1u);
    EXPECT_EQ(test_support::difference(render_postscript(folder / "whole.ps", 300, 800),
                                       render_postscript(folder / "strips.ps", 300, 800)),
              "")
        << orientation;
  }
}

}  // namespace
