#include "diagram/msp_tre_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "example_families.h"
#include "example_pictures.h"
#include "layout/table.h"
#include "layout_testing.h"
#include "peer_pictures.h"
#include "platform/graphics/framebuffer.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

using namespace example_families;
using namespace example_pictures;
using layout_testing::family;
using platform::graphics::framebuffer;
using test_support::file_exists;
using test_support::folder_names;
using test_support::pixels;
using test_support::read_file;
using test_support::scratch_folder;

const std::string data_folder = DIAGRAM_TEST_DATA;

// The settings' default sizes.
struct sizes {
  int gap_height = 16;
  int symbol_height = 24;
  int gap_width = 16;
  int symbol_width = 24;
  int extra_line_height = 12;
};

struct drawing_settings {
  int generations = 6;
  bool conceal_sex = false;
  bool conceal_diagnosis = false;
  sizes size;
};

// A writer drawing on the canvas, in the character cell of display.
std::unique_ptr<msp_tre_file> make_writer(std::unique_ptr<tile_canvas> canvas, const framebuffer& display,
                                          const std::string& name, const drawing_settings& s = {}) {
  const diagram_sizes in_pixels{.symbol_height = s.size.symbol_height,
                                .symbol_width = s.size.symbol_width,
                                .gap_height = s.size.gap_height,
                                .gap_width = s.size.gap_width,
                                .extra_line_height = s.size.extra_line_height,
                                .character_width = display.char_width(),
                                .character_height = display.char_height()};
  return std::make_unique<msp_tre_file>(std::move(canvas), name, s.generations, s.conceal_sex, s.conceal_diagnosis,
                                        in_pixels);
}

// A writer drawing on the screen display.
std::unique_ptr<msp_tre_file> make_writer(framebuffer& display, const std::string& name,
                                          const drawing_settings& s = {}) {
  return make_writer(std::make_unique<screen_tile>(display), display, name, s);
}

pixels pixels_of(bitmap& picture) {
  pixels result = test_support::blank_pixels(picture.width(), picture.height());
  if (picture.width() == 0 || picture.height() == 0) return result;
  sprite whole;
  EXPECT_EQ(picture.peek(whole, 0, 0, picture.width() - 1, picture.height() - 1), 1);
  for (int k = 0; k < picture.height(); ++k)
    for (int x = 0; x < picture.width(); ++x)
      result.rows[std::size_t(k)][std::size_t(x)] = (whole.row(k)[x / 8] & (0x80 >> (x % 8))) != 0;
  return result;
}

// Part of a picture as text, a line per row from the top: "#" ink, "." paper.
std::vector<std::string> ascii(const pixels& picture, int left, int top, int width, int height) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; ++r) {
    std::string line;
    for (int x = left; x < left + width; ++x) {
      bool inside = x >= 0 && x < picture.width && r >= 0 && r < picture.height;
      line += inside && picture.at(x, r) ? '#' : '.';
    }
    rows.push_back(line);
  }
  return rows;
}

// A picture file as Pillow, a reader that is not ours, sees it.
pixels pillow_pixels(const std::string& path) {
  auto dump = test_support::run("/usr/bin/python3", {PILLOW_MSP_SCRIPT, "dump", path});
  EXPECT_EQ(dump.exit_status, 0) << dump.err;
  std::istringstream lines(dump.out);
  pixels read;
  lines >> read.width >> read.height;
  read = test_support::blank_pixels(read.width, read.height);
  std::string row;
  for (int r = 0; r < read.height && lines >> row; ++r)
    for (int x = 0; x < read.width && x < int(row.size()); ++x)
      read.rows[std::size_t(r)][std::size_t(x)] = row[std::size_t(x)] == '1';
  return read;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

class MspTreFile : public picture_writer_test {
 protected:
  framebuffer display{640, 480, 8, 16};
};

// Tiles.

struct tiling_case {
  int max_column;
  int max_row;
  int generations;
  std::vector<int> tile_widths;   // of one tile row
  std::vector<int> tile_heights;  // of the tile rows
};

TEST_F(MspTreFile, tiles_are_whole_pairs_of_columns_and_rows_that_fit_the_screen) {
  // Symbol 24 and gap 16 wide; a person row with five text lines and the
  // sibship row below it are 24 + 5 x 16 + 16 = 120 pixels high.
  const tiling_case cases[] = {
      {30, 0, 6, {640}, {120}},            // 16 pairs of columns: one tile
      {32, 0, 6, {640, 40}, {120}},        // 17 pairs: a second tile 40 wide
      {80, 3, 6, {640, 640, 360}, {480}},  // 41 pairs; four person rows in one tile row
      {0, 7, 8, {40}, {480, 480}},         // eight person rows: two tile rows
      {0, 7, 6, {40}, {480, 240}},         // only six of them drawn
  };
  for (const tiling_case& c : cases) {
    SCOPED_TRACE(c.max_column);
    table grid(200, 20);
    show_lines(grid, {1, 2, 3, 4, 5});
    grid.set_max_column(c.max_column);
    grid.set_max_row(c.max_row);
    drawing_settings settings;
    settings.generations = c.generations;
    test_support::captured_errors reports;
    auto writer = make_writer(display, "", settings);
    const int across = int(c.tile_widths.size()), down = int(c.tile_heights.size());
    ASSERT_EQ(writer->band_count(grid, false), across * down);
    EXPECT_EQ(writer->tile_columns(), across);
    EXPECT_EQ(writer->tile_rows(), down);
    int width = 0, height = 0;
    for (int w : c.tile_widths) width += w;
    for (int h : c.tile_heights) height += h;
    EXPECT_EQ(writer->picture_width(), width);
    EXPECT_EQ(writer->picture_height(), height);
    EXPECT_FALSE(writer->in_file());
    for (int b = 0, x = 0, y = 0; b < across * down; ++b) {
      writer->begin_band(grid, false, b);
      if (b % across == 0) x = 0;
      EXPECT_EQ(writer->tile_width(), c.tile_widths[std::size_t(b % across)]) << "tile " << b;
      EXPECT_EQ(writer->tile_height(), c.tile_heights[std::size_t(b / across)]) << "tile " << b;
      EXPECT_EQ(writer->tile_x_offset(), x) << "tile " << b;
      EXPECT_EQ(writer->tile_y_offset(), y) << "tile " << b;
      x += writer->tile_width();
      if (b % across == across - 1) y += writer->tile_height();
    }
    EXPECT_EQ(reports.reports(), std::vector<std::string>{});
  }
}

TEST_F(MspTreFile, a_key_is_as_wide_as_whole_screens) {
  table grid(4, 12);
  show_lines(grid, {});
  grid.set_max_column(3);
  grid.set_max_row(3);
  grid.set_title("No title in a key");
  drawing_settings settings;
  settings.generations = 12;
  auto writer = make_writer(display, "", settings);
  ASSERT_EQ(writer->band_count(grid, true), 1);
  EXPECT_EQ(writer->picture_width(), 640);
  writer->begin_band(grid, true, 0);
  EXPECT_EQ(writer->tile_width(), 640);
}

TEST_F(MspTreFile, a_title_wider_than_the_picture_widens_it_to_whole_bytes) {
  laid_out alone(solo, "Solo", {1});
  table& grid = alone.grid;
  const struct {
    const char* title;
    int width;
  } cases[] = {{"Wide title", 80}, {"A wider title", 104}, {"Four", 40}};
  for (const auto& c : cases) {
    grid.set_title(std::string(c.title));
    auto writer = make_writer(display, "");
    ASSERT_EQ(writer->draw(grid, false), 1);
    EXPECT_EQ(writer->picture_width(), c.width) << c.title;
    EXPECT_EQ(writer->tile_width(), c.width) << c.title;
    // The title lies in the picture's bottom character height, at its left.
    framebuffer expected(640, 16, 8, 16);
    expected.draw_text(expected.foreground(), {0, 0}, c.title);
    pixels picture = pixels_of(*writer->picture());
    for (int r = 0; r < 16; ++r)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(picture.at(x, picture.height - 16 + r), expected.read_pixel({x, 15 - r}) != 0)
            << c.title << " " << x << "," << r;
  }
}

TEST_F(MspTreFile, a_title_wider_than_its_tile_goes_on_in_the_next_and_moves_no_tile) {
  // Pairs of 400 pixels: three tiles across; the title belongs to the middle one.
  table grid(200, 8);
  show_lines(grid, {});
  grid.set_max_column(4);
  const std::string title(60, 'T');
  grid.set_title(title);
  drawing_settings settings;
  settings.size.symbol_width = 200;
  settings.size.gap_width = 200;
  test_support::captured_errors reports;
  auto writer = make_writer(display, "", settings);
  ASSERT_EQ(writer->draw(grid, false), 3);
  EXPECT_EQ(writer->picture_width(), 1200);
  EXPECT_EQ(reports.reports(), std::vector<std::string>{});
  framebuffer expected(1200, 16, 8, 16);
  expected.draw_text(expected.foreground(), {400, 0}, title);
  pixels picture = pixels_of(*writer->picture());
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < 1200; ++x)
      ASSERT_EQ(picture.at(x, picture.height - 16 + r), expected.read_pixel({x, 15 - r}) != 0) << x << "," << r;
}

TEST_F(MspTreFile, refuses_sizes_it_cannot_draw) {
  const struct {
    sizes size;
    int max_column;
    int max_row;
    int generations;
    std::string report;
  } cases[] = {
      {{16, 24, 16, 20, 12}, 0, 0, 6, "1: Width of symbol and gap must sum to a multiple of 8"},
      {{16, 24, -8, 24, 12}, 0, 0, 6, "1: Symbol, gap and extra line sizes must not be negative"},
      {{16, 24, 16, 632, 12}, 0, 0, 6, "2: Symbol + gap width too wide to fit on screen"},
      // A sum beyond the range of int is a sum all the same: no wrap to a small width.
      {{16, 24, 8, 2147483640, 12}, 0, 0, 6, "2: Symbol + gap width too wide to fit on screen"},
      {{16, 24, 2147483647, 2147483641, 12}, 0, 0, 6, "2: Symbol + gap width too wide to fit on screen"},
      {{16, 400, 16, 24, 12}, 0, 0, 6, "2: Symbol + gap + extra line height too wide to fit on screen"},
      // 1639 pairs of 40 pixels, and 548 pairs of rows 120 high.
      {{},
       3276,
       0,
       6,
       "2: The picture would be 65560 x 120 pixels, larger than an MSP file can hold (65535 x 65535); draw fewer "
       "generations or smaller symbols and gaps\n"},
      {{},
       0,
       547,
       600,
       "2: The picture would be 40 x 65760 pixels, larger than an MSP file can hold (65535 x 65535); draw fewer "
       "generations or smaller symbols and gaps\n"},
  };
  for (const auto& c : cases) {
    test_support::captured_errors reports;
    table grid(2000, 600);
    show_lines(grid, {1, 2, 3, 4, 5});
    grid.set_max_column(c.max_column);
    grid.set_max_row(c.max_row);
    drawing_settings settings;
    settings.generations = c.generations;
    settings.size = c.size;
    auto writer = make_writer(display, "REFUSED.MSP", settings);
    EXPECT_EQ(writer->draw(grid, false), 0);
    EXPECT_EQ(reports.reports(), std::vector<std::string>{c.report});
    EXPECT_EQ(writer->picture(), nullptr);
    EXPECT_EQ(writer->save(), 0);
  }
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
}

// Saving.

TEST_F(MspTreFile, a_png_picture_is_held_to_the_sizes_of_an_msp_file) {
  test_support::captured_errors reports;
  table grid(2000, 8);
  show_lines(grid, {1, 2, 3, 4, 5});
  grid.set_max_column(3276);
  auto writer = make_writer(display, "REFUSED.png");
  EXPECT_EQ(writer->draw(grid, false), 0);
  EXPECT_EQ(reports.reports(),
            std::vector<std::string>{"2: The picture would be 65560 x 120 pixels, larger than a PNG picture is made "
                                     "here (65535 x 65535); draw fewer generations or smaller symbols and gaps\n"});
  EXPECT_EQ(writer->save(), 0);
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
}

TEST_F(MspTreFile, an_empty_name_draws_the_picture_and_writes_no_file) {
  laid_out family_1(three_children, "F1", {1});
  table& grid = family_1.grid;
  test_support::captured_errors reports;
  auto writer = make_writer(display, "");
  EXPECT_EQ(writer->draw(grid, false), 1);
  ASSERT_NE(writer->picture(), nullptr);
  EXPECT_EQ(writer->save(), 1);
  writer.reset();
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
  EXPECT_EQ(reports.reports(), std::vector<std::string>{});
}

TEST_F(MspTreFile, save_replaces_a_file_whole_and_keeps_its_permissions) {
  laid_out family_1(three_children, "F1", {1});
  table& grid = family_1.grid;
  test_support::write_file("F1.MSP", "old picture");
  ASSERT_EQ(::chmod("F1.MSP", 0640), 0);
  auto writer = make_writer(display, "F1.MSP");
  writer->draw(grid, false);
  EXPECT_EQ(read_file("F1.MSP"), "old picture") << "drawn, not saved";
  EXPECT_EQ(writer->save(), 1);
  writer.reset();
  msp_file saved("F1.MSP");
  EXPECT_EQ(saved.width(), 120);
  EXPECT_EQ(saved.height(), 2 * (24 + 16 + 16));
  EXPECT_TRUE(saved.holds_all_rows());
  struct stat status {};
  ASSERT_EQ(::stat("F1.MSP", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"F1.MSP"});
}

// The writer quiets the reporter while it tries a sprite for the picture and
// while it writes the file, and puts back whatever modes it found.
TEST_F(MspTreFile, drawing_and_saving_leave_the_reporters_modes_as_they_were) {
  laid_out family_1(three_children, "F1", {1});
  const struct {
    bool printing;
    bool exiting;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    error_modes set_here;
    set_here.printing(c.printing).exiting(c.exiting).handler([&](const std::string& m) { shown.push_back(m); });
    auto writer = make_writer(display, "F1.MSP");
    ASSERT_EQ(writer->draw(family_1.grid, false), 1);
    EXPECT_EQ(errors.is_printing(), c.printing) << "after drawing, printing " << c.printing;
    EXPECT_EQ(errors.is_exiting(), c.exiting) << "after drawing, exiting " << c.exiting;
    ASSERT_EQ(writer->save(), 1);
    EXPECT_EQ(errors.is_printing(), c.printing) << "after saving, printing " << c.printing;
    EXPECT_EQ(errors.is_exiting(), c.exiting) << "after saving, exiting " << c.exiting;
    ASSERT_TRUE(errors.handler()) << "the handler is gone";
    errors.handler()("still here");
    EXPECT_EQ(shown, std::vector<std::string>{"still here"});
  }
}

TEST_F(MspTreFile, a_file_that_cannot_be_written_is_reported_and_nothing_is_left) {
  laid_out family_1(three_children, "F1", {1});
  table& grid = family_1.grid;
  test_support::captured_errors reports;
  auto writer = make_writer(display, "missing/F1.MSP");
  writer->draw(grid, false);
  EXPECT_EQ(writer->save(), 0);
  ASSERT_EQ(reports.reports().size(), 1u);
  EXPECT_NE(reports.reports()[0].find("missing/F1.MSP"), std::string::npos) << reports.reports()[0];
  writer.reset();
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
}

// A file of the work file's name is the user's: drawing neither reads nor
// removes it, and a picture may be saved under that name.
TEST_F(MspTreFile, a_file_named_TEMPBUFF_is_the_users_own) {
  laid_out family_1(three_children, "F1", {1});
  table& grid = family_1.grid;
  test_support::write_file(msp_tre_file::work_file_name, "left over");
  make_writer(display, "F1.MSP")->draw(grid, false);
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{msp_tre_file::work_file_name});
  EXPECT_EQ(read_file(msp_tre_file::work_file_name), "left over");
  {
    auto writer = make_writer(display, msp_tre_file::work_file_name);
    writer->draw(grid, false);
    EXPECT_EQ(writer->save(), 1);
  }
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{msp_tre_file::work_file_name});
  EXPECT_EQ(msp_file(msp_tre_file::work_file_name).width(), 120);
}

// The work file "TEMPBUFF.MSP" when memory is short: a budget that holds
// the tile buffer (640 x 480 pixels, 38400 bytes) but not the picture too.

const std::map<std::string, std::string> short_memory{{"STEMMA_MEMORY_LIMIT", "40000"}};

test_support::run_result run_probe(const scratch_folder& folder, const std::string& mode,
                                   const std::map<std::string, std::string>& environment,
                                   const std::string& family = "", const std::string& picture = "F1.MSP",
                                   const std::string& title = "") {
  test_support::run_options options;
  options.folder = folder.path();
  options.environment = environment;
  options.timeout_seconds = 30;
  std::vector<std::string> arguments{picture, mode};
  if (!family.empty()) arguments.push_back(family);
  if (!title.empty()) arguments.push_back(title);
  return test_support::run(MSP_TRE_PROBE, arguments, options);
}

TEST(msp_tre_file_work_file, short_memory_keeps_the_picture_in_the_work_file_and_saves_it_by_renaming) {
  scratch_folder folder;
  auto result = run_probe(folder, "save", short_memory);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "in file, work file present\n");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"F1.MSP"});
  EXPECT_TRUE(read_file(folder / "F1.MSP") == read_file(data_folder + "/three_children.msp"));
  scratch_folder plenty;
  auto in_memory = run_probe(plenty, "save", {});
  EXPECT_EQ(in_memory.out, "in memory, work file absent\n");
  EXPECT_TRUE(read_file(plenty / "F1.MSP") == read_file(data_folder + "/three_children.msp"));
}

TEST(msp_tre_file_work_file, a_png_picture_is_written_from_the_work_file_row_by_row) {
  // Through the band buffer and, shorter of memory, tile by tile.
  scratch_folder plenty;
  ASSERT_EQ(run_probe(plenty, "save", {}, "tall", "TALL.MSP").exit_status, 0);
  const pixels expected = test_support::pixels_from_msp(read_file(plenty / "TALL.MSP"));
  for (const char* limit : {"44000", "40000"}) {
    SCOPED_TRACE(limit);
    scratch_folder folder;
    auto saved = run_probe(folder, "save", {{"STEMMA_MEMORY_LIMIT", limit}}, "tall", "TALL.png");
    EXPECT_EQ(saved.exit_status, 0) << saved.err;
    EXPECT_TRUE(saved.out.starts_with("in file, work file present")) << saved.out;
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"TALL.png"});
    EXPECT_EQ(test_support::difference(expected, test_support::png_pixels_in_pillow(folder / "TALL.png")), "");
  }
}

TEST(msp_tre_file_work_file, is_removed_when_a_signal_or_an_error_report_ends_the_program) {
  scratch_folder folder;
  auto killed = run_probe(folder, "signal", short_memory);
  EXPECT_EQ(killed.signal, SIGTERM);
  EXPECT_EQ(killed.out, "in file, work file present\n");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
  auto reported = run_probe(folder, "report", short_memory);
  EXPECT_EQ(reported.exit_status, 3);
  EXPECT_EQ(reported.err, "Stopped while the picture was held\n");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{});
}

TEST(msp_tre_file_work_file, rows_of_tiles_go_into_it_through_a_band_buffer_when_there_is_room_for_one) {
  // The line of descent is 80 x 720 pixels (7200 bytes) in two rows of
  // tiles; its band buffer takes 80 x 480 (4800 bytes) beside the tile buffer.
  scratch_folder plenty, short_of_memory, shorter;
  auto in_memory = run_probe(plenty, "save", {}, "tall");
  EXPECT_EQ(in_memory.out, "in memory, work file absent\n");
  auto banded = run_probe(short_of_memory, "save", {{"STEMMA_MEMORY_LIMIT", "44000"}}, "tall");
  EXPECT_EQ(banded.out, "in file, work file present, rows of tiles through the band buffer\n") << banded.err;
  auto one_by_one = run_probe(shorter, "save", {{"STEMMA_MEMORY_LIMIT", "40000"}}, "tall");
  EXPECT_EQ(one_by_one.out, "in file, work file present\n") << one_by_one.err;
  const std::string picture = read_file(plenty / "F1.MSP");
  EXPECT_EQ(msp_file(plenty / "F1.MSP").height(), 720);
  EXPECT_TRUE(read_file(short_of_memory / "F1.MSP") == picture);
  EXPECT_TRUE(read_file(shorter / "F1.MSP") == picture);
  EXPECT_EQ(folder_names(short_of_memory.path()), std::vector<std::string>{"F1.MSP"});
  EXPECT_EQ(folder_names(shorter.path()), std::vector<std::string>{"F1.MSP"});
}

// A picture of 4 MB or more goes to the work file even when memory has room
// for it: each byte is written once, into the file, and the run takes a few
// megabytes. The picture is the one drawn short of memory, and nothing but
// it is left.
TEST(msp_tre_file_work_file, a_large_picture_is_kept_in_the_work_file_with_memory_to_spare) {
  scratch_folder plenty, short_of_memory;
  auto large = run_probe(plenty, "save", {}, "large");
  EXPECT_EQ(large.exit_status, 0) << large.err;
  EXPECT_EQ(large.out, "in file, work file present, rows of tiles through the band buffer\n");
  EXPECT_EQ(folder_names(plenty.path()), std::vector<std::string>{"F1.MSP"});
  msp_file saved(plenty / "F1.MSP");
  EXPECT_EQ(saved.width(), 40040);
  EXPECT_EQ(saved.height(), 3840);
  // The band buffer (40 040 x 480 pixels) and the tile fit, the picture does not.
  auto banded = run_probe(short_of_memory, "save", {{"STEMMA_MEMORY_LIMIT", "2500000"}}, "large");
  EXPECT_EQ(banded.out, large.out) << banded.err;
  EXPECT_TRUE(read_file(plenty / "F1.MSP") == read_file(short_of_memory / "F1.MSP"));
}

// A title wider than the columns widens every row of tiles: right of the
// columns each row of tiles is paper, the last one too above the title,
// whether the picture is held in memory, in the work file through the band
// buffer or tile by tile, and saved as MSP or as PNG.
TEST(msp_tre_file_work_file, right_of_the_columns_every_row_of_tiles_is_paper_under_a_wide_title) {
  // 36 characters, 288 pixels, over the line of descent's 80 x 720 pixels.
  const std::string title = "A line of descent of six generations";
  framebuffer title_only(288, 16, 8, 16);
  title_only.draw_text(title_only.foreground(), {0, 0}, title);
  const struct {
    const char* limit;
    const char* kept;
  } ways[] = {{"", "in memory, work file absent\n"},
              {"60000", "in file, work file present, rows of tiles through the band buffer\n"},
              {"40000", "in file, work file present\n"}};
  for (const auto& way : ways) {
    for (const std::string name : {"TALL.MSP", "TALL.png"}) {
      SCOPED_TRACE(name + " " + way.kept);
      scratch_folder folder;
      auto drawn = run_probe(folder, "save", {{"STEMMA_MEMORY_LIMIT", way.limit}}, "tall", name, title);
      ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
      EXPECT_EQ(drawn.out, way.kept);
      const pixels picture = name.ends_with(".png") ? test_support::png_pixels_in_pillow(folder / name)
                                                    : test_support::pixels_from_msp(read_file(folder / name));
      ASSERT_EQ(picture.width, 288);
      ASSERT_EQ(picture.height, 720);
      int inked = 0;
      for (int r = 0; r < 720 - 16; ++r)
        for (int x = 80; x < 288; ++x) inked += picture.at(x, r);
      EXPECT_EQ(inked, 0) << "pixels of ink right of the columns, above the title";
      for (int r = 0; r < 16; ++r)
        for (int x = 0; x < 288; ++x)
          ASSERT_EQ(picture.at(x, 720 - 16 + r), title_only.read_pixel({x, 15 - r}) != 0) << x << "," << r;
    }
  }
}

// Each run makes a work file of its own: a run that starts drawing while
// another holds its picture in the work file does not take or touch that
// file, and a user's file named TEMPBUFF.MSP is neither read nor removed.
TEST(msp_tre_file_work_file, two_runs_in_one_folder_at_once_each_save_their_own_picture) {
  scratch_folder folder, alone;
  test_support::write_file(folder / msp_tre_file::work_file_name, "the user's own");
  ASSERT_EQ(run_probe(alone, "save", {}, "tall", "TALL.MSP").exit_status, 0);
  // The first run holds its picture until the second has saved its own;
  // the shell waits on pipes, not on time.
  const std::string script =
      "mkfifo held go && "
      "{ \"$0\" F1.MSP hold < go > held & } && "
      "exec 3> go && read state < held && echo \"first: $state\" && "
      "\"$0\" TALL.MSP save tall && echo >&3 && wait $! && echo \"first ended: $?\" && rm held go";
  test_support::run_options options;
  options.folder = folder.path();
  options.environment = short_memory;
  options.timeout_seconds = 30;
  auto both = test_support::run("/bin/sh", {"-c", script, MSP_TRE_PROBE}, options);
  EXPECT_EQ(both.exit_status, 0) << both.err;
  EXPECT_EQ(both.out,
            "first: in file, work file present\n"
            "in file, work file present\n"
            "first ended: 0\n");
  EXPECT_TRUE(read_file(folder / "F1.MSP") == read_file(data_folder + "/three_children.msp"));
  EXPECT_TRUE(read_file(folder / "TALL.MSP") == read_file(alone / "TALL.MSP"));
  EXPECT_EQ(read_file(folder / msp_tre_file::work_file_name), "the user's own");
  EXPECT_EQ(folder_names(folder.path()),
            (std::vector<std::string>{"F1.MSP", "TALL.MSP", msp_tre_file::work_file_name}));
}

// Symbols: a person alone in row 2, column 2, on cells of 16 x 16 pixels,
// so that the symbol lies in picture columns 32 to 47 and rows 24 to 39.

class SmallSymbols : public MspTreFile {
 protected:
  // The picture of a person of this gender and diagnosis.
  pixels draw_person(char gender, int diagnosis, drawing_settings settings = {}) {
    return drawn_person(gender, diagnosis, settings, "");
  }
  // The same, saved in the named file and read back by Pillow.
  pixels draw_person_file(char gender, int diagnosis, const std::string& name) {
    return drawn_person(gender, diagnosis, {}, name);
  }
  // The 20 x 20 pixels round the symbol.
  static std::string around(const pixels& picture) { return joined(ascii(picture, 30, 22, 20, 20)); }

  framebuffer small{64, 64, 8, 8};

 private:
  pixels drawn_person(char gender, int diagnosis, drawing_settings settings, const std::string& name) {
    tab_person person;
    person.id = "P";
    person.gender = gender;
    person.diagnosis = diagnosis;
    table grid(4, 4);
    show_lines(grid, {});
    grid.put(2, 2, std::make_unique<person_ptr>(person));
    grid.set_max_row(1);
    grid.set_max_column(2);
    settings.generations = 2;
    settings.size = {8, 16, 16, 16, 4};
    auto writer = make_writer(small, name, settings);
    EXPECT_EQ(writer->draw(grid, false), 1);
    EXPECT_EQ(writer->picture_width(), 64);
    EXPECT_EQ(writer->picture_height(), 48);
    pixels drawn;
    if (name.empty()) {
      drawn = pixels_of(*writer->picture());
    } else {
      EXPECT_EQ(writer->save(), 1);
    }
    writer.reset();
    grid.clear();
    return name.empty() ? drawn : pillow_pixels(name);
  }
};

const char* const square_outline =
    "....................\n"
    "....................\n"
    "..################..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..#..............#..\n"
    "..################..\n"
    "....................\n"
    "....................\n";

TEST_F(SmallSymbols, squares_with_their_shadings) {
  const struct {
    int diagnosis;
    const char* picture;
  } cases[] = {
      {0, square_outline},
      {16, square_outline},  // classes 10 to 99: the outline only
      {-3, square_outline},
      {1,
       "....................\n"
       "....................\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "....................\n"
       "....................\n"},
      {2,
       "....................\n"
       "....................\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..################..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..#..............#..\n"
       "..################..\n"
       "....................\n"
       "....................\n"},
      {4,  // 33 66 CC 99 from the bottom row up, bit value 1 leftmost
       "....................\n"
       "....................\n"
       "..################..\n"
       "..#.##..##..##..##..\n"
       "..###..##..##..###..\n"
       "..##..##..##..##.#..\n"
       "..#..##..##..##..#..\n"
       "..#.##..##..##..##..\n"
       "..###..##..##..###..\n"
       "..##..##..##..##.#..\n"
       "..#..##..##..##..#..\n"
       "..#.##..##..##..##..\n"
       "..###..##..##..###..\n"
       "..##..##..##..##.#..\n"
       "..#..##..##..##..#..\n"
       "..#.##..##..##..##..\n"
       "..###..##..##..###..\n"
       "..################..\n"
       "....................\n"
       "....................\n"},
      {9,
       "....................\n"
       "....................\n"
       "..################..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..##.#.#.#.#.#.#.#..\n"
       "..#.#.#.#.#.#.#.##..\n"
       "..################..\n"
       "....................\n"
       "....................\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(around(draw_person('M', c.diagnosis)), c.picture) << "diagnosis " << c.diagnosis;
}

TEST_F(SmallSymbols, the_patterns_keep_ink_where_their_bits_are_set) {
  const std::uint8_t patterns[7][8] = {
      {0x33, 0x33, 0xFF, 0xFF, 0x33, 0x33, 0xFF, 0xFF}, {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},
      {0x33, 0x66, 0x00, 0x00, 0x33, 0x66, 0x00, 0x00}, {0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33},
      {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0},
      {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
  };
  for (int shading = 3; shading <= 9; ++shading) {
    for (int diagnosis : {shading, shading + 100, shading + 200}) {
      pixels drawn = draw_person('M', diagnosis);
      // Inside the outline, away from the death mark's diagonal.
      for (int j = 1; j < 15; ++j) {
        for (int i = 1; i < 15; ++i) {
          if (diagnosis >= 100 && std::abs(i - j) <= 2) continue;
          bool ink = (patterns[shading - 3][j % 8] >> (i % 8)) & 1;
          ASSERT_EQ(drawn.at(32 + i, 39 - j), ink) << "diagnosis " << diagnosis << " at " << i << "," << j;
        }
      }
    }
  }
}

TEST_F(SmallSymbols, the_death_mark_of_a_square_reaches_beyond_its_corners) {
  pixels drawn = draw_person('M', 100);
  // From (x0, y0 - 1) to (x0 + 15, y0 + 15 + 1): one row below and one above.
  EXPECT_TRUE(drawn.at(32, 40));
  EXPECT_TRUE(drawn.at(47, 23));
  EXPECT_FALSE(drawn.at(31, 41));
  EXPECT_FALSE(drawn.at(48, 22));
  for (int r = 23; r <= 40; ++r) {
    int inked = 0;
    for (int x = 32; x <= 47; ++x) inked += drawn.at(x, r) && r != 24 && r != 39 && x != 32 && x != 47;
    EXPECT_LE(inked, 2) << "a thin line, row " << r;
  }
  EXPECT_EQ(ascii(drawn, 30, 24, 20, 1)[0], "..################..");
}

// A dead person's slash shows on a shaded square: where it crosses the
// inside of the outline it takes the ink away, or gives it where the shading
// left paper; on the outline and outside it is ink. Read back by Pillow.
TEST_F(SmallSymbols, the_slash_of_a_dead_male_shows_across_his_shading) {
  framebuffer slash(64, 48, 8, 8);
  // From (x0, y0 - 1) to (x0 + 15, y0 + 15 + 1), with (x0, y0) at column 32, row 39.
  slash.draw_line(slash.foreground(), {32, 48 - 1 - 40}, {47, 48 - 1 - 23});
  const std::uint8_t stripes[8] = {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99};
  for (int diagnosis : {101, 104, 201}) {
    SCOPED_TRACE(diagnosis);
    const pixels drawn = draw_person_file('M', diagnosis, "DEAD.MSP");
    ASSERT_EQ(drawn.width, 64);
    ASSERT_EQ(drawn.height, 48);
    int shown = 0;
    for (int r = 0; r < 48; ++r) {
      for (int x = 0; x < 64; ++x) {
        const bool in_square = x >= 32 && x <= 47 && r >= 24 && r <= 39;
        const bool inside = x > 32 && x < 47 && r > 24 && r < 39;
        const bool on_slash = slash.read_pixel({x, 47 - r}) != 0;
        bool shading = in_square;
        if (inside && diagnosis % 100 == 4) shading = (stripes[(39 - r) % 8] >> ((x - 32) % 8)) & 1;
        const bool expected = on_slash ? !(inside && shading) : shading;
        ASSERT_EQ(drawn.at(x, r), expected) << x << "," << r;
        shown += on_slash && inside && !expected;
      }
    }
    EXPECT_GE(shown, 7) << "the slash shows as paper across the ink";
  }
}

TEST_F(SmallSymbols, a_diamond_for_unknown_sex_and_for_a_concealed_one) {
  const char* const diamond =
      "....................\n"
      "....................\n"
      "..........#.........\n"
      ".........#.#........\n"
      "........#...#.......\n"
      ".......#.....#......\n"
      "......#.......#.....\n"
      ".....#.........#....\n"
      "....#...........#...\n"
      "...#.............#..\n"
      "..#...............#.\n"
      "...#.............#..\n"
      "....#...........#...\n"
      ".....#.........#....\n"
      "......#.......#.....\n"
      ".......#.....#......\n"
      "........#...#.......\n"
      ".........#.#........\n"
      "..........#.........\n"
      "....................\n";
  EXPECT_EQ(around(draw_person('X', 0)), diamond);
  drawing_settings concealed;
  concealed.conceal_sex = true;
  EXPECT_EQ(around(draw_person('F', 0, concealed)), diamond);
  EXPECT_EQ(around(draw_person('M', 0, concealed)), diamond);
  // Filled: every pixel inside; the upper half: inside above the middle row.
  pixels filled = draw_person('X', 1), upper = draw_person('X', 2);
  for (int r = 23; r <= 40; ++r) {
    for (int x = 32; x <= 48; ++x) {
      const int dy = std::abs(r - 32), dx = std::abs(x - 40);
      if (dx + dy >= 8) continue;
      EXPECT_TRUE(filled.at(x, r)) << x << "," << r;
      EXPECT_EQ(upper.at(x, r), r <= 32) << x << "," << r;
    }
  }
}

// The ellipse of a circle round (x0 + 8, y0 + 7) with both radii 8, in picture coordinates.
bool inside_circle(int x, int row, double margin) {
  const double dx = x - 40, dy = 32 - row;
  return dx * dx + dy * dy < (8 - margin) * (8 - margin);
}

TEST_F(SmallSymbols, circles_with_their_shadings) {
  framebuffer arc(64, 64, 8, 8);
  arc.draw_arc(arc.foreground(), {40, 64 - 1 - 32}, 8, 8, 0, 3600);
  pixels outline = draw_person('F', 0), filled = draw_person('F', 1), upper = draw_person('F', 2);
  for (int r = 0; r < 48; ++r) {
    for (int x = 0; x < 64; ++x) {
      const bool on_arc = arc.read_pixel({x, 63 - r}) != 0;
      EXPECT_EQ(outline.at(x, r), on_arc) << x << "," << r;
      if (on_arc) continue;
      EXPECT_EQ(filled.at(x, r), inside_circle(x, r, 0.5)) << x << "," << r;
      // The middle line runs across the cell in row y0 + 7.
      const bool middle = r == 32 && x >= 32 && x <= 47;
      EXPECT_EQ(upper.at(x, r), middle || (r < 32 && inside_circle(x, r, 0.5))) << x << "," << r;
    }
  }
}

TEST_F(SmallSymbols, a_dead_female_of_class_2_is_half_filled_and_slashed_from_corner_to_corner) {
  pixels drawn = draw_person('F', 102);
  // The slash: from one pixel outside the lower-left corner to one pixel
  // outside the upper-right corner.
  EXPECT_TRUE(drawn.at(31, 40));
  EXPECT_TRUE(drawn.at(48, 23));
  EXPECT_FALSE(drawn.at(30, 41));
  EXPECT_FALSE(drawn.at(49, 22));
  // Inside the circle the slash (x - 31 = 40 - row) shows against the
  // shading: paper across the filled upper half, ink across the lower.
  for (int r = 24; r <= 39; ++r) {
    for (int x = 33; x <= 46; ++x) {
      if (!inside_circle(x, r, 1.5)) continue;
      const bool on_slash = x - 31 == 40 - r;
      if (r < 32) {
        EXPECT_EQ(drawn.at(x, r), !on_slash) << "upper half " << x << "," << r;
      }
      const bool near_slash = std::abs((x - 31) - (40 - r)) <= 1;
      if (r > 32 && !near_slash) {
        EXPECT_FALSE(drawn.at(x, r)) << "lower half " << x << "," << r;
      }
      if (r > 32 && on_slash) {
        EXPECT_TRUE(drawn.at(x, r)) << "lower half " << x << "," << r;
      }
    }
  }
  for (int x = 32; x <= 47; ++x) EXPECT_EQ(drawn.at(x, 32), x != 39) << "middle line " << x;
  // With the diagnosis concealed only the circle and the slash remain.
  drawing_settings concealed;
  concealed.conceal_diagnosis = true;
  pixels plain = draw_person('F', 102, concealed), dead = draw_person('F', 100);
  EXPECT_EQ(test_support::difference(dead, plain), "");
  EXPECT_FALSE(plain.at(40, 28));
  EXPECT_TRUE(plain.at(31, 40));
}

TEST_F(SmallSymbols, unusual_genders_are_drawn_as_circles) {
  pixels circle = draw_person('F', 5);
  for (char gender : {'f', ' ', '\0', 'x', 'm'})
    EXPECT_EQ(test_support::difference(circle, draw_person(gender, 5)), "") << int(gender);
}

// Lines: the long line from Bb's family to C2 runs in an extra line above
// row 4 and hops over the lines that hang C3 and C5 from their sibship line.

TEST_F(MspTreFile, a_horizontal_line_hops_over_a_vertical_line_that_crosses_it) {
  laid_out cousins(cousins_with_siblings, "G1", {});
  ASSERT_EQ(layout_testing::describe(cousins.grid),
            "0: . . . . G1 O G2\n"
            "1: . . [ - - ^ - - ]\n"
            "2: . . Aa O Xx . . . Bb O Yy\n"
            "3: [ - - ^ + - ] . [ 7\n"
            "+4: . . [ - - - - - 7\n"
            "4: C1 O C2 . C3 . C5\n"
            "5: [ 7\n"
            "6: Dd\n");
  framebuffer small(640, 480, 8, 8);
  drawing_settings settings;
  settings.size = {8, 16, 16, 16, 12};
  auto writer = make_writer(small, "", settings);
  ASSERT_EQ(writer->draw(cousins.grid, false), 1);
  pixels drawn = pixels_of(*writer->picture());
  // Rows 0 to 2 are 16 + 8 + 16 high, row 3 is 8 high with the extra line
  // of 12 under it: the extra line's cells span picture rows 48 to 59, and
  // their middle row (y0 + 12 / 2 - 1) is picture row 54.
  const int middle = 54;
  // Column 4 (x 64 to 79) hangs C3 from the sibship line: the line across
  // stops short of the vertical at x = 71, arcs over it and goes on.
  EXPECT_EQ(ascii(drawn, 64, 48, 16, 12)[std::size_t(middle - 48)], "#####..#....####");
  EXPECT_TRUE(drawn.at(72, middle - 3)) << "the top of the hop";
  EXPECT_FALSE(drawn.at(64, middle - 1));
  for (int r = 48; r < 60; ++r) EXPECT_TRUE(drawn.at(71, r)) << "the vertical line, row " << r;
  // Column 3, where the descent from Aa and Xx meets their sibship line
  // from above: a straight line.
  EXPECT_EQ(ascii(drawn, 48, 48, 16, 12)[std::size_t(middle - 48)], std::string(16, '#'));
  for (int r = 48; r < 60; ++r) {
    if (r == middle) continue;
    EXPECT_EQ(ascii(drawn, 48, r, 16, 1)[0], std::string(16, '.')) << r;
  }
  // Column 6 hangs C5: another hop.
  EXPECT_EQ(ascii(drawn, 96, 48, 16, 12)[std::size_t(middle - 48)], "#####..#....####");
}

// Text lines under the symbols.

TEST_F(MspTreFile, text_lines_show_the_identifiers_tail_then_the_text_at_that_width) {
  laid_out numbered(numbered_identifiers, "12100", {1, 2});
  numbered.members["12003"].text_lines[0] = "b. 1950";
  numbered.members["7-021"].text_lines[0] = "diabetes";
  auto writer = make_writer(display, "");
  ASSERT_EQ(writer->draw(numbered.grid, false), 1);
  pixels drawn = pixels_of(*writer->picture());
  // Each text line at (x0, y0 - k x 16 - 2): the glyphs of the expected
  // texts drawn the same way on a screen of their own.
  auto expect_text = [&](int column, int row_top, int k, const std::string& text) {
    framebuffer expected(640, 480, 8, 16);
    const int y0 = 479 - row_top - 23;
    expected.draw_text(expected.foreground(), {column * 20, y0 - k * 16 - 2}, text);
    // The glyphs' rows and columns, and nothing beside them.
    for (int r = row_top + 10 + 16 * k; r <= row_top + 25 + 16 * k; ++r)
      for (int x = column * 20; x < column * 20 + 8 * int(text.size()); ++x)
        ASSERT_EQ(drawn.at(x, r), expected.read_pixel({x, 479 - r}) != 0) << text << " at " << x << "," << r;
  };
  // Row 0 is 24 + 2 x 16 high, row 1 is 16: the children's row starts at 72.
  // The parents stand over the middle of their four children.
  expect_text(2, 0, 1, "100");
  expect_text(4, 0, 1, "   ");  // 1000: its last three characters, all zeros
  expect_text(0, 72, 1, " 3 ");
  expect_text(0, 72, 2, "b. ");
  expect_text(2, 72, 1, " 40");
  expect_text(4, 72, 1, "7-021");  // with a "-": copied as it is, five characters
  expect_text(4, 72, 2, "diabe");
  expect_text(6, 72, 1, "45 ");
}

TEST_F(MspTreFile, text_lines_take_the_width_of_a_symbol_and_its_gap_and_the_identifier_its_own) {
  const struct {
    sizes size;
    const char* id;
    std::vector<std::string> shown;  // numbered lines 1 to 3, as drawn
  } cases[] = {
      // (24 + 16) / 8 characters; the identifier's last three.
      {{}, "B1920", {"920", "b. 19", "affec"}},
      {{16, 24, 40, 40, 12}, "B1920", {"920", "b. 1920   ", "affected  "}},
      // An identifier with a "-" keeps as much of itself as fits.
      {{16, 24, 40, 40, 12}, "7-021", {"7-021", "b. 1920   ", "affected  "}},
      {{16, 24, 16, 16, 12}, "7-021", {"-021", "b. 1", "affe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.shown[1]);
    family alone{{c.id, "", "", 'M'}};
    alone[c.id].text_lines[0] = "b. 1920";
    alone[c.id].text_lines[1] = "affected";
    table grid(200, 8);
    show_lines(grid, {1, 2, 3});
    ASSERT_EQ(grid.lay_out(false, alone[c.id]), 1);
    drawing_settings settings;
    settings.size = c.size;
    auto writer = make_writer(display, "LABELS.MSP", settings);
    ASSERT_EQ(writer->draw(grid, false), 1);
    ASSERT_EQ(writer->save(), 1);
    writer.reset();
    grid.clear();
    const pixels drawn = pillow_pixels("LABELS.MSP");
    // Line k at (x0, y0 - k x 16 - 2), y0 the symbol's bottom row: the same
    // texts drawn on a screen of their own, compared over the label rows.
    framebuffer expected(640, 480, 8, 16);
    const int y0 = 479 - (c.size.symbol_height - 1);
    for (std::size_t k = 0; k < c.shown.size(); ++k)
      expected.draw_text(expected.foreground(), {0, y0 - int(k + 1) * 16 - 2}, c.shown[k]);
    for (int r = c.size.symbol_height; r < c.size.symbol_height + 3 * 16; ++r)
      for (int x = 0; x < drawn.width; ++x)
        ASSERT_EQ(drawn.at(x, r), expected.read_pixel({x, 479 - r}) != 0) << x << "," << r;
  }
}

TEST_F(MspTreFile, a_repeated_person_shows_REP_under_its_identifier) {
  laid_out niece(niece_and_uncle, "G1", {1, 2, 3});
  ASSERT_EQ(niece.grid.cell(4, 4)->mark, symbol::repeated_mark);
  auto writer = make_writer(display, "");
  ASSERT_EQ(writer->draw(niece.grid, false), 1);
  pixels drawn = pixels_of(*writer->picture());
  // Rows 0 and 2 are 24 + 3 x 16 high, rows 1 and 3 are 16: row 4 starts at 176.
  framebuffer expected(640, 480, 8, 16);
  const int y0 = 479 - 176 - 23;
  expected.draw_text(expected.foreground(), {80, y0 - 16 - 2}, "Ni ");
  expected.draw_text(expected.foreground(), {80, y0 - 32 - 2}, "REP");
  for (int r = 176 + 26; r <= 176 + 57; ++r)
    for (int x = 80; x < 120; ++x) ASSERT_EQ(drawn.at(x, r), expected.read_pixel({x, 479 - r}) != 0) << x << "," << r;
}

// The tiles are drawn on the screen, or, as when nothing is shown, on an
// unseen tile of one bit per pixel the size of the same screen.
enum class drawn_on { screen, unseen_tile };

std::string draw_golden(const golden_case& c, framebuffer& display, drawn_on canvas, const std::string& name) {
  laid_out example(c.members, c.seed, c.shown, c.show_all);
  test_support::captured_errors reports;
  if (c.title) example.grid.set_title(std::string(c.title));
  auto writer = canvas == drawn_on::screen
                    ? make_writer(display, name)
                    : make_writer(std::make_unique<bit_tile>(display.width(), display.height(), display.char_width(),
                                                             display.char_height()),
                                  display, name);
  EXPECT_GE(writer->draw(example.grid, false), 1);
  EXPECT_EQ(writer->save(), 1);
  writer.reset();
  EXPECT_EQ(reports.reports(), std::vector<std::string>{});
  return read_file(name);
}

TEST_F(MspTreFile, the_layout_examples_are_drawn_as_their_kept_pictures_on_the_screen_and_unseen) {
  // STEMMA_REMAKE_PICTURES=1 writes the pictures afresh, to be looked at before they are kept.
  const bool remake = std::getenv("STEMMA_REMAKE_PICTURES") != nullptr;
  for (drawn_on canvas : {drawn_on::screen, drawn_on::unseen_tile}) {
    for (const golden_case& c : goldens) {
      SCOPED_TRACE(std::string(c.file) + (canvas == drawn_on::screen ? " on the screen" : " on an unseen tile"));
      std::string drawn = draw_golden(c, display, canvas, c.file);
      const std::string kept = data_folder + "/" + c.file;
      if (remake && canvas == drawn_on::screen) test_support::write_file(kept, drawn);
      ASSERT_TRUE(file_exists(kept));
      EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(read_file(kept)),
                                         test_support::pixels_from_msp(drawn)),
                "");
      EXPECT_TRUE(drawn == read_file(kept)) << "bytes differ";
    }
  }
}

// A name that ends in ".png", in any case, saves the same pixels as a 1-bit
// PNG picture, as Pillow reads it.
TEST_F(MspTreFile, a_name_ending_in_png_saves_the_kept_pictures_pixels_as_png) {
  for (const golden_case& c : goldens) {
    SCOPED_TRACE(c.file);
    const std::string name = std::string(c.file) + (c.file[0] == 's' ? ".PNG" : ".png");
    draw_golden(c, display, drawn_on::unseen_tile, name);
    EXPECT_EQ(test_support::difference(test_support::pixels_from_msp(read_file(data_folder + "/" + c.file)),
                                       test_support::png_pixels_in_pillow(name)),
              "");
  }
  EXPECT_EQ(folder_names(folder.path()).size(), std::size(goldens)) << "the pictures and nothing else";
}

TEST(msp_tre_file_pictures, the_kept_pictures_read_the_same_in_pillow) {
  for (const golden_case& c : goldens) {
    const std::string kept = data_folder + "/" + c.file;
    auto dump = test_support::run("/usr/bin/python3", {PILLOW_MSP_SCRIPT, "dump", kept});
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    pixels ours = test_support::pixels_from_msp(read_file(kept));
    std::string expected = std::to_string(ours.width) + " " + std::to_string(ours.height) + "\n";
    for (const auto& row : ours.rows) {
      for (bool ink : row) expected += ink ? '1' : '0';
      expected += '\n';
    }
    EXPECT_TRUE(dump.out == expected) << c.file << " reads differently in Pillow";
  }
}

}  // namespace
