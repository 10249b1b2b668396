/*
 * Checks that the text diagram writer turns a laid-out table into the expected file bytes, screen
 * echo and notices. Most tests build a small family, lay it out inside `drawing`, let a tre_file
 * draw it, and compare the result with a stored file or a computed echo. `console_record` gathers
 * what the writer sends to the screen meanwhile. The last two tests leave files aside:
 * `recording_device` takes the writer's place and logs the order in which the inherited draw()
 * calls its methods.
 */
#include "diagram/tre_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "example_families.h"
#include "layout/table.h"
#include "layout_testing.h"
#include "platform/cp437.h"
#include "test_support.h"

using layout_testing::family;
using namespace example_families;
using test_support::read_file;
using test_support::scratch_folder;

namespace {

const std::string data_folder = DIAGRAM_TEST_DATA;

// What a writer echoed and noted.
struct console_record {
  std::string screen;
  std::vector<std::string> notices;
  // Both callbacks hold a pointer to this record, so it must stay in place and outlive the writer
  // that was given them.
  tre_console console() {
    return {[this](std::string_view line) { screen += line; },
            [this](std::string_view note) { notices.emplace_back(note); }};
  }
};

// The lines of a file with CR LF line ends, shown as UTF-8; a line end that
// is not CR LF shows as "<no CR LF>".
std::vector<std::string> shown_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text after the last CR LF becomes a marked line, while a file that ends in CR LF gets no empty
  // line at its end: "a", CR LF, "b" gives "a" and "b<no CR LF>".
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(platform::cp437_to_utf8(bytes.substr(start)) + "<no CR LF>");
      break;
    }
    lines.push_back(platform::cp437_to_utf8(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void expect_same_file(const std::string& golden, const std::string& written) {
  // This check prints a readable difference line by line. The next one compares the raw bytes, so
  // a difference that the conversion to UTF-8 levels out still fails.
  EXPECT_EQ(joined(shown_lines(read_file(golden))), joined(shown_lines(written)));
  EXPECT_TRUE(read_file(golden) == written) << "bytes differ from " << golden;
}

// Lays out the seed and draws it, with the numbered lines `shown` (1 to 11).
struct drawing {
  // The grid's cells refer to the family's members, so the family must outlive the drawing; the
  // tests declare it first and it is destroyed last.
  drawing(family& members, const std::string& seed, std::vector<int> shown, int generations = 6) : grid(200, 8) {
    // Switching the lines off first makes `shown` the exact selection, whatever the table starts
    // with. The list counts from 1 and the table from 0: {1, 2} switches on indexes 0 and 1.
    for (int i = 0; i < table::numbered_lines; ++i) grid.set_show_line(0, i);
    for (int line : shown) grid.set_show_line(1, line - 1);
    EXPECT_EQ(grid.lay_out(false, members[seed]), 1);
    // The parameter hides the member of the same name; without `this->` it would be assigned to
    // itself.
    this->generations = generations;
  }
  ~drawing() { grid.clear(); }
  int draw(const std::string& name, bool epson = false) {
    // The writer lives only for this call, so its destructor has run before a test reads the file.
    // The result counts bands, not lines: three_children with a title returns 5 although six lines
    // are written.
    tre_file writer(name, generations, epson, console.console());
    return writer.draw(grid, false);
  }
  table grid;
  int generations;
  console_record console;
};

// The screen shows each line of the file right-aligned in 79 columns, at
// most 79 characters of it, and the title as it is.
std::string expected_echo(const std::string& golden, bool has_title) {
  std::vector<std::string> lines;
  // Read as raw CP437, one byte for each character, so that 79 columns are 79 bytes here as in the
  // echo.
  std::string bytes = read_file(golden);
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  std::string echo;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line of 20 characters gets 59 blanks before it and one of 89 loses its last ten; either
    // then ends in a bare line feed instead of CR LF.
    const std::string& line = lines[i];
    if (has_title && i == 0)
      echo += line + "\n";
    else
      echo += (line.size() < 79 ? std::string(79 - line.size(), ' ') + line : line.substr(0, 79)) + "\n";
  }
  return echo;
}

TEST(tre_file_golden, three_children_with_a_title) {
  family f = three_children();
  drawing d(f, "F1", {1});
  d.grid.set_title("Family 1");
  scratch_folder folder;
  EXPECT_EQ(d.draw(folder / "F1.TRE"), 5);
  expect_same_file(data_folder + "/three_children.tre", read_file(folder / "F1.TRE"));
  EXPECT_EQ(d.console.screen, expected_echo(data_folder + "/three_children.tre", true));
  EXPECT_TRUE(d.console.notices.empty());
}

TEST(tre_file_golden, two_marriages_with_text_lines_and_epson_codes) {
  family f = two_marriages();
  drawing d(f, "P1", {1, 2});
  scratch_folder folder;
  EXPECT_EQ(d.draw(folder / "P1.TRE", true), 7);
  std::string written = read_file(folder / "P1.TRE");
  // The codes end in CR LF and so form a line of their own before the first band. The stored file
  // holds them too, since it is compared whole.
  EXPECT_EQ(written.substr(0, 7), std::string("\x1b\x74\x01\x1b\x36\x0d\x0a"));
  expect_same_file(data_folder + "/two_marriages.tre", written);
}

TEST(tre_file_golden, cousins_over_four_generations) {
  family f = cousins();
  drawing d(f, "G1", {1});
  d.grid.set_title("Cousins");
  scratch_folder folder;
  EXPECT_EQ(d.draw(folder / "cousins.tre"), 7);
  expect_same_file(data_folder + "/cousins.tre", read_file(folder / "cousins.tre"));
  EXPECT_EQ(d.console.screen, expected_echo(data_folder + "/cousins.tre", true));
}

TEST(tre_file, without_epson_codes_the_file_begins_with_the_diagram) {
  family f = three_children();
  drawing d(f, "F1", {1});
  scratch_folder folder;
  d.draw(folder / "F1.TRE");
  // With no title and no codes, the first bytes are the blanks of an empty cell; with the codes
  // on, the first byte would be an escape.
  EXPECT_EQ(read_file(folder / "F1.TRE").substr(0, 3), std::string(20, ' ').substr(0, 3));
  EXPECT_EQ(shown_lines(read_file(folder / "F1.TRE")).size(), 5u);
}

TEST(tre_file, band_lines_are_as_wide_as_the_generations_shown) {
  // The first generation is there even at 0, and each further one adds a gap of 3 and a cell of
  // 20: for 2 that is 3 x 20 + 2 x 3 = 66. The cousins span four generations, so 6 gives no more
  // than 3 does.
  struct {
    int generations;
    std::size_t width;
  } cases[] = {{6, 89}, {3, 89}, {2, 66}, {1, 43}, {0, 20}};
  for (const auto& c : cases) {
    family f = cousins();
    drawing d(f, "G1", {1, 2}, c.generations);
    scratch_folder folder;
    d.draw(folder / "c.tre");
    std::vector<std::string> lines = shown_lines(read_file(folder / "c.tre"));
    // Seven bands: four person columns of two lines, three gap columns of one.
    ASSERT_EQ(lines.size(), 11u) << c.generations;
    // Widths are measured on the raw bytes, because a line-drawing character takes three bytes in
    // UTF-8.
    std::string bytes = read_file(folder / "c.tre");
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_EQ(end - start, c.width) << "generations " << c.generations;
  }
}

TEST(tre_file, a_one_generation_diagram_is_right_aligned_on_the_screen) {
  family f{{"Solo", "", "", 'M'}};
  drawing d(f, "Solo", {1, 2});
  d.draw("");
  // The cell is 20 characters, "Solo M" and 14 blanks, so 59 blanks go before it to fill 79
  // columns. The second line is blank because the person has no text line.
  EXPECT_EQ(d.console.screen,
            std::string(59, ' ') + "Solo M" + std::string(14, ' ') + "\n" + std::string(79, ' ') + "\n");
}

TEST(tre_file, the_title_comes_once_above_the_first_band) {
  family f = three_children();
  drawing d(f, "F1", {1});
  d.grid.set_title("Title");
  scratch_folder folder;
  d.draw(folder / "t.tre");
  std::vector<std::string> lines = shown_lines(read_file(folder / "t.tre"));
  // Five bands of one line each, and the title.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Title");
  EXPECT_EQ(d.console.screen.substr(0, 6), "Title\n");
  EXPECT_EQ(d.console.screen.find("Title", 1), std::string::npos);
}

TEST(tre_file, no_name_or_zero_writes_no_file_but_still_echoes) {
  for (const char* name : {"", "0"}) {
    family f = three_children();
    drawing d(f, "F1", {1});
    tre_file writer(name, 6, true, d.console.console());
    EXPECT_FALSE(writer.has_file());
    EXPECT_EQ(writer.draw(d.grid, false), 5);
    // Five lines of 79 characters and a line feed. The Epson codes are switched on here, so the
    // exact size also shows that they are not echoed.
    EXPECT_EQ(d.console.screen.size(), 5u * 80);
    EXPECT_TRUE(d.console.notices.empty());
    EXPECT_FALSE(test_support::file_exists("0"));
  }
}

TEST(tre_file, a_file_is_replaced_only_by_a_finished_diagram) {
  family f = three_children();
  drawing d(f, "F1", {1});
  scratch_folder folder;
  std::string target = folder / "F1.TRE";
  test_support::write_file(target, "old diagram\r\n");
  ::chmod(target.c_str(), 0640);
  {
    // The calls of draw() are made by hand and stop before finish(), so the writer is destroyed
    // with its diagram incomplete.
    tre_file writer(target, 6, false, d.console.console());
    writer.band_count(d.grid, false);
    writer.begin_band(d.grid, false, 0);
    writer.end_band();
    EXPECT_EQ(read_file(target), "old diagram\r\n") << "still being written";
  }
  EXPECT_EQ(read_file(target), "old diagram\r\n") << "never finished";
  // The folder holds the old file alone, so the abandoned writer has left nothing of its own
  // beside it.
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"F1.TRE"});
  d.draw(target);
  // The stored file begins with a title and this drawing has none, so the title line is put in
  // front before comparing.
  expect_same_file(data_folder + "/three_children.tre", "Family 1\r\n" + read_file(target));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  // The new file has the permissions set on the old one above, not those a newly created file
  // would get.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"F1.TRE"});
}

TEST(tre_file, a_file_that_cannot_be_written_is_noted_and_the_echo_goes_on) {
  family f = three_children();
  drawing d(f, "F1", {1});
  scratch_folder folder;
  // The folder "missing" is never created, so the file cannot be opened there.
  std::string target = folder / "missing/F1.TRE";
  EXPECT_EQ(d.draw(target), 5);
  EXPECT_FALSE(test_support::file_exists(target));
  EXPECT_EQ(d.console.screen.size(), 5u * 80);
  ASSERT_EQ(d.console.notices.size(), 1u);
  // rfind from position 0 tests how the notice begins; the reason after the colon is left open.
  EXPECT_EQ(d.console.notices[0].rfind("Could not write the diagram file " + target + ": ", 0), 0u)
      << d.console.notices[0];
}

TEST(tre_file, lines_longer_than_the_buffers_are_cut_and_noted_once) {
  // Fifteen generations: 15 x 20 + 14 x 3 = 342 characters a line.
  family f;
  // Each P after the first is a child of the P and W before it, which makes one couple in each
  // generation and a diagram only three bands high.
  for (int i = 0; i < 15; ++i) {
    f.add({"P" + std::to_string(i), i ? "P" + std::to_string(i - 1) : "", i ? "W" + std::to_string(i - 1) : "", 'M'});
    f.add({"W" + std::to_string(i), "", "", 'F'});
  }
  f.link();
  table grid(200, 20);
  grid.set_show_line(1, 0);
  for (int i = 1; i < table::numbered_lines; ++i) grid.set_show_line(0, i);
  ASSERT_EQ(grid.lay_out(false, f["P0"]), 1);
  console_record console;
  scratch_folder folder;
  {
    // The limit of 20 generations lies above the fifteen there are, so it is the line buffer that
    // cuts the 342 characters to 240. Three lines are cut, yet one notice is expected.
    tre_file writer(folder / "deep.tre", 20, false, console.console());
    EXPECT_EQ(writer.draw(grid, false), 3);
  }
  grid.clear();
  std::string bytes = read_file(folder / "deep.tre");
  for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_EQ(end - start, tre_file::line_limit);
  ASSERT_EQ(console.notices.size(), 1u);
  EXPECT_EQ(console.notices[0],
            "Lines of the text diagram are cut at 240 characters; show fewer generations to see them whole\n");
}

// The driver's order of calls, on a device that records them.
class recording_device : public tre_device {
 public:
  // The two flags conceal the sex but not the diagnosis; the first driver test reads them back.
  explicit recording_device(int bands) : tre_device(true, false), bands_(bands) {}
  int finish() override { return note("finish"); }
  int end_band() override { return note("end"); }
  int band_count(const table&, bool key_mode) override {
    note(key_mode ? "count key" : "count");
    return bands_;
  }
  // The driver takes the cells to visit from these four fields after this call, with both ends
  // included. Band 1 covers rows 1 and 2, so row 1 comes up in both bands.
  int begin_band(const table&, bool, int band) override {
    first_row = band;
    last_row = band + 1;
    first_column = 0;
    last_column = 1;
    return note("begin " + std::to_string(band));
  }
  int draw_cell(const table&, int row, int column) override {
    return note("cell " + std::to_string(row) + "," + std::to_string(column));
  }
  // These calls are not logged, since draw_cell() here notes its position and draws nothing.
  int save() override { return 1; }
  int line(float, float, float, float, int) override { return 0; }
  int male(int) override { return 0; }
  int female(int) override { return 0; }
  int unknown_sex(int) override { return 0; }
  int spouse_line() override { return 0; }
  int text(std::string_view, int, std::span<const platform::foreign_character>) override { return 0; }
  std::vector<std::string> calls;

 private:
  int note(const std::string& call) {
    calls.push_back(call);
    return 1;
  }
  int bands_;
};

TEST(tre_device_driver, walks_every_band_row_by_row_then_finishes) {
  table grid(4, 4);
  recording_device device(2);
  EXPECT_EQ(device.draw(grid, true), 2);
  // The `true` given to draw() reaches band_count() as key mode, hence "count key". Within a band
  // the column changes fastest.
  EXPECT_EQ(device.calls,
            (std::vector<std::string>{"count key", "begin 0", "cell 0,0", "cell 0,1", "cell 1,0", "cell 1,1", "end",
                                      "begin 1", "cell 1,0", "cell 1,1", "cell 2,0", "cell 2,1", "end", "finish"}));
  EXPECT_TRUE(device.conceal_sex());
  EXPECT_FALSE(device.conceal_diagnosis());
}

TEST(tre_device_driver, finishes_also_without_bands) {
  table grid(4, 4);
  recording_device device(0);
  EXPECT_EQ(device.draw(grid, false), 0);
  // finish() is called even when there is nothing to draw, and draw() returns 0.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"count", "finish"}));
}

}  // namespace
