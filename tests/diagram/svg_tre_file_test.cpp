#include "diagram/svg_tre_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/msp_tre_file.h"
#include "example_families.h"
#include "example_pictures.h"
#include "layout/table.h"
#include "shared/error_reporter.h"
#include "test_support.h"

namespace {

using namespace example_families;
using namespace example_pictures;
using test_support::file_exists;
using test_support::pixels;
using test_support::read_file;
using test_support::scratch_folder;

const std::string data_folder = DIAGRAM_TEST_DATA;

// The screen of the default display, 640 x 480 with characters of 8 x 16.
constexpr int screen_width = 640, screen_height = 480, char_width = 8, char_height = 16;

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

std::unique_ptr<svg_tre_file> svg_writer(const std::string& name, const drawing_settings& s = {}) {
  return std::make_unique<svg_tre_file>(screen_width, screen_height, name, s.generations, s.conceal_sex,
                                        s.conceal_diagnosis, s.sizes);
}

std::unique_ptr<msp_tre_file> msp_writer(const std::string& name, const drawing_settings& s = {}) {
  return std::make_unique<msp_tre_file>(
      std::make_unique<bit_tile>(screen_width, screen_height, char_width, char_height), name, s.generations,
      s.conceal_sex, s.conceal_diagnosis, s.sizes);
}

// Draws the table with the writer and saves it; no report is expected.
template <class writer>
void draw_and_save(writer& device, const table& grid, bool key_mode = false) {
  test_support::captured_errors reports;
  EXPECT_GE(device.draw(grid, key_mode), 1);
  EXPECT_EQ(device.save(), 1);
  EXPECT_EQ(reports.reports(), std::vector<std::string>{});
}

// The drawing as librsvg renders it at one pixel per unit: "1" ink, "0"
// paper, "b" and "a" the same in the character cells of the text lines.
struct rendering {
  int width = 0, height = 0;
  std::vector<std::string> rows;
  char at(int x, int r) const { return rows[std::size_t(r)][std::size_t(x)]; }
  bool ink(int x, int r) const { return at(x, r) == '1' || at(x, r) == 'b'; }
  bool in_text(int x, int r) const { return at(x, r) == 'a' || at(x, r) == 'b'; }
};

rendering rendered(const std::string& svg) {
  auto run = test_support::run("/usr/bin/python3", {SVG_PIXELS_SCRIPT, svg, std::to_string(char_height)});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  rendering r;
  std::istringstream lines(run.out);
  lines >> r.width >> r.height;
  std::string row;
  while (lines >> row) r.rows.push_back(row);
  EXPECT_EQ(int(r.rows.size()), r.height);
  return r;
}

// Whether a pixel of that colour lies within one pixel of (x, r).
template <class picture>
bool near(const picture& p, int width, int height, int x, int r, bool ink) {
  for (int dr = -1; dr <= 1; ++dr)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, nr = r + dr;
      if (nx >= 0 && nr >= 0 && nx < width && nr < height && p(nx, nr) == ink) return true;
    }
  return false;
}

// Where the rendered drawing and the picture disagree, outside the
// character cells of the text (the fonts differ), beyond what rendering a
// vector drawing allows. librsvg smooths the edges of slanting lines and
// curves, which cover parts of two pixels; half grey then falls on either,
// where the bitmap's stepping chose one. So a pixel may differ only on an
// edge that both pictures have there (each has the other's colour within
// one pixel of it), and such pixels are few: at most one in a hundred of
// the picture's inked pixels (the layout's examples differ in fewer than
// two in a thousand, at the slashes of dead persons and the hops). A line
// missing or added, or a symbol out of place, leaves pixels that are on no
// edge; a shading of another pattern, or one not lined up with its symbol,
// makes far more than that many differ. Empty when they agree.
std::string disagreement(const pixels& bitmap, const rendering& drawing) {
  if (bitmap.width != drawing.width || bitmap.height != drawing.height)
    return "the drawing is " + std::to_string(drawing.width) + " x " + std::to_string(drawing.height) +
           ", the picture " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height);
  auto in_bitmap = [&](int x, int r) { return bitmap.at(x, r); };
  auto in_drawing = [&](int x, int r) { return drawing.ink(x, r); };
  std::string where;
  int off_edges = 0, on_edges = 0, inked = 0;
  for (int r = 0; r < bitmap.height; ++r)
    for (int x = 0; x < bitmap.width; ++x) {
      inked += bitmap.at(x, r);
      if (drawing.in_text(x, r) || drawing.ink(x, r) == bitmap.at(x, r)) continue;
      const bool on_edge = near(in_bitmap, bitmap.width, bitmap.height, x, r, drawing.ink(x, r)) &&
                           near(in_drawing, bitmap.width, bitmap.height, x, r, bitmap.at(x, r));
      (on_edge ? on_edges : off_edges)++;
      if (!on_edge && off_edges <= 10)
        where += " (" + std::to_string(x) + ", " + std::to_string(r) + (bitmap.at(x, r) ? " ink" : " paper") + ")";
    }
  if (off_edges > 0) return std::to_string(off_edges) + " pixels differ off the edges:" + where;
  if (on_edges * 100 > inked)
    return std::to_string(on_edges) + " pixels on edges differ, of " + std::to_string(inked) + " inked";
  return "";
}

// Each test runs in a scratch folder of its own.
class SvgTreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char* here = ::getcwd(nullptr, 0);
    home_ = here;
    std::free(here);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    modes.exiting(false);
    errors.clear_code();
  }
  void TearDown() override {
    errors.clear_code();
    ASSERT_EQ(::chdir(home_.c_str()), 0);
  }

  void expect_well_formed(const std::string& svg) {
    auto check = test_support::run("/usr/bin/xmllint", {"--noout", svg});
    EXPECT_EQ(check.exit_status, 0) << check.err;
  }

  error_modes modes;
  scratch_folder folder;

 private:
  std::string home_;
};

TEST_F(SvgTreFile, the_layout_examples_are_drawn_as_the_bitmap_writer_paints_them) {
  for (const golden_case& c : goldens) {
    SCOPED_TRACE(c.file);
    laid_out example(c.members, c.seed, c.shown, c.show_all);
    if (c.title) example.grid.set_title(std::string(c.title));
    auto writer = svg_writer("drawing.svg");
    draw_and_save(*writer, example.grid);
    writer.reset();
    expect_well_formed("drawing.svg");
    const pixels kept = test_support::pixels_from_msp(read_file(data_folder + "/" + c.file));
    EXPECT_EQ(disagreement(kept, rendered("drawing.svg")), "");
  }
}

}  // namespace
