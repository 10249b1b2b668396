// picshow: its command line, and viewing pictures as a user does, seen
// through the graphics screen's snapshots at each wait for a key.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "test_support.h"
#include "viewer/picshow.h"

namespace {

using test_support::pixels;
using test_support::pixels_from_pbm;

TEST(PicshowArguments, HelpUsageOrOnePicture) {
  using action = picshow_request::action;
  struct argument_case {
    std::vector<std::string> arguments;
    action what;
    std::string file;
  } cases[] = {
      {{"/h"}, action::help, ""},
      {{"/H"}, action::help, ""},
      {{"/help"}, action::help, ""},
      {{"/h", "more", "args"}, action::help, ""},
      {{"/x"}, action::show, "/x"},
      {{"pic.msp"}, action::show, "pic.msp"},
      {{}, action::usage, ""},
      {{"a.msp", "b.msp"}, action::usage, ""},
      {{"a.msp", "/h"}, action::usage, ""},
      {{"/tmp/hidden.msp"}, action::show, "/tmp/hidden.msp"},
  };
  // The arguments are joined into one string only so that a failure names the row it came from.
  for (const argument_case& c : cases) {
    const picshow_request request = parse_picshow_arguments(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(request.what, c.what) << shown;
    EXPECT_EQ(request.file, c.file) << shown;
  }
}

// The area's y counts up from the bottom of the screen and both ends are inclusive. With 16-pixel
// text, two lines take y 0 to 31, so the picture gets 32 to 479, which is 448 rows; the viewing
// tests below rely on that height.
TEST(PicshowArguments, TheViewAreaLeavesTwoTextLinesAtTheBottom) {
  const view_area area = picshow_view_area(640, 480, 16);
  EXPECT_EQ(area.x1, 0);
  EXPECT_EQ(area.x2, 639);
  EXPECT_EQ(area.y1, 32);
  EXPECT_EQ(area.y2, 479);
}

// The part of the picture at (x, row from the top) as the screen shows it:
// ink is white on the black screen, so a PBM bit is set where there is no ink.
pixels as_on_screen(const pixels& picture, int x, int top, int width, int height) {
  pixels part = test_support::blank_pixels(width, height);
  // The caller keeps the rectangle inside the picture, since nothing here clips it: x + width and
  // top + height must not pass its edges.
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) part.rows[std::size_t(r)][std::size_t(c)] = !picture.at(x + c, top + r);
  return part;
}

// Copies a rectangle without inverting it, for taking a piece out of a snapshot that is already in
// screen colours. The top counts down from the first row, unlike the y of a view_area.
pixels cut(const pixels& p, int x, int top, int width, int height) {
  pixels part = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) part.rows[std::size_t(r)][std::size_t(c)] = p.at(x + c, top + r);
  return part;
}

// Runs the picshow program in a scratch folder that holds its pictures, its key script and the
// snapshots it writes. Tests put a picture there, run the program with a list of keys, then
// compare the numbered snapshots with the pixels they expect.
class Picshow : public testing::Test {
 protected:
  test_support::scratch_folder folder;

  // The key script and the snapshots use the same names on every run, so a test that runs picshow
  // twice must read the first run's snapshots before it starts the second.
  test_support::run_result picshow(const std::vector<std::string>& arguments, const std::string& keys,
                                   std::map<std::string, std::string> environment = {}) {
    test_support::write_file(folder / "keys.txt", keys);
    test_support::run_options options;
    options.folder = folder.path();
    options.environment = std::move(environment);
    // These two are set after the caller's environment is moved in, so they win over entries of
    // the same name.
    options.environment["STEMMA_KEYS"] = folder / "keys.txt";
    options.environment["STEMMA_SNAPSHOT"] = folder.path();
    return test_support::run(test_support::program_path("picshow"), arguments, options);
  }

  // Snapshots are numbered from 1, one per wait for a key: snapshot(1) reads 0001.pbm, the view
  // before any key has acted, and snapshot(n) shows the effect of the first n - 1 keys.
  pixels snapshot(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.pbm", n);
    return pixels_from_pbm(test_support::read_file(folder / name));
  }

  void put_picture(const std::string& name, const pixels& p) {
    test_support::write_file(folder / name, test_support::msp_bytes(p));
  }
};

// The help text is normal output, so standard error must stay empty and the key script can be
// empty too.
TEST_F(Picshow, HelpGoesToStandardOutputAndEndsWithStatus0) {
  for (const char* argument : {"/h", "/HELP"}) {
    auto result = picshow({argument}, "");
    EXPECT_EQ(result.exit_status, 0) << argument;
    EXPECT_EQ(result.out, std::string(picshow_help) + "\n") << argument;
    EXPECT_EQ(result.err, "") << argument;
  }
  EXPECT_NE(std::string(picshow_help).find("SET FG_DISPLAY=xxxx       where xxxx is one of the following:"),
            std::string::npos);
}

// Usage is an error: it goes to standard error with status 1, where the help goes to standard
// output with status 0.
TEST_F(Picshow, NoPictureOrTwoGiveTheUsageTextAndStatus1) {
  for (auto arguments : {std::vector<std::string>{}, std::vector<std::string>{"a.msp", "b.msp"}}) {
    auto result = picshow(arguments, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, std::string(picshow_usage) + "\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Picshow, ASwitchThatIsNotHelpIsTakenAsAFileName) {
  const std::string missing = folder / "x";  // begins with "/", as every absolute name does
  auto result = picshow({missing}, "");
  EXPECT_EQ(result.exit_status, 1);
  // The progress message is printed before the file is opened, so it appears even when the opening
  // fails.
  EXPECT_EQ(result.out, "\n\nReading file. Please wait....\n");
  EXPECT_EQ(result.err, "Could not open " + missing + "\n");
}

// A 640 x 1000 picture on the 640 x 448 view area.
TEST_F(Picshow, TheViewStartsAtTheTopAndMovesByThreeQuartersOfTheArea) {
  // A step is three quarters of 448, or 336 rows, and the last possible top is 1000 - 448 = 552.
  // The second Down would reach 672 and stops at 552, the third changes nothing, the first Up
  // gives 216 and the next stops at 0.
  const pixels picture = test_support::pattern_pixels(640, 1000, 3);
  put_picture("tall.msp", picture);
  auto result = picshow({"tall.msp"}, "Down Down Down Up Up Esc");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "\n\nReading file. Please wait....\n");
  EXPECT_EQ(result.err, "");
  // Picture rows from the top shown at each wait: rows 552 to 999 (from the
  // bottom) first, then down by 336 and by 216, then back up.
  const int tops[] = {0, 336, 552, 552, 216, 0};
  // Six keys make six waits; each is compared over the view area only, leaving out the prompt
  // below it.
  for (int wait = 1; wait <= 6; ++wait) {
    const pixels screen = snapshot(wait);
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, tops[wait - 1], 640, 448), cut(screen, 0, 0, 640, 448)),
              "")
        << "wait " << wait;
  }
  // Esc is the sixth key and ends the viewer, so there is no seventh wait.
  EXPECT_FALSE(test_support::file_exists(folder / "0007.pbm"));
}

TEST_F(Picshow, ThePromptIsOnTheBottomLineAndTheLineAboveStaysFree) {
  put_picture("small.msp", test_support::pattern_pixels(64, 40, 5));
  auto result = picshow({"small.msp"}, "Right Up Esc");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const pixels screen = snapshot(1);
  // Counts the white pixels in a rectangle; a set PBM bit is black, hence the negation.
  auto lit_in = [&](int x1, int top, int width, int height) {
    int lit = 0;
    for (int r = top; r < top + height; ++r)
      for (int x = x1; x < x1 + width; ++x) lit += !screen.at(x, r);
    return lit;
  };
  EXPECT_EQ(lit_in(0, 448, 640, 16), 0);             // the free line
  EXPECT_EQ(lit_in(0, 464, 48, 16), 0);              // six blanks start the prompt
  // The prompt fills 62 columns of 8 pixels, its six leading blanks included. The count is a loose
  // lower bound, so the test doesn't depend on the exact shape of the letters.
  EXPECT_GT(lit_in(48, 464, 62 * 8 - 48, 16), 500);  // "Use cursor keys ... ESC when finished"
  EXPECT_EQ(lit_in(62 * 8, 464, 640 - 62 * 8, 16), 0);
  // A small picture sits at the lower-left corner of the view area, just above the free line.
  EXPECT_EQ(test_support::difference(as_on_screen(test_support::pattern_pixels(64, 40, 5), 0, 0, 64, 40),
                                     cut(screen, 0, 408, 64, 40)),
            "");
  // The rest of the view area stays black: the 576 columns to the right of the picture and the 408
  // rows above it (448 - 40).
  EXPECT_EQ(lit_in(64, 0, 576, 448) + lit_in(0, 0, 64, 408), 0);
  // A picture smaller than the area has nowhere to move, so Right and Up leave the screen as it
  // was.
  EXPECT_EQ(test_support::difference(snapshot(1), snapshot(3)), "");
}

TEST_F(Picshow, APictureTooLargeForMemoryIsShownFromTheFileWithoutAMessage) {
  const pixels picture = test_support::pattern_pixels(1280, 1000, 8);  // 160 000 bytes
  put_picture("big.msp", picture);
  // The limit is below the picture's 160 000 bytes, so it can't be held in memory. Right moves by
  // three quarters of 640, or 480 columns, within the limit of 1280 - 640 = 640; Down moves by 336
  // rows.
  auto result = picshow({"big.msp"}, "Right Down Esc", {{"STEMMA_MEMORY_LIMIT", "100000"}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, 0, 640, 448), cut(snapshot(1), 0, 0, 640, 448)), "");
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 480, 0, 640, 448), cut(snapshot(2), 0, 0, 640, 448)), "");
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 480, 336, 640, 448), cut(snapshot(3), 0, 0, 640, 448)), "");
}

// The viewer's strips are work memory of the screen's size, outside the
// budget for pictures: even a budget of a byte leaves the file to show.
TEST_F(Picshow, WithTheSmallestBudgetsThePictureIsShownFromTheFile) {
  // At 160 bytes a row, 600 rows make 96 000 bytes, far over both budgets tried below.
  const pixels picture = test_support::pattern_pixels(1280, 600, 9);
  put_picture("pic.msp", picture);
  for (const char* limit : {"1", "1000"}) {
    auto result = picshow({"pic.msp"}, "Right Esc", {{"STEMMA_MEMORY_LIMIT", limit}});
    ASSERT_EQ(result.exit_status, 0) << limit << ": " << result.err;
    EXPECT_EQ(result.err, "") << limit;
    EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, 0, 640, 448), cut(snapshot(1), 0, 0, 640, 448)), "")
        << limit;
    EXPECT_EQ(test_support::difference(as_on_screen(picture, 480, 0, 640, 448), cut(snapshot(2), 0, 0, 640, 448)), "")
        << limit;
  }
}

// A PNG picture shows as the MSP picture of the same pixels does, from
// memory and, beyond the budget, from the file, where each move back up
// reads it again from the top.
TEST_F(Picshow, APngPictureIsShownAsTheSameMspPictureIs) {
  const pixels picture = test_support::pattern_pixels(1280, 1000, 10);
  put_picture("pic.msp", picture);
  test_support::write_file(folder / "pic.png", test_support::png_bytes(picture));
  // The views start at (0, 0) and go to (480, 0), (480, 336), (480, 552), (0, 552), (0, 216),
  // (480, 216) and (480, 0). That is eight waits, with moves down, back up and sideways in
  // between.
  const std::string keys = "Right Down Down Left Up Right Up Esc";
  for (const char* limit : {"", "100000"}) {
    std::map<std::string, std::string> budget;
    // An empty entry leaves the variable out of the environment, so that pass runs without a limit
    // set by the test.
    if (*limit) budget["STEMMA_MEMORY_LIMIT"] = limit;
    auto from_msp = picshow({"pic.msp"}, keys, budget);
    ASSERT_EQ(from_msp.exit_status, 0) << from_msp.err;
    std::vector<pixels> seen;
    // The MSP views are kept in memory here because the PNG run writes its snapshots under the
    // same names.
    for (int wait = 1; wait <= 8; ++wait) seen.push_back(snapshot(wait));
    auto from_png = picshow({"pic.png"}, keys, budget);
    ASSERT_EQ(from_png.exit_status, 0) << from_png.err;
    EXPECT_EQ(from_png.err, "");
    for (int wait = 1; wait <= 8; ++wait)
      EXPECT_EQ(test_support::difference(seen[std::size_t(wait - 1)], snapshot(wait)), "") << limit << " " << wait;
  }
  // The loop only shows that the two formats agree. This checks one view, the lower one after
  // Right Down Down, against the picture itself, so that both being wrong in the same way would be
  // noticed.
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 480, 552, 640, 448), cut(snapshot(4), 0, 0, 640, 448)), "");
}

TEST_F(Picshow, APictureWithoutPixelsIsSaidToBeEmpty) {
  const struct { int width, height; } sizes[] = {{0, 0}, {64, 0}, {0, 10}};
  for (const auto& size : sizes) {
    // A valid 32-byte header of an 8 x 1 picture is taken and only the low bytes of its width and
    // height are replaced; the high bytes are already zero. Either size being zero is enough to
    // make the picture empty.
    std::string header = test_support::msp_bytes(test_support::blank_pixels(8, 1)).substr(0, 32);
    header[4] = char(size.width), header[6] = char(size.height);
    test_support::write_file(folder / "empty.msp", header);
    auto result = picshow({"empty.msp"}, "Esc");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "empty.msp holds no picture: it is " + std::to_string(size.width) + " pixels wide by " +
                              std::to_string(size.height) + " pixels high\n");
  }
}

TEST_F(Picshow, AHugePictureIsViewedStraightFromTheFile) {
  // 30 000 x 30 000 pixels (112 MB), all ink: a header and a file of zero bytes that takes no room on disk.
  std::string header = test_support::msp_bytes(test_support::blank_pixels(8, 1)).substr(0, 32);
  // Width and height are stored low byte first: 30000 is 0x7530, so 0x30 and then 0x75.
  header[4] = char(30000 & 0xFF), header[5] = char(30000 >> 8), header[6] = char(30000 & 0xFF),
  header[7] = char(30000 >> 8);
  test_support::write_file(folder / "huge.msp", header);
  // A row takes 30000 / 8 = 3750 bytes. Extending the file past the header makes the added bytes
  // read as zero, and a zero bit is ink.
  ASSERT_EQ(::truncate((folder / "huge.msp").c_str(), 32 + 30000LL * 3750), 0);
  auto result = picshow({"huge.msp"}, "Right Right Down Left Esc", {{"STEMMA_MEMORY_LIMIT", "1000000"}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Ink shows as white, a clear bit in the snapshot, so a blank set of pixels is what a screen
  // full of ink looks like. The fifth wait is the view after all four moves, at column 480 and row
  // 336.
  pixels all_ink = test_support::blank_pixels(640, 448);
  EXPECT_EQ(test_support::difference(all_ink, cut(snapshot(5), 0, 0, 640, 448)), "");
}

// A width of 12 isn't a whole number of bytes; the read reports it and the program ends with
// status 2, not the 1 given for a file that can't be opened.
TEST_F(Picshow, APictureWhoseWidthIsNotAMultipleOf8EndsWithTheReadsMessage) {
  pixels odd = test_support::pattern_pixels(12, 20, 2);
  put_picture("odd.msp", odd);
  auto result = picshow({"odd.msp"}, "Esc");
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "Width not divisible by 8 in peek()\n");
}

TEST_F(Picshow, AnUnknownDisplayCannotStartGraphics) {
  put_picture("pic.msp", test_support::pattern_pixels(64, 40, 1));
  auto result = picshow({"pic.msp"}, "Esc", {{"FG_DISPLAY", "SVGA"}});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "Graphics display initialisation failed\n");
}

// The view area follows the chosen screen: of 200 rows, 184 are compared, which leaves 16 at the
// bottom for text. The picture is taller than that, so its top rows fill the area.
TEST_F(Picshow, FgDisplayPicksTheScreen) {
  const pixels picture = test_support::pattern_pixels(640, 400, 4);
  put_picture("pic.msp", picture);
  auto result = picshow({"pic.msp"}, "Esc", {{"FG_DISPLAY", "CGAHIRES"}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const pixels screen = snapshot(1);
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 200);
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, 0, 640, 184), cut(screen, 0, 0, 640, 184)), "");
}

// Down answers the first wait and the second finds the script used up, which must end the program
// with an error instead of leaving it waiting.
TEST_F(Picshow, AKeyScriptWithoutEscapeEndsWithStatus2) {
  put_picture("pic.msp", test_support::pattern_pixels(64, 40, 1));
  auto result = picshow({"pic.msp"}, "Down");
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("a key is needed"), std::string::npos) << result.err;
}

// The standard options count in any position and win over picshow's own rules: "/h --version" asks
// for the version, and two files with --help don't give usage. A plain "/h" isn't one of them, so
// asked stays none. Every row needs at least one argument, since the messages print the first.
TEST(PicshowArguments, HelpOrVersionAnywhereComesBeforeTheOtherArguments) {
  struct option_case {
    std::vector<std::string> arguments;
    standard_option asked;
  } cases[] = {
      {{"--help"}, standard_option::help},
      {{"/h", "--version"}, standard_option::version},
      {{"a.msp", "b.msp", "--help"}, standard_option::help},
      {{"pic.msp"}, standard_option::none},
      {{"/h"}, standard_option::none},
  };
  for (const option_case& c : cases) {
    const picshow_request request = parse_picshow_arguments(c.arguments);
    EXPECT_EQ(request.asked, c.asked) << c.arguments[0];
    if (c.asked != standard_option::none) {
      EXPECT_EQ(request.file, "") << c.arguments[0];
    }
  }
}

// show_picture in this program, as run_picshow calls it: whatever modes the
// reporter had (picshow's own, or a caller's) are there again afterwards,
// the handler included, both after the quiet copy into memory and after the
// screen's message handler.
TEST(PicshowInProcess, ShowingAPictureLeavesTheReportersModesAsTheyWere) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "pic.msp", test_support::msp_bytes(test_support::pattern_pixels(64, 40, 1)));
  // All four combinations of the two flags, so that a mode put back to a fixed value would fail in
  // at least one row.
  const struct {
    bool printing;
    bool exiting;
  } cases[] = {{true, false}, {false, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    // Each pass needs a fresh script, because the previous Escape has been used; it lets
    // show_picture return without a real key press.
    platform::keyboard::get().replace_source(
        std::make_unique<platform::scripted_keys>(std::vector<platform::key_code>{platform::key::escape}));
    std::vector<std::string> shown;
    error_modes set_here;
    // The handler holds a reference to shown, which is declared first and so outlives set_here.
    set_here.printing(c.printing).exiting(c.exiting).handler([&](const std::string& m) { shown.push_back(m); });
    // Captured and dropped, so that what show_picture prints doesn't mix with the test's own
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(show_picture(folder / "pic.msp"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(errors.is_printing(), c.printing) << "printing " << c.printing << ", exiting " << c.exiting;
    EXPECT_EQ(errors.is_exiting(), c.exiting) << "printing " << c.printing << ", exiting " << c.exiting;
    // Checked with ASSERT because the next line calls the handler.
    ASSERT_TRUE(errors.handler()) << "the handler is gone";
    errors.handler()("still here");
    // Exactly one entry proves two things: the handler in place is the one set above, and showing
    // the picture sent no message through it.
    EXPECT_EQ(shown, std::vector<std::string>{"still here"});
  }
  // The keyboard is shared by the whole test program, so the scripted keys are taken out again
  // before other tests run.
  platform::keyboard::get().replace_source(nullptr);
}

}  // namespace
