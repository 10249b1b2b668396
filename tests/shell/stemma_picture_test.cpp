// stemma drawing pictures at its prompt, as a script runs it: the sample
// family's pictures compared with pictures made once, looked at and kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "peer_pictures.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::data_path;
using stemma_runs::expect_picture;
using stemma_runs::run;
using stemma_runs::sample_path;
using test_support::folder_names;
using test_support::read_file;
using test_support::scratch_folder;

// A scratch folder that already holds the sample pedigree when the test body starts. Each object
// is a folder of its own, but several runs in one object see each other's files.
struct sample_folder : scratch_folder {
  sample_folder() { stemma_runs::put(*this, "FAMILY.DAT", sample_path("FAMILY.DAT")); }
};

// The files a run left beside the pedigree.
std::vector<std::string> written_files(const scratch_folder& folder) {
  std::vector<std::string> names;
  // The pedigree is the input and keys.txt the key script, so neither counts as output. The names
  // keep the order of folder_names, on which the expected lists below depend.
  for (const std::string& name : folder_names(folder.path()))
    if (name != "FAMILY.DAT" && name != "keys.txt") names.push_back(name);
  return names;
}

// Without /m the members are read from standard input, one per line, and without /f each file
// takes the member's name.
TEST(stemma_pictures, the_prompt_draws_each_member_as_a_picture_named_after_it) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT"}, "GEORGE\nSUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  expect_picture(folder, "GEORGE.MSP", "george.msp");
  expect_picture(folder, "SUSAN.MSP", "susan.msp");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.MSP", "SUSAN.MSP"}));
}

TEST(stemma_pictures, with_little_memory_the_same_pictures_come_through_the_work_file) {
  sample_folder folder;
  // Room for one screen tile (38400 bytes), not for a picture besides.
  auto result = run(folder, {"FAMILY.DAT"}, "GEORGE\nSUSAN\n", "", {{"STEMMA_MEMORY_LIMIT", "40000"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_picture(folder, "GEORGE.MSP", "george.msp");
  expect_picture(folder, "SUSAN.MSP", "susan.msp");
  // The same list as with ample memory: the work file must be gone when the run ends.
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.MSP", "SUSAN.MSP"}));
}

TEST(stemma_pictures, settings_shape_the_picture_and_an_empty_save_name_writes_none) {
  sample_folder folder;
  // One argument may carry several switches, as the three /l switches do here.
  auto titled = run(folder, {"FAMILY.DAT", "/tThe sample family", "/fsample.msp", "/l-3/l-4/l-5"}, "SUSAN\n");
  EXPECT_EQ(titled.exit_status, 0) << titled.err;
  expect_picture(folder, "sample.msp", "susan_titled.msp");
  auto unsaved = run(folder, {"FAMILY.DAT", "/f0"}, "GEORGE\n");
  EXPECT_EQ(unsaved.exit_status, 0) << unsaved.err;
  EXPECT_EQ(unsaved.err, "");
  // Both runs share the folder, so the first run's file is still there; a GEORGE.MSP beside it
  // would mean that /f0 had saved something.
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"sample.msp"});
}

TEST(stemma_pictures, a_picture_too_large_for_an_msp_file_is_refused_before_it_is_drawn) {
  // A line of descent of 170 generations, each person row with its sibship
  // row 300 + 5 x 16 + 16 = 396 pixels high: 67320 rows in all.
  scratch_folder folder;
  std::string pedigree;
  // Each P after the first is the child of the P and W before him, while P0 and every W have no
  // parents. At 396 rows a generation, 165 generations (65340 rows) would still fit in 65535 and
  // 166 (65736) would not, so 170 is clearly over.
  for (int g = 0; g < 170; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    pedigree += stemma_runs::dat_record("W" + std::to_string(g), "F,0");
  }
  test_support::write_file(folder / "LINE.DAT", pedigree);
  auto result = run(folder, {"LINE.DAT", "/sh300", "/r200", "/g200"}, "P0\n");
  EXPECT_EQ(result.exit_status, 1) << "a diagram asked for was not written: " << result.err;
  // The width is two persons of 24 + 16 pixels. The full 67320 rows show that the size was worked
  // out for all 170 generations and did not wrap at 16 bits.
  EXPECT_TRUE(
      contains(result.err, "The picture would be 80 x 67320 pixels, larger than an MSP file can hold (65535 x 65535)"))
      << result.err;
  // No file at all, not even a partly written one, may be left by the refusal.
  EXPECT_EQ(folder_names(folder.path()), (std::vector<std::string>{"LINE.DAT"}));
}

// A size beyond the settings' 16 bits is ignored like any refused value, and
// no sum of sizes wraps round to one that seems to fit.
TEST(stemma_pictures, sizes_beyond_16_bits_are_ignored_and_the_picture_drawn) {
  sample_folder folder;
  // 2147483640 + 8 is one more than the largest 32-bit int, so a sum made before the width is
  // refused would overflow. The gap in the same argument must still be taken: with the default gap
  // of 16 the picture would be 120 wide, not 96.
  auto result = run(folder, {"FAMILY.DAT", "/sw2147483640/gw8"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Symbols 24 wide with gaps of 8: SUSAN's three columns of persons.
  EXPECT_EQ(test_support::pixels_from_msp(read_file(folder / "SUSAN.MSP")).width, 3 * 32);
}

TEST(stemma_pictures, errors_while_in_graphics_mode_are_shown_and_nothing_is_saved) {
  sample_folder folder;
  // 632 + 16 = 648 is a multiple of 8, so the width meets that rule and fails only because the
  // screen is 640 pixels wide.
  auto too_wide = run(folder, {"FAMILY.DAT", "/sw632"}, "SUSAN\n");
  EXPECT_EQ(too_wide.exit_status, 1) << too_wide.err;
  EXPECT_EQ(too_wide.err, "Symbol + gap width too wide to fit on screen\n");
  auto no_graphics = run(folder, {"FAMILY.DAT"}, "SUSAN\n", "", {{"FG_DISPLAY", "NONESUCH"}});
  EXPECT_EQ(no_graphics.exit_status, 1) << no_graphics.err;
  EXPECT_EQ(no_graphics.err, "graphics initialisation failed (fg_init())\n");
  // Covers both runs, as they share the folder.
  EXPECT_EQ(written_files(folder), std::vector<std::string>{});
}

// The part of a picture at (x, row from the top) as the screen shows it:
// ink is white on the black screen, where a PBM snapshot has no bit set.
test_support::pixels as_on_screen(const test_support::pixels& picture, int top, int height) {
  // The caller keeps top + height within the picture; the scrolling test goes right to the edge
  // with 56 + 184 = 240.
  test_support::pixels part = test_support::blank_pixels(picture.width, height);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < picture.width; ++x) part.rows[std::size_t(r)][std::size_t(x)] = !picture.at(x, top + r);
  return part;
}

// Copies the top-left corner unchanged, so that a whole screen can be compared with the narrower
// picture shown on it; unlike as_on_screen it does not swap ink and background.
test_support::pixels cut(const test_support::pixels& p, int width, int height) {
  test_support::pixels part = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) part.rows[std::size_t(r)][std::size_t(x)] = p.at(x, r);
  return part;
}

TEST(stemma_pictures, in_menu_mode_the_picture_is_shown_for_scrolling_until_escape_then_saved) {
  // On the 640 x 200 screen with 8 x 8 characters SUSAN's picture is 240
  // rows high, the view area above the two bottom text lines 184.
  sample_folder folder;
  // This test starts a probe program through test_support::run and not stemma through the usual
  // helper, so it writes the key script and names it in the environment itself.
  test_support::write_file(folder / "keys.txt", "Down Up Esc");
  test_support::run_options options;
  options.folder = folder.path();
  options.environment = {
      {"FG_DISPLAY", "CGAHIRES"}, {"STEMMA_KEYS", folder / "keys.txt"}, {"STEMMA_SNAPSHOT", folder.path()}};
  auto result = test_support::run(DRAW_DIAGRAM_PROBE, {"FAMILY.DAT", "SUSAN"}, options);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const test_support::pixels picture = test_support::pixels_from_msp(read_file(folder / "SUSAN.MSP"));
  ASSERT_EQ(picture.width, 120);
  ASSERT_EQ(picture.height, 240);
  auto snapshot = [&](const char* name) { return test_support::pixels_from_pbm(read_file(folder / name)); };
  // One snapshot for each view in turn: as first shown, after Down and after Up.
  const test_support::pixels first = snapshot("0001.pbm"), down = snapshot("0002.pbm"), up = snapshot("0003.pbm");
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, 184), cut(first, 120, 184)), "") << "the top-left corner";
  // The picture has 240 - 184 = 56 rows more than the view, so a single Down reaches its last row.
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 56, 184), cut(down, 120, 184)), "")
      << "56 rows further down";
  EXPECT_EQ(test_support::difference(first, up), "") << "and back";
  // The line at the bottom of the screen says how to move.
  bool lettered = false;
  // Rows 192 to 199 are the last text line and columns 88 to 95 its twelfth character cell. A lit
  // pixel has no bit set in the snapshot, hence the negation; one is enough to show a character
  // there.
  for (int r = 192; r < 200; ++r)
    for (int x = 88; x < 96; ++x) lettered |= !first.at(x, r);
  EXPECT_TRUE(lettered) << "the text begins after eleven blanks";
  // Both text lines must be black over the first eleven cells, 11 x 8 = 88 columns, which also
  // shows that the picture does not run down into them.
  for (int r = 184; r < 200; ++r)
    for (int x = 0; x < 88; ++x) EXPECT_TRUE(first.at(x, r)) << x << "," << r;
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"0001.pbm", "0001.txt", "0002.pbm", "0002.txt", "0003.pbm",
                                                             "0003.txt", "SUSAN.MSP"}));
}

// The other tests read the kept pictures with pixels_from_msp; comparing it with an independent
// reader keeps a mistake in it from passing unnoticed.
TEST(stemma_pictures, the_kept_pictures_read_the_same_in_pillow) {
  for (const char* kept : {"george.msp", "susan.msp", "susan_titled.msp"}) {
    auto dump = test_support::run("/usr/bin/python3", {PILLOW_MSP_SCRIPT, "dump", data_path(kept)});
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    test_support::pixels ours = test_support::pixels_from_msp(stemma_runs::data(kept));
    // The text the script is expected to print: width and height on one line, then a line of 1
    // (ink) and 0 for each row.
    std::string expected = std::to_string(ours.width) + " " + std::to_string(ours.height) + "\n";
    for (const auto& row : ours.rows) {
      for (bool ink : row) expected += ink ? '1' : '0';
      expected += '\n';
    }
    // Compared inside EXPECT_TRUE, so that a failure prints the file's name and not two whole
    // pictures.
    EXPECT_TRUE(dump.out == expected) << kept << " reads differently in Pillow";
  }
}

// SVG drawings: what librsvg renders of them agrees with the kept pictures
// (see svg_disagreement for how closely).

// The default graphics screen's character cell is 16 pixels high.
constexpr int char_height = 16;

void expect_drawing_of(const scratch_folder& folder, const std::string& name, const std::string& kept) {
  // A failed ASSERT leaves only this helper, and the calling test goes on; it keeps the checks
  // below from working on a file that is not there.
  ASSERT_TRUE(test_support::file_exists(folder / name)) << name << " was not written";
  EXPECT_EQ(test_support::xml_faults(folder / name), "");
  EXPECT_EQ(test_support::svg_disagreement(test_support::pixels_from_msp(stemma_runs::data(kept)),
                                           test_support::render_svg(folder / name, char_height)),
            "")
      << name << " and " << kept;
}

// Were the graphics screen started, it would say that the window asked for
// cannot be opened.
const std::map<std::string, std::string> no_window{
    {"STEMMA_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}};

TEST(stemma_svg_drawings, at_the_prompt_a_name_ending_in_svg_saves_a_drawing_and_starts_no_graphics_screen) {
  sample_folder folder;
  // The control run: an MSP picture does start the graphics screen, so this environment draws the
  // complaint, though the picture is still saved. Only because of this does the empty error output
  // of the next run prove that a drawing starts none.
  auto picture = run(folder, {"FAMILY.DAT"}, "GEORGE\n", "", no_window);
  EXPECT_EQ(picture.exit_status, 0) << picture.err;
  EXPECT_TRUE(contains(picture.err, "no window can be opened")) << picture.err;
  auto drawing = run(folder, {"FAMILY.DAT", "/fGEORGE.svg"}, "GEORGE\n", "", no_window);
  EXPECT_EQ(drawing.exit_status, 0) << drawing.err;
  EXPECT_EQ(drawing.err, "");
  EXPECT_EQ(drawing.out, "");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.MSP", "GEORGE.svg"}));
  expect_picture(folder, "GEORGE.MSP", "george.msp");
  expect_drawing_of(folder, "GEORGE.svg", "george.msp");
}

TEST(stemma_svg_drawings, with_text_diagrams_the_diagram_is_echoed_and_the_file_is_the_drawing) {
  sample_folder folder;
  // The ending counts in capitals too. The diagram goes to standard output, and the file named by
  // /f holds the drawing in place of the text.
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0", "/fSUSAN.SVG"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(contains(result.out, "SUSAN F")) << result.out;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.SVG"});
  expect_drawing_of(folder, "SUSAN.SVG", "susan.msp");
}

TEST(stemma_svg_drawings, from_the_menus_the_picture_is_shown_for_scrolling_and_the_drawing_saved) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/m", "/fGEORGE.svg"}, "", "d Enter \"GEORGE\" Enter Esc Esc q Enter",
                    {{"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::vector<std::string> screens;
  for (const std::string& name : written_files(folder))
    if (name.ends_with(".pbm")) screens.push_back(name);
  // Nothing is scrolled here, so there is just one graphics snapshot.
  ASSERT_EQ(screens.size(), 1u) << "the picture, shown until Escape";
  const test_support::pixels picture = test_support::pixels_from_msp(stemma_runs::data("george.msp"));
  const test_support::pixels screen = test_support::pixels_from_pbm(read_file(folder / screens[0]));
  // A picture smaller than the view area (the 448 rows above the screen's
  // two bottom text lines) is shown at its lower-left.
  const int top = 448 - picture.height;
  // GEORGE's picture is 372 rows high, so it is copied from screen row 448 - 372 = 76 onwards.
  test_support::pixels shown = test_support::blank_pixels(picture.width, picture.height);
  for (int r = 0; r < picture.height; ++r)
    for (int x = 0; x < picture.width; ++x) shown.rows[std::size_t(r)][std::size_t(x)] = screen.at(x, top + r);
  // The kept picture is turned to screen colours first, as the snapshot has ink without a bit set.
  EXPECT_EQ(test_support::difference(as_on_screen(picture, 0, picture.height), shown), "");
  EXPECT_FALSE(test_support::file_exists(folder / "GEORGE.MSP"));
  expect_drawing_of(folder, "GEORGE.svg", "george.msp");
}

TEST(stemma_svg_drawings, a_drawing_that_cannot_be_saved_or_drawn_is_reported_and_the_prompt_goes_on) {
  sample_folder folder;
  // A folder of the same name makes the save fail.
  ASSERT_EQ(::mkdir((folder / "G.svg").c_str(), 0755), 0);
  // The bare /f at the prompt drops the name G.svg again, so SUSAN is saved under her own name as
  // an MSP file. The exit status stays 1 although this last picture succeeds.
  auto unsaved = run(folder, {"FAMILY.DAT", "/fG.svg"}, "GEORGE\n/f\nSUSAN\n");
  EXPECT_EQ(unsaved.exit_status, 1) << "a diagram asked for was not written";
  EXPECT_EQ(unsaved.err, "Could not save the picture as G.svg: Is a directory\n");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"G.svg", "SUSAN.MSP"})) << "the next member is drawn";
  // Even a drawing, which starts no graphics screen, needs a known display for its size and
  // character cell, so an unknown name ends in an error.
  auto no_display = run(folder, {"FAMILY.DAT", "/fGEORGE.svg"}, "GEORGE\n", "", {{"FG_DISPLAY", "NONESUCH"}});
  EXPECT_EQ(no_display.exit_status, 1);
  EXPECT_EQ(no_display.err,
            "FG_DISPLAY=NONESUCH names no display; pictures take the size and characters of its screen\n");
  // SUSAN.MSP is left from the first run; the second adds nothing.
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"G.svg", "SUSAN.MSP"}));
}

// PNG pictures: the bitmap writer's pixels, as Pillow reads them.

TEST(stemma_png_pictures, a_name_ending_in_png_saves_the_picture_as_png_also_through_the_work_file) {
  sample_folder folder;
  // A switch typed between two members holds for those after it: GEORGE goes to the name from the
  // command line, SUSAN to the one given at the prompt.
  auto result = run(folder, {"FAMILY.DAT", "/fGEORGE.png"}, "GEORGE\n/fSUSAN.PNG\nSUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.png", "SUSAN.PNG"}));
  stemma_runs::expect_png_of(folder, "GEORGE.png", "george.msp");
  stemma_runs::expect_png_of(folder, "SUSAN.PNG", "susan.msp");
  // A fresh folder, so that the list below shows only what the run short of memory wrote.
  sample_folder short_of_memory;
  // Room for one screen tile (38400 bytes), not for a picture besides.
  auto in_file =
      run(short_of_memory, {"FAMILY.DAT", "/fGEORGE.png"}, "GEORGE\n", "", {{"STEMMA_MEMORY_LIMIT", "40000"}});
  EXPECT_EQ(in_file.exit_status, 0) << in_file.err;
  EXPECT_EQ(written_files(short_of_memory), std::vector<std::string>{"GEORGE.png"});
  stemma_runs::expect_png_of(short_of_memory, "GEORGE.png", "george.msp");
}

TEST(stemma_png_pictures, with_text_diagrams_the_diagram_is_echoed_and_the_file_is_the_picture) {
  sample_folder folder;
  // With no_window a started graphics screen would complain, so the empty error output shows that
  // a PNG beside a text diagram needs none.
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/e0", "/fSUSAN.png"}, "SUSAN\n", "", no_window);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "") << "no graphics screen is started";
  EXPECT_TRUE(contains(result.out, "SUSAN F")) << result.out;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.png"});
  stemma_runs::expect_png_of(folder, "SUSAN.png", "susan.msp");
}

TEST(stemma_svg_drawings, from_the_menus_a_picture_too_large_to_show_is_reported_and_its_drawing_saved) {
  // A line of descent of 170 generations, each person row with its sibship
  // row 300 + 5 x 16 + 16 = 396 pixels high: 67320 rows in all.
  scratch_folder folder;
  std::string pedigree;
  // The same line of descent as in the test of the refused MSP file: too high for the bitmap, but
  // not for a drawing.
  for (int g = 0; g < 170; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    pedigree += stemma_runs::dat_record("W" + std::to_string(g), "F,0");
  }
  test_support::write_file(folder / "LINE.DAT", pedigree);
  auto result =
      run(folder, {"LINE.DAT", "/m", "/sh300", "/r200", "/g200", "/fLINE.svg"}, "",
          "d Enter \"P0\" Enter Space Esc q Enter", {{"STEMMA_DISPLAY", "none"}, {"STEMMA_SNAPSHOT", folder.path()}});
  // At the prompt the refused picture gave status 1; here the message is shown on the screen,
  // Space leaves it, and the drawing asked for is still written.
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The message may be in any of the text snapshots, so they are joined before the search.
  std::string screens;
  for (const std::string& name : folder_names(folder.path()))
    if (name.ends_with(".txt")) screens += read_file(folder / name);
  EXPECT_TRUE(contains(screens, "The picture would be 80 x 67320 pixels, larger than an MSP file can hold")) << screens;
  ASSERT_TRUE(test_support::file_exists(folder / "LINE.svg"));
  // The blank before width keeps the search from matching a longer attribute name such as
  // stroke-width.
  EXPECT_TRUE(contains(read_file(folder / "LINE.svg"), " width=\"80\" height=\"67320\""));
  EXPECT_EQ(test_support::xml_faults(folder / "LINE.svg"), "");
}

}  // namespace
