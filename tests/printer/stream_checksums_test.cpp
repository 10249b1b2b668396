// The byte streams of every printer, at every resolution, upright and turned,
// from the whole picture and in strips, for pictures of awkward sizes: each
// stream is byte for byte the one kept below (its length and checksum, taken
// from streams that were read back and found to print their pictures), and it
// still prints its picture.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "printer_runs.h"
#include "stream_decoders.h"

namespace {

using namespace printer_runs;
using test_support::pixels;

// One parameter of the test. The picture itself is not stored: pattern_pixels makes it from the
// width, height and seed, so a change to these calls for new rows in goldens. The name also
// becomes part of the test's name, where Google Test accepts just letters, digits and underscores.
struct picture_case {
  const char* name;
  int width, height;
  unsigned seed;
  // Must be false unless goldens holds strip rows for this picture; p16x2 has none.
  bool strips;  // also printed in strips, with memory for a strip only
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of
// picture_case; without it a failure would show the struct as raw bytes.
void PrintTo(const picture_case& c, std::ostream* out) { *out << c.name; }

// Widths and heights that are no multiple of the blocks the printers work in;
// 7512 pixels across makes PostScript cut a turned picture into strips of 8
// rows, 1100 rows make long turned lines.
const picture_case pictures[] = {{"p16x2", 16, 2, 1, false},
                                 {"p48x37", 48, 37, 2, true},
                                 {"p328x203", 328, 203, 3, true},
                                 {"p7512x21", 7512, 21, 4, true},
                                 {"p264x1100", 264, 1100, 5, true}};

// clang-format off
const std::vector<std::vector<std::string>> switch_sets = {
    {"/PS"}, {"/PS", "/P"},
    {"/HP"}, {"/HP", "/P"}, {"/HP", "/H"}, {"/HP", "/H", "/P"}, {"/HP", "/D"}, {"/HP", "/D", "/P"},
    {}, {"/P"}, {"/D"}, {"/D", "/P"}, {"/I", "/FF"},
    {"/H"}, {"/H", "/P"}, {"/H", "/D"}, {"/H", "/D", "/P"}};
// clang-format on

struct golden_stream {
  const char* picture;
  // The switches as joined writes them, in the order of switch_sets with one space between: "/H /D
  // /P" is found, "/P /D /H" would not be. No switches is the empty text.
  const char* switches;
  // Whether the run had the memory limit. The /PS and /HP streams differ between the two, as for
  // p48x37 with /PS, 758 bytes whole and 1168 in strips; the others have the same length and
  // checksum both ways.
  bool strips;
  std::size_t size;
  std::uint64_t checksum;
};

// clang-format off
const golden_stream goldens[] = {
    {"p16x2", "/PS", false, 243, 0xA93D4300B41FC856ULL},
    {"p16x2", "/PS /P", false, 187, 0xE032FB71763B5A30ULL},
    {"p16x2", "/HP", false, 183, 0x203A1029976CA48AULL},
    {"p16x2", "/HP /P", false, 102, 0x727F1E18A205784FULL},
    {"p16x2", "/HP /H", false, 183, 0x79FE01CFA14BFB07ULL},
    {"p16x2", "/HP /H /P", false, 102, 0x9ED5EE84EEE95FAAULL},
    {"p16x2", "/HP /D", false, 182, 0x966A5042BE737388ULL},
    {"p16x2", "/HP /D /P", false, 101, 0xA60173F82A9D4F83ULL},
    {"p16x2", "", false, 39, 0xBBE4EADBFD726239ULL},
    {"p16x2", "/P", false, 33, 0x30611488B8E9EA95ULL},
    {"p16x2", "/D", false, 35, 0x8995CD7E351C5CC8ULL},
    {"p16x2", "/D /P", false, 33, 0x30611488B8E9EA95ULL},
    {"p16x2", "/I /FF", false, 42, 0x3F1A1F3F5F0D74DCULL},
    {"p16x2", "/H", false, 30, 0xCD74F21BD1260FE9ULL},
    {"p16x2", "/H /P", false, 66, 0xEF08FF52DCB23CDFULL},
    {"p16x2", "/H /D", false, 24, 0x5BED21D0596B7007ULL},
    {"p16x2", "/H /D /P", false, 66, 0xB7C0D3FE8DF060FEULL},
    {"p48x37", "/PS", false, 758, 0x730CDBFAEEA360B0ULL},
    {"p48x37", "/PS /P", false, 697, 0x5B99C83917067DC7ULL},
    {"p48x37", "/HP", false, 567, 0x837A296CE37A6149ULL},
    {"p48x37", "/HP /P", false, 495, 0x80FDA0C8F541F798ULL},
    {"p48x37", "/HP /H", false, 567, 0xC0EEB650996A0D28ULL},
    {"p48x37", "/HP /H /P", false, 495, 0x6D9E85ED07056A51ULL},
    {"p48x37", "/HP /D", false, 566, 0x458AF65B731DA8DBULL},
    {"p48x37", "/HP /D /P", false, 494, 0xD88AA4276B0B47D4ULL},
    {"p48x37", "", false, 527, 0x934BD8D2BAA2E9E7ULL},
    {"p48x37", "/P", false, 305, 0x0E34D00E1C1BACB1ULL},
    {"p48x37", "/D", false, 305, 0x55890466FEBA1CBFULL},
    {"p48x37", "/D /P", false, 305, 0x0E34D00E1C1BACB1ULL},
    {"p48x37", "/I /FF", false, 530, 0x3A0D3658FC606AE2ULL},
    {"p48x37", "/H", false, 475, 0xDC8EB1CD6F5AE9CDULL},
    {"p48x37", "/H /P", false, 319, 0xBC8CD2AD0588F81FULL},
    {"p48x37", "/H /D", false, 253, 0xAF7D7C040EDCC2BBULL},
    {"p48x37", "/H /D /P", false, 319, 0xC3D272307254CCDDULL},
    {"p48x37", "/PS", true, 1168, 0x727C386ABA2B69D3ULL},
    {"p48x37", "/PS /P", true, 1020, 0x1B99E843E3D2DFC4ULL},
    {"p48x37", "/HP", true, 757, 0xDF7B4D4FC78C4DC9ULL},
    {"p48x37", "/HP /P", true, 651, 0x911C74EADEF268B3ULL},
    {"p48x37", "/HP /H", true, 757, 0x9DE1FC8B511C0D9FULL},
    {"p48x37", "/HP /H /P", true, 651, 0xB3BB148C1DFF951DULL},
    {"p48x37", "/HP /D", true, 758, 0xA314E022B24F2F20ULL},
    {"p48x37", "/HP /D /P", true, 650, 0x02B029855A0539BCULL},
    {"p48x37", "", true, 527, 0x934BD8D2BAA2E9E7ULL},
    {"p48x37", "/P", true, 305, 0x0E34D00E1C1BACB1ULL},
    {"p48x37", "/D", true, 305, 0x55890466FEBA1CBFULL},
    {"p48x37", "/D /P", true, 305, 0x0E34D00E1C1BACB1ULL},
    {"p48x37", "/I /FF", true, 530, 0x3A0D3658FC606AE2ULL},
    {"p48x37", "/H", true, 475, 0xDC8EB1CD6F5AE9CDULL},
    {"p48x37", "/H /P", true, 319, 0xBC8CD2AD0588F81FULL},
    {"p48x37", "/H /D", true, 253, 0xAF7D7C040EDCC2BBULL},
    {"p48x37", "/H /D /P", true, 319, 0xC3D272307254CCDDULL},
    {"p328x203", "/PS", false, 18652, 0x7CCE5D6DAC50E7F6ULL},
    {"p328x203", "/PS /P", false, 17327, 0xDF6D86235C6BFA47ULL},
    {"p328x203", "/HP", false, 10583, 0x30E5C2693F907099ULL},
    {"p328x203", "/HP /P", false, 9629, 0x363C608336147057ULL},
    {"p328x203", "/HP /H", false, 10583, 0x7EF716C15F7C7764ULL},
    {"p328x203", "/HP /H /P", false, 9629, 0x1A6C9173B9EA65BFULL},
    {"p328x203", "/HP /D", false, 10582, 0x823DB07F39A645BBULL},
    {"p328x203", "/HP /D /P", false, 9628, 0xB790E5AAE56502D1ULL},
    {"p328x203", "", false, 17184, 0x5CCC400C713497C5ULL},
    {"p328x203", "/P", false, 8845, 0x375B55CA385417A9ULL},
    {"p328x203", "/D", false, 8861, 0x346AABE9D92C61DCULL},
    {"p328x203", "/D /P", false, 8845, 0x375B55CA385417A9ULL},
    {"p328x203", "/I /FF", false, 17187, 0x1109B3C2B126667AULL},
    {"p328x203", "/H", false, 17239, 0x8AFB66DF4AE2EC8FULL},
    {"p328x203", "/H /P", false, 8978, 0x6CEDAD9F247277A8ULL},
    {"p328x203", "/H /D", false, 8713, 0xAC32913B1372DFB9ULL},
    {"p328x203", "/H /D /P", false, 8978, 0xAC0BB3E773031FA1ULL},
    {"p328x203", "/PS", true, 21361, 0xD033D76495EDFF30ULL},
    {"p328x203", "/PS /P", true, 19366, 0x5E58694D74BED13CULL},
    {"p328x203", "/HP", true, 12136, 0xF20250034605795EULL},
    {"p328x203", "/HP /P", true, 10604, 0x2A61A413D3EE2311ULL},
    {"p328x203", "/HP /H", true, 12129, 0x096A671096C499E3ULL},
    {"p328x203", "/HP /H /P", true, 10604, 0xAEE15DABE790DF7AULL},
    {"p328x203", "/HP /D", true, 12139, 0x68E8AE5E4E31A2B5ULL},
    {"p328x203", "/HP /D /P", true, 10603, 0xE7192B140AF1F3C1ULL},
    {"p328x203", "", true, 17184, 0x5CCC400C713497C5ULL},
    {"p328x203", "/P", true, 8845, 0x375B55CA385417A9ULL},
    {"p328x203", "/D", true, 8861, 0x346AABE9D92C61DCULL},
    {"p328x203", "/D /P", true, 8845, 0x375B55CA385417A9ULL},
    {"p328x203", "/I /FF", true, 17187, 0x1109B3C2B126667AULL},
    {"p328x203", "/H", true, 17239, 0x8AFB66DF4AE2EC8FULL},
    {"p328x203", "/H /P", true, 8978, 0x6CEDAD9F247277A8ULL},
    {"p328x203", "/H /D", true, 8713, 0xAC32913B1372DFB9ULL},
    {"p328x203", "/H /D /P", true, 8978, 0xAC0BB3E773031FA1ULL},
    {"p7512x21", "/PS", false, 90522, 0xAC0B08EB09BD03B8ULL},
    {"p7512x21", "/PS /P", false, 39836, 0x84B86DC1B8482EF0ULL},
    {"p7512x21", "/HP", false, 60183, 0x5826D4D70D2B3C4DULL},
    {"p7512x21", "/HP /P", false, 19954, 0xF405171F5E8A8D09ULL},
    {"p7512x21", "/HP /H", false, 60183, 0x6B139D996B3CCD40ULL},
    {"p7512x21", "/HP /H /P", false, 19954, 0x49FD21ED94A08FA5ULL},
    {"p7512x21", "/HP /D", false, 60182, 0xEF3398A2D0F6D6A3ULL},
    {"p7512x21", "/HP /D /P", false, 19953, 0xDEB05AB91C038110ULL},
    {"p7512x21", "", false, 51650, 0x336E89411C4A29A6ULL},
    {"p7512x21", "/P", false, 22577, 0x658EEB593B11B63AULL},
    {"p7512x21", "/D", false, 31931, 0x405443AE8ACBC4F9ULL},
    {"p7512x21", "/D /P", false, 22577, 0x658EEB593B11B63AULL},
    {"p7512x21", "/I /FF", false, 51653, 0xE7335AABDAB004EFULL},
    {"p7512x21", "/H", false, 43512, 0xC9D77BD500734083ULL},
    {"p7512x21", "/H /P", false, 22554, 0x4BB5E6D9D637E336ULL},
    {"p7512x21", "/H /D", false, 23793, 0x552A7B8608851BC4ULL},
    {"p7512x21", "/H /D /P", false, 22554, 0x74E51CAA356F5377ULL},
    {"p7512x21", "/PS", true, 139869, 0x9E158633A16C19E8ULL},
    {"p7512x21", "/PS /P", true, 40011, 0x08A16F97B42866D0ULL},
    {"p7512x21", "/HP", true, 97455, 0x9E8876681AFF1497ULL},
    {"p7512x21", "/HP /P", true, 20032, 0x462C76D25E965F8BULL},
    {"p7512x21", "/HP /H", true, 97206, 0x27AD8D926E5595E8ULL},
    {"p7512x21", "/HP /H /P", true, 20032, 0x294156BFE56A3C9DULL},
    {"p7512x21", "/HP /D", true, 97579, 0x8E39BDDE78429256ULL},
    {"p7512x21", "/HP /D /P", true, 20031, 0xF51F55EC02995B05ULL},
    {"p7512x21", "", true, 51650, 0x336E89411C4A29A6ULL},
    {"p7512x21", "/P", true, 22577, 0x658EEB593B11B63AULL},
    {"p7512x21", "/D", true, 31931, 0x405443AE8ACBC4F9ULL},
    {"p7512x21", "/D /P", true, 22577, 0x658EEB593B11B63AULL},
    {"p7512x21", "/I /FF", true, 51653, 0xE7335AABDAB004EFULL},
    {"p7512x21", "/H", true, 43512, 0xC9D77BD500734083ULL},
    {"p7512x21", "/H /P", true, 22554, 0x4BB5E6D9D637E336ULL},
    {"p7512x21", "/H /D", true, 23793, 0x552A7B8608851BC4ULL},
    {"p7512x21", "/H /D /P", true, 22554, 0x74E51CAA356F5377ULL},
    {"p264x1100", "/PS", false, 76082, 0xA7EAB46C890AB155ULL},
    {"p264x1100", "/PS /P", false, 75362, 0x1357445EDCD913E4ULL},
    {"p264x1100", "/HP", false, 38367, 0x080005F4C58BD66FULL},
    {"p264x1100", "/HP /P", false, 42988, 0xEF2A10FB550A947EULL},
    {"p264x1100", "/HP /H", false, 38367, 0x5463293C7A41E3A6ULL},
    {"p264x1100", "/HP /H /P", false, 42988, 0x086C9F7A815239BCULL},
    {"p264x1100", "/HP /D", false, 38366, 0x31417C01B7969AE9ULL},
    {"p264x1100", "/HP /D /P", false, 42988, 0x9984297756255B89ULL},
    {"p264x1100", "", false, 73034, 0x035AFC4FDDC6BF26ULL},
    {"p264x1100", "/P", false, 38093, 0x881CE9D41EF148A1ULL},
    {"p264x1100", "/D", false, 36734, 0xA3B4B1CC93AEC14EULL},
    {"p264x1100", "/D /P", false, 38093, 0x881CE9D41EF148A1ULL},
    {"p264x1100", "/I /FF", false, 73037, 0xA94F0C996F737F0BULL},
    {"p264x1100", "/H", false, 72748, 0x556EF1C75829380DULL},
    {"p264x1100", "/H /P", false, 37035, 0x41AC3BC83FB26B79ULL},
    {"p264x1100", "/H /D", false, 36448, 0x90DA07FEC6572A49ULL},
    {"p264x1100", "/H /D /P", false, 37035, 0xD0095CEE57190EDBULL},
    {"p264x1100", "/PS", true, 76444, 0x6862CF1F002003C6ULL},
    {"p264x1100", "/PS /P", true, 86759, 0x59DE6BBF1DD1D470ULL},
    {"p264x1100", "/HP", true, 39608, 0x51918F01EDAE29D7ULL},
    {"p264x1100", "/HP /P", true, 48331, 0xE9FCB8757661AE27ULL},
    {"p264x1100", "/HP /H", true, 39601, 0xF5697326EC523DB8ULL},
    {"p264x1100", "/HP /H /P", true, 48331, 0xCEA6D4A0E06422D9ULL},
    {"p264x1100", "/HP /D", true, 39611, 0xC6BA3BE4AB6A125DULL},
    {"p264x1100", "/HP /D /P", true, 48346, 0x25ADA05D42C81A3CULL},
    {"p264x1100", "", true, 73034, 0x035AFC4FDDC6BF26ULL},
    {"p264x1100", "/P", true, 38093, 0x881CE9D41EF148A1ULL},
    {"p264x1100", "/D", true, 36734, 0xA3B4B1CC93AEC14EULL},
    {"p264x1100", "/D /P", true, 38093, 0x881CE9D41EF148A1ULL},
    {"p264x1100", "/I /FF", true, 73037, 0xA94F0C996F737F0BULL},
    {"p264x1100", "/H", true, 72748, 0x556EF1C75829380DULL},
    {"p264x1100", "/H /P", true, 37035, 0x41AC3BC83FB26B79ULL},
    {"p264x1100", "/H /D", true, 36448, 0x90DA07FEC6572A49ULL},
    {"p264x1100", "/H /D /P", true, 37035, 0xD0095CEE57190EDBULL},
};
// clang-format on

// FNV-1a, 64 bits.
std::uint64_t checksum(const std::string& bytes) {
  // The standard starting value and multiplier of FNV-1a. Products wrap modulo 2 to the 64th,
  // which the hash relies on; empty input returns the starting value.
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  // The byte must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash as well. The exclusive or comes before the multiplication, which sets FNV-1a apart
  // from FNV-1.
  for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001B3ULL;
  return hash;
}

bool has(const std::vector<std::string>& switches, const std::string& s) {
  // Compares whole switches, so /H is not found in a set that holds just /HP.
  return std::find(switches.begin(), switches.end(), s) != switches.end();
}

std::string joined(const std::vector<std::string>& switches) {
  std::string text;
  // The separator goes in front of each switch but the first, so no blank is left at either end to
  // spoil the match with golden_stream::switches.
  for (const std::string& s : switches) text += (text.empty() ? "" : " ") + s;
  return text;
}

// Searches by all three keys together. The pointer stays valid for the whole run, since goldens is
// a constant array at namespace scope; null means that no row is kept.
const golden_stream* golden_for(const picture_case& picture, const std::string& switches, bool strips) {
  for (const golden_stream& g : goldens)
    if (g.picture == std::string(picture.name) && g.switches == switches && g.strips == strips) return &g;
  return nullptr;
}

// Ghostscript's page, the picture lifted by dy points so that a turned one
// stays on it; the stream itself may not show the page.
pixels rendered_page(const std::string& stream, int dy, int width, int height) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "out.ps", stream);
  // The arguments take effect in order: translate comes before the stream is read, so it moves the
  // stream's drawing, and showpage comes last, when the drawing is done. At 72 dots per inch the
  // -g size in pixels is also the page size in points.
  auto result = test_support::run(
      "/usr/bin/gs",
      {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r72",
       "-g" + std::to_string(width) + "x" + std::to_string(height), "-sOutputFile=" + (folder / "page.pbm"), "-c",
       "0 " + std::to_string(dy) + " translate", "-f", folder / "out.ps", "-c", "showpage"});
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  return pixels_from_pbm(test_support::read_file(folder / "page.pbm"));
}

// What differs between the picture and the page the stream prints.
std::string misprinted(const pixels& picture, const std::vector<std::string>& switches, const std::string& stream) {
  const bool turned = !has(switches, "/P");
  // Turned is the default, /P asks for upright. Only a turned picture is padded: p48x37 turns into
  // 37 x 48 and becomes 40 x 48 here, so the three added columns must print blank.
  const pixels upright_or_turned = turned ? padded_to_bytes(turned_clockwise(picture)) : picture;
  if (has(switches, "/PS")) {
    // Without the lift a turned picture has its bottom at 720 - picture.width points, which is
    // -6792 for p7512x21 and so below the page. Lifting it by picture.width cancels that.
    const int w = upright_or_turned.width, h = upright_or_turned.height, dy = turned ? picture.width : 0;
    // The bottom is at 720 for a turned picture, after the lift, and at 72 for an upright one; the
    // left edge is at 72. The page goes 8 points beyond the right and top edges so that ink
    // straying there is seen. Upright p48x37 gets a page of 128 x 117.
    const int bottom = (turned ? 720 - picture.width : 72) + dy, page_width = 72 + w + 8, page_height = bottom + h + 8;
    pixels page = rendered_page(stream, dy, page_width, page_height);
    // PostScript measures from the bottom, pixel rows from the top; with the page height chosen
    // above this comes to 8.
    const int top = page_height - bottom - h;
    std::string wrong = test_support::difference(upright_or_turned, cut(page, 72, top, w, h));
    return ink_outside(page, 72, top, w, h) ? wrong + " ink outside the picture" : wrong;
  }
  if (has(switches, "/HP")) {
    // /D is tested first and would win over /H; switch_sets never joins the two with /HP.
    const int dpi = has(switches, "/D") ? 75 : has(switches, "/H") ? 300 : 150;
    const auto page = stream_decoders::decode_pcl(stream);
    // A turned picture starts one inch down, an upright one has its last row ten inches down: at
    // 150 dots per inch and 37 rows the top is 1500 - 36 = 1464. With 1100 rows at 75 it is -349,
    // which works because decoded dots are plain coordinates with no page edge.
    const int w = upright_or_turned.width, h = upright_or_turned.height, top = turned ? dpi : 10 * dpi - (h - 1);
    std::string wrong = test_support::difference(upright_or_turned, page.window(dpi, top, w, h));
    return page.ink_outside(dpi, top, w, h) ? wrong + " ink outside the picture" : wrong;
  }
  // The decoder records the blanks before an image apart and does not shift its dots by them, so
  // the picture is looked for at 0, 0.
  const auto page = stream_decoders::decode_escp(stream, has(switches, "/H") ? 24 : 9, has(switches, "/I"));
  // The 1A change comes last, since it works on the column bytes as they are sent. Turned pictures
  // have each dot doubled across unless /D is given: p48x37 becomes 74 x 48, with /D 37 x 48.
  // Upright ones are never doubled.
  const pixels dots =
      with_1a_as_0a(widened(turned ? turned_clockwise(picture) : picture, turned && !has(switches, "/D") ? 2 : 1));
  std::string wrong = test_support::difference(dots, page.window(0, 0, dots.width, dots.height));
  if (!page.problems.empty()) wrong += " unreadable: " + page.problems[0];
  return page.ink_outside(0, 0, dots.width, dots.height) ? wrong + " ink outside the picture" : wrong;
}

class stream_checksums : public testing::TestWithParam<picture_case> {};

// Each stream is checked twice, against its kept row and by decoding it into a page. If just the
// first check fails, the bytes changed but the printed picture did not. A failed check does not
// end the test, so the remaining streams are still looked at. With 17 switch sets a picture with
// strips makes 34 streams, p16x2 makes 17.
TEST_P(stream_checksums, every_stream_is_the_one_kept_and_prints_the_picture) {
  const picture_case& c = GetParam();
  const pixels picture = test_support::pattern_pixels(c.width, c.height, c.seed);
  // Room for a strip of 8 rows or of 8 columns, not for the whole picture.
  const std::map<std::string, std::string> strips{{"STEMMA_MEMORY_LIMIT", std::to_string(std::max(c.width, c.height))}};
  // For p48x37 the strip limit is 48, the number of bytes that 8 rows of 48 dots take at one bit a
  // dot; the whole picture would take 222.
  for (const bool in_strips : {false, true}) {
    if (in_strips && !c.strips) continue;
    for (const std::vector<std::string>& switches : switch_sets) {
      // An empty map adds no limit. Its type is spelled out because both arms of the conditional
      // must agree.
      const std::string stream = printed(picture, switches, in_strips ? strips : std::map<std::string, std::string>{});
      char row[160];
      // Written in the form of a goldens row, so that the failure message shows the row that would
      // match the stream. PRIX64 is the right length for std::uint64_t, and 016 keeps leading
      // zeros.
      std::snprintf(row, sizeof row, "{\"%s\", \"%s\", %s, %zu, 0x%016" PRIX64 "ULL},", c.name,
                    joined(switches).c_str(), in_strips ? "true" : "false", stream.size(), checksum(stream));
      // Null if no row is kept; the check below tests that first, so a new picture or switch set
      // fails with its row shown.
      const golden_stream* golden = golden_for(c, joined(switches), in_strips);
      EXPECT_TRUE(golden && golden->size == stream.size() && golden->checksum == checksum(stream))
          << "the stream is now " << row << (golden ? "" : " (none kept)");
      EXPECT_EQ(misprinted(picture, switches, stream), "") << row;
    }
  }
}

// The last argument puts the picture's name in place of the running number in the test names, so
// the names in pictures must be unique.
INSTANTIATE_TEST_SUITE_P(pictures, stream_checksums, testing::ValuesIn(pictures),
                         [](const testing::TestParamInfo<picture_case>& info) { return std::string(info.param.name); });

}  // namespace
