/*
 * Draws family tables and a key as SVG and checks the result, mostly by rendering the drawing to
 * pixels and comparing them with the bitmap writer's picture of the same table. A table is laid
 * out first, then a writer draws it, saves it and is destroyed, and only then is the file read
 * back. The bitmap comes either from the kept pictures in the data folder or from drawing the
 * table afresh with both writers. The remaining tests look at the file's own text, its size, what
 * drawing and saving leave in the fixture's folder, and how a name selects the format. File names
 * are relative, so the tests depend on the fixture working inside that folder.
 */
#include "diagram/svg_tre_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/keytable.h"
#include "diagram/msp_tre_file.h"
#include "example_families.h"
#include "example_pictures.h"
#include "layout/table.h"
#include "peer_pictures.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/picture_writer.h"
#include "test_support.h"

namespace {

using namespace example_families;
using namespace example_pictures;
using test_support::file_exists;
using test_support::folder_names;
using test_support::pixels;
using test_support::read_file;
using test_support::render_svg;
using test_support::scratch_folder;
using test_support::svg_disagreement;

// Kept pictures are read from here, and one is written here on a remake. Users add the slash
// themselves.
const std::string data_folder = DIAGRAM_TEST_DATA;

// The screen of the default display, 640 x 480 with characters of 8 x 16.
constexpr int screen_width = 640, screen_height = 480, char_width = 8, char_height = 16;

// One set of settings serves both writers, so a comparison never differs by its input. With these
// sizes a column is 24 + 16 = 40 pixels wide, and 16 columns fill the 640 pixels of a tile; the
// widths and tile edges expected below rest on that.
struct drawing_settings {
  int generations = 6;
  bool conceal_sex = false;
  bool conceal_diagnosis = false;
  diagram_sizes sizes{.symbol_height = 24,
                      .symbol_width = 24,
                      .gap_height = 16,
                      .gap_width = 16,
                      .extra_line_height = 12,
                      .character_width = char_width,
                      .character_height = char_height};
};

// Takes only the screen's size, which sets where the drawing is divided into tiles; the character
// size reaches it through the settings.
std::unique_ptr<svg_tre_file> svg_writer(const std::string& name, const drawing_settings& s = {}) {
  return std::make_unique<svg_tre_file>(screen_width, screen_height, name, s.generations, s.conceal_sex,
                                        s.conceal_diagnosis, s.sizes);
}

// The bitmap writer gets a tile of its own, as large as the screen and handed over by unique_ptr,
// so its tiles end where those of the SVG writer do.
std::unique_ptr<msp_tre_file> msp_writer(const std::string& name, const drawing_settings& s = {}) {
  return std::make_unique<msp_tre_file>(
      std::make_unique<bit_tile>(screen_width, screen_height, char_width, char_height), name, s.generations,
      s.conceal_sex, s.conceal_diagnosis, s.sizes);
}

// Draws the table with the writer and saves it; no report is expected.
template <class writer>
void draw_and_save(writer& device, const table& grid, bool key_mode = false) {
  // Must be constructed before drawing, so that it collects the reports of both calls. The checks
  // are EXPECTs: after a failed draw the save still runs, and the report's text appears in the
  // test's output.
  test_support::captured_errors reports;
  EXPECT_GE(device.draw(grid, key_mode), 1);
  EXPECT_EQ(device.save(), 1);
  EXPECT_EQ(reports.reports(), std::vector<std::string>{});
}

using SvgTreFile = picture_writer_test;

TEST_F(SvgTreFile, the_layout_examples_are_drawn_as_the_bitmap_writer_paints_them) {
  for (const golden_case& c : goldens) {
    SCOPED_TRACE(c.file);
    laid_out example(c.members, c.seed, c.shown, c.show_all);
    // Not every case has a title; without one the table keeps what its layout gave it, since a
    // std::string cannot be made from a null pointer.
    if (c.title) example.grid.set_title(std::string(c.title));
    auto writer = svg_writer("drawing.svg");
    draw_and_save(*writer, example.grid);
    writer.reset();
    EXPECT_EQ(test_support::xml_faults("drawing.svg"), "");
    // The kept picture is a bitmap file, so what is compared is pixels. An empty string from
    // svg_disagreement means that the two agree.
    const pixels kept = test_support::pixels_from_msp(read_file(data_folder + "/" + c.file));
    EXPECT_EQ(svg_disagreement(kept, render_svg("drawing.svg", char_height)), "");
  }
}

// A drawing two tiles wide whose title belongs to the first tile, made once,
// looked at and kept beside the bitmap writer's picture of it.
TEST_F(SvgTreFile, a_drawing_two_tiles_wide_with_a_title_is_drawn_as_kept) {
  // STEMMA_REMAKE_PICTURES=1 writes the drawing afresh, to be looked at before it is kept.
  const bool remake = std::getenv("STEMMA_REMAKE_PICTURES") != nullptr;
  // The case is looked up by its file name, so it must stay in the list and keep its title: both
  // are used below without a test.
  const golden_case& c = *std::find_if(std::begin(goldens), std::end(goldens), [](const golden_case& g) {
    return std::string(g.file) == "seventeen_children.msp";
  });
  laid_out wide(c.members, c.seed, c.shown, c.show_all);
  wide.grid.set_title(std::string(c.title));
  auto writer = svg_writer("drawing.svg");
  draw_and_save(*writer, wide.grid);
  writer.reset();
  const std::string kept = data_folder + "/seventeen_children.svg";
  // On a remake the kept file is replaced before it is compared, so the byte comparison then
  // passes by itself and only the pixel comparison below still judges the drawing.
  if (remake) test_support::write_file(kept, read_file("drawing.svg"));
  // Compared inside EXPECT_TRUE so that a failure doesn't print both whole files.
  EXPECT_TRUE(read_file("drawing.svg") == read_file(kept)) << "bytes differ from the kept drawing";
  // Renders the kept drawing rather than the fresh one, so the kept file itself is held to the
  // bitmap.
  EXPECT_EQ(svg_disagreement(test_support::pixels_from_msp(read_file(data_folder + "/" + c.file)),
                             render_svg(kept, char_height)),
            "");
}

// The pictures drawn by both writers from the same table: the bitmap's as
// its pixels, the drawing as librsvg renders it.
struct both_drawn {
  pixels picture;
  test_support::svg_rendering drawing;
};

// Draws the same table twice with equal settings and key mode, one writer after the other. The
// file names are fixed: a second call replaces the files of the first, and a caller may read
// drawing.svg once this has returned.
both_drawn draw_both(const table& grid, const drawing_settings& settings = {}, bool key_mode = false) {
  auto bitmap = msp_writer("picture.msp", settings);
  draw_and_save(*bitmap, grid, key_mode);
  bitmap.reset();
  auto drawing = svg_writer("drawing.svg", settings);
  draw_and_save(*drawing, grid, key_mode);
  drawing.reset();
  EXPECT_EQ(test_support::xml_faults("drawing.svg"), "");
  return {test_support::pixels_from_msp(read_file("picture.msp")), render_svg("drawing.svg", char_height)};
}

// A couple with 40 children of every class, some dead, under a long title:
// three tiles across (640, 640 and 320 pixels), the title in the middle one.
// The children at the tiles' left edges, C16 and C32, are dead: their
// slashes begin a pixel left of their cells, in the tile before, where
// nothing of theirs is drawn.
family forty_children() {
  family f;
  f.add({"Mo", "", "", 'F'});
  f.add({"Fa", "", "", 'M'});
  const char genders[] = {'M', 'F', 'X'};
  for (int i = 0; i < 40; ++i) f.add({"C" + std::to_string(i), "Fa", "Mo", genders[i % 3]});
  f.link();
  // The last digit gives the class and 100 added marks the dead, here every fourth child: C5 gets
  // 5, C16 gets 6 + 100 = 106 and C32 gets 2 + 100 = 102.
  for (int i = 0; i < 40; ++i) f["C" + std::to_string(i)].diagnosis = i % 10 + (i % 4 == 0 ? 100 : 0);
  return f;
}

TEST_F(SvgTreFile, a_picture_of_several_tiles_is_clipped_tile_by_tile_as_the_bitmap_is) {
  laid_out wide(forty_children, "Mo", {1, 2});
  wide.grid.set_title(std::string("The forty children of Mo and Fa, drawn across three tiles of the screen"));
  const both_drawn drawn = draw_both(wide.grid);
  // 40 children in columns of 40 pixels make 1600, which is 640 + 640 + 320. C16 therefore starts
  // at 640 and C32 at 1280, exactly on the tile edges.
  EXPECT_EQ(drawn.picture.width, 40 * 40);
  EXPECT_EQ(svg_disagreement(drawn.picture, drawn.drawing), "");
  const std::string svg = read_file("drawing.svg");
  int clips = 0;
  // Only ids that begin with "tile" count, so a clip path made for another purpose would not
  // disturb the number. The search resumes one character further on, or it would find the same
  // place for ever.
  for (std::size_t at = svg.find("<clipPath id=\"tile"); at != std::string::npos;
       at = svg.find("<clipPath id=\"tile", at + 1))
    ++clips;
  EXPECT_EQ(clips, 3) << "one for each tile";
}

// Six couples, each the son of the last, with five text lines: two rows of tiles.
family line_of_descent() {
  family f;
  for (int g = 1; g <= 6; ++g) {
    const std::string husband = "H" + std::to_string(g), wife = "W" + std::to_string(g);
    if (g == 1) {
      f.add({husband, "", "", 'M'});
    } else {
      // The parents are the couple added in the round before: H3 is the son of H2 and W2. Only H1
      // has none, which makes him the top of the line.
      f.add({husband, "H" + std::to_string(g - 1), "W" + std::to_string(g - 1), 'M'});
    }
    f.add({wife, "", "", 'F'});
  }
  f.link();
  // Only the wives get a diagnosis, from 101 for W1 to 106 for W6, so both rows of tiles contain
  // symbols of the dead.
  for (int g = 1; g <= 6; ++g) f["W" + std::to_string(g)].diagnosis = 100 + g;
  return f;
}

TEST_F(SvgTreFile, a_picture_of_several_rows_of_tiles_is_drawn_as_the_bitmap_is) {
  laid_out tall(line_of_descent, "H1", {1, 2, 3, 4, 5});
  const both_drawn drawn = draw_both(tall.grid);
  // Each generation is 24 for the symbol + 5 x 16 for the text + 16 for the gap = 120 pixels high,
  // and six make 720. The screen's 480 hold four of them, so the last two fall in the second row
  // of tiles.
  EXPECT_EQ(drawn.picture.height, 720);
  EXPECT_EQ(svg_disagreement(drawn.picture, drawn.drawing), "");
}

TEST_F(SvgTreFile, concealed_sex_and_diagnosis_are_drawn_as_in_the_bitmap) {
  laid_out shadings(every_shading, "F1", {1});
  // The first pair names its type and the other two are deduced from it. The case that conceals
  // neither is the default of the other tests. Concealing is a setting of the writer, so one
  // layout serves all three rounds.
  for (const auto& [conceal_sex, conceal_diagnosis] : {std::pair{true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::to_string(conceal_sex) + std::to_string(conceal_diagnosis));
    drawing_settings settings;
    settings.conceal_sex = conceal_sex;
    settings.conceal_diagnosis = conceal_diagnosis;
    const both_drawn drawn = draw_both(shadings.grid, settings);
    EXPECT_EQ(svg_disagreement(drawn.picture, drawn.drawing), "");
  }
}

TEST_F(SvgTreFile, a_key_is_drawn_as_wide_as_the_screen_as_the_bitmap_is) {
  test_support::write_file("key.txt",
                           "Key to symbols\n0 Unaffected\n1 Affected\n2 Carrier\n3 Class 3\n104 Class 4, dead\n"
                           "5 Class 5\n6 Class 6\n107 Class 7, dead\n8 Class 8\n9 Class 9\n16 Class 16\n");
  keytable key;
  show_lines(key.layout(), {});
  data_file file;
  // These are ASSERTs because the key is read from the opened file and drawn from what was read;
  // going on after a failure would compare two pictures of an incomplete key.
  ASSERT_EQ(file.open("key.txt", "r"), 1);
  ASSERT_EQ(key.input(file), 1);
  drawing_settings settings;
  settings.generations = 12;
  const both_drawn drawn = draw_both(key.layout(), settings, true);
  // A key takes the width of the screen, 640, rather than a width counted from its columns.
  EXPECT_EQ(drawn.picture.width, screen_width);
  EXPECT_EQ(svg_disagreement(drawn.picture, drawn.drawing), "");
}

// Text of code page 437: the characters that XML gives a meaning are
// escaped, the others written as their Unicode characters, control codes as
// their PC glyphs; a blank before or after a text is not written.
TEST_F(SvgTreFile, texts_are_escaped_and_written_as_unicode) {
  family f{{"A&<B", "", "", 'M'}};
  f["A&<B"].text_lines[0] = " \"x>\"";
  // In code page 437 these are a letter of the upper half, a Greek letter, two control codes that
  // have glyphs, and the no-break space. The last one stands at the end of the text and must
  // survive there: only an ordinary blank is left out.
  f["A&<B"].text_lines[1] = "\x80\xE9\x01\x7F\xFF";
  table grid(200, 8);
  show_lines(grid, {1, 2, 3});
  ASSERT_EQ(grid.lay_out(false, f["A&<B"]), 1);
  // The literal is split after \x81 because a hexadecimal escape takes in all the hex digits that
  // follow, and the b and e of "ber" are such digits.
  grid.set_title(
      std::string("Tom & Jerry's <family> \"\x81"
                  "ber\""));
  auto writer = svg_writer("drawing.svg");
  draw_and_save(*writer, grid);
  writer.reset();
  grid.clear();
  EXPECT_EQ(test_support::xml_faults("drawing.svg"), "");
  const std::string svg = read_file("drawing.svg");
  // The angle brackets around each text pin down its beginning and end, so a blank left at either
  // side would make the search fail. The title is expected twice, as the document's title and as
  // drawn text.
  for (const std::string expected : {
           ">&amp;&lt;B</text>",                      // the identifier's last three characters
           ">&quot;x&gt;&quot;</text>",               // text line 1, its blank left out
           ">\u00C7\u0398\u263A\u2302\u00A0</text>",  // text line 2
           "<title>Tom &amp; Jerry's &lt;family&gt; &quot;\u00FCber&quot;</title>",
           ">Tom &amp; Jerry's &lt;family&gt; &quot;\u00FCber&quot;</text>",
       })
    EXPECT_NE(svg.find(expected), std::string::npos) << expected << " is not in\n" << svg;
  // The x is needed in this search: the title also has a blank before a quotation mark, and
  // without the x that would be found.
  EXPECT_EQ(svg.find(" &quot;x"), std::string::npos) << "the blank before the text";
}

TEST_F(SvgTreFile, no_size_limit_of_an_msp_file_holds_for_a_drawing) {
  // A line of descent 170 generations deep, each person row with its
  // sibship row 300 + 5 x 16 + 16 = 396 pixels high: 67320 rows in all.
  table grid(8, 200);
  show_lines(grid, {1, 2, 3, 4, 5});
  // Nobody is laid out here; the extent is set by hand. Both limits count from 0, so this is one
  // column, 40 pixels wide, and 170 rows, within the 200 generations allowed below.
  grid.set_max_column(0);
  grid.set_max_row(169);
  drawing_settings settings;
  settings.generations = 200;
  settings.sizes.symbol_height = 300;
  auto writer = svg_writer("drawing.svg", settings);
  draw_and_save(*writer, grid);
  // More than 65535, the most that the 16-bit height in an MSP header can hold, so the size would
  // not fit a bitmap file.
  EXPECT_EQ(writer->picture_height(), 67320);
  writer.reset();
  EXPECT_NE(read_file("drawing.svg").find(" width=\"40\" height=\"67320\" viewBox=\"0 0 40 67320\""),
            std::string::npos);
  EXPECT_EQ(test_support::xml_faults("drawing.svg"), "");
}

TEST_F(SvgTreFile, save_replaces_a_file_whole_and_keeps_its_permissions) {
  laid_out family_1(three_children, "F1", {1});
  test_support::write_file("F1.svg", "old drawing");
  // A mode that a newly made file would not get under the usual umask of 022, which gives 0644. If
  // saving put a new file in place without copying the mode, the check below would show it.
  ASSERT_EQ(::chmod("F1.svg", 0640), 0);
  auto writer = svg_writer("F1.svg");
  ASSERT_EQ(writer->draw(family_1.grid, false), 1);
  EXPECT_EQ(read_file("F1.svg"), "old drawing") << "drawn, not saved";
  EXPECT_EQ(writer->save(), 1);
  writer.reset();
  EXPECT_EQ(read_file("F1.svg").substr(0, 5), "<?xml");
  struct stat status {};
  ASSERT_EQ(::stat("F1.svg", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // The old name is the only one left, so a working file used for saving must be gone by now.
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"F1.svg"});
}

TEST_F(SvgTreFile, a_drawing_not_saved_leaves_nothing_and_an_empty_name_writes_nothing) {
  laid_out family_1(three_children, "F1", {1});
  test_support::write_file("F1.svg", "old drawing");
  // The writer is a temporary, destroyed at the end of this statement without a save; the old file
  // must outlive that unchanged.
  ASSERT_EQ(svg_writer("F1.svg")->draw(family_1.grid, false), 1);
  EXPECT_EQ(read_file("F1.svg"), "old drawing");
  auto unnamed = svg_writer("");
  EXPECT_EQ(unnamed->draw(family_1.grid, false), 1);
  EXPECT_EQ(unnamed->save(), 1);
  unnamed.reset();
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"F1.svg"});
}

TEST_F(SvgTreFile, a_file_that_cannot_be_made_is_reported_and_nothing_is_drawn) {
  laid_out family_1(three_children, "F1", {1});
  test_support::captured_errors reports;
  auto writer = svg_writer("missing/F1.svg");
  EXPECT_EQ(writer->draw(family_1.grid, false), 0);
  EXPECT_EQ(writer->save(), 0);
  // Both calls fail, yet exactly one report is expected: the save after a failed draw returns 0
  // without reporting again.
  EXPECT_EQ(reports.texts(),
            std::vector<std::string>{"Could not save the picture as missing/F1.svg: No such file or directory\n"});
  writer.reset();
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
}

TEST(svg_names, a_name_ending_in_svg_in_any_case_names_a_drawing) {
  for (const char* name : {"GEORGE.svg", "GEORGE.SVG", "a/b.Svg", ".svg"})
    EXPECT_TRUE(picture_format_named(name) == picture_format::svg) << name;
  // Only the last extension counts, it must match in full, and it needs its dot: "GEORGE.svg.MSP",
  // "GEORGE.svgz" and "svg" are each refused for one of these reasons.
  for (const char* name : {"GEORGE.MSP", "GEORGE.svg.MSP", "svg", "GEORGE.svgz", ""})
    EXPECT_FALSE(picture_format_named(name) == picture_format::svg) << name;
}

}  // namespace
