// Bad PNG pictures given to each of the five programs that read pictures:
// each is refused with its message and exit status 1, and nothing is
// written or left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::png_parts;

// Each row holds width / 8 bytes, so a width of 64 gives rows of 8 bytes, and 0 x 0 gives no rows
// at all. Callers change header fields afterwards without touching the rows, which is how header
// and data come to disagree.
png_parts rows_of(std::uint32_t width, std::uint32_t height) {
  png_parts parts;
  parts.width = width, parts.height = height;
  parts.rows.assign(height, std::string(width / 8, '\x3C'));
  return parts;
}

struct bad_png {
  const char* what;
  std::string bytes;
  std::string message;  // after the file's name
};

std::vector<bad_png> bad_pngs() {
  const std::string colour = " is a colour PNG picture: only black and white and greyscale pictures can be read\n";
  const std::string cut_short =
      " is cut short: the file ends before the end of its PNG picture (64 pixels wide by 30 pixels high)\n";
  png_parts interlaced = rows_of(64, 30), deep_colour = rows_of(64, 30), palette = rows_of(64, 30),
            alpha = rows_of(64, 30), huge = rows_of(64, 1), promised = rows_of(64, 1);
  interlaced.interlace = 1;
  // The rows stay at 8 bytes, where 64 pixels of three 16-bit samples would need 384, so the
  // expected colour message shows that the header is judged before the rows.
  deep_colour.colour_type = 2, deep_colour.bit_depth = 16;
  // The length 6 keeps both entries, white and green: without it the string would end at the first
  // zero byte and hold only white.
  palette.colour_type = 3, palette.palette = std::string("\xFF\xFF\xFF\x00\x80\x00", 6);
  alpha.colour_type = 4, alpha.bit_depth = 8;
  huge.width = huge.height = 100000;
  // 65464 + 64 = 65528 and 65500 + 30 = 65530 both stay within 65535, so a joined picture is not
  // too large and the refusal has to come from the missing rows.
  promised.width = 65464, promised.height = 65500;  // room beside and below good.msp
  // The file ends with the 4-byte checksum of IDAT and a 12-byte IEND chunk. Dropping 40 bytes
  // therefore takes 24 from the compressed rows, while dropping 6 leaves the rows whole and cuts
  // IEND in half.
  const std::string whole = test_support::png_bytes(test_support::pattern_pixels(64, 30, 2));
  return {
      {"interlaced", test_support::png_bytes(interlaced),
       " is an interlaced PNG picture: only pictures stored row by row, not interlaced, can be read\n"},
      {"16-bit colour", test_support::png_bytes(deep_colour), colour},
      {"a palette of colours", test_support::png_bytes(palette), colour},
      {"grey and alpha", test_support::png_bytes(alpha),
       " is a PNG picture with transparency: only pictures without it (no alpha channel, no transparent colour) can "
       "be read\n"},
      {"0 x 0", test_support::png_bytes(rows_of(0, 0)),
       " is a damaged PNG picture: Invalid IHDR data (Image width is zero in IHDR; Image height is zero in IHDR)\n"},
      {"100 000 x 100 000 declared over a few bytes", test_support::png_bytes(huge),
       " is a PNG picture of 100000 x 100000 pixels: pictures of at most 65535 x 65535 pixels can be read\n"},
      {"65 464 x 65 500 declared over a few bytes", test_support::png_bytes(promised),
       " is a damaged PNG picture: Not enough image data\n"},
      {"cut in its rows", whole.substr(0, whole.size() - 40), cut_short},
      {"cut before its end", whole.substr(0, whole.size() - 6), cut_short},
  };
}

struct program_run {
  std::string program;
  std::vector<std::string> arguments;
};

// File names are relative to the scratch folder in which each program starts.
const program_run runs[] = {
    {"sidejoin", {"bad.png", "good.msp", "new.msp"}},
    {"stackpic", {"good.msp", "bad.png", "new.png"}},
    {"reframe", {"bad.png", "-8", "0", "0", "0"}},
    {"hardpic", {"bad.png", "out.ps", "/PS"}},
    {"picshow", {"bad.png"}},
};

TEST(bad_png_pictures, each_program_refuses_each_with_its_message_and_writes_nothing) {
  const std::string good = test_support::msp_bytes(test_support::pattern_pixels(64, 30, 1));
  for (const bad_png& bad : bad_pngs()) {
    for (const program_run& r : runs) {
      test_support::scratch_folder folder;
      test_support::write_file(folder / "bad.png", bad.bytes);
      test_support::write_file(folder / "good.msp", good);
      test_support::write_file(folder / "keys.txt", "Esc");
      test_support::run_options options;
      options.folder = folder.path();
      // Set in the child alone, in place of the empty key script that the test program starts
      // with.
      options.environment = {{"STEMMA_KEYS", folder / "keys.txt"}, {"STEMMA_DISPLAY", "none"}};
      auto result = test_support::run(test_support::program_path(r.program), r.arguments, options);
      EXPECT_EQ(result.exit_status, 1) << r.program << ", " << bad.what;
      EXPECT_EQ(result.err, "bad.png" + bad.message) << r.program << ", " << bad.what;
      // An output such as new.msp or out.ps, or a temporary file left over, would show up here as
      // an extra name.
      EXPECT_EQ(test_support::folder_names(folder.path()),
                (std::vector<std::string>{"bad.png", "good.msp", "keys.txt"}))
          << r.program << ", " << bad.what;
      EXPECT_TRUE(test_support::read_file(folder / "bad.png") == bad.bytes) << r.program << ", " << bad.what;
    }
  }
}

}  // namespace
