// The tools write their pictures a band of rows at a time: pictures large
// enough to take several bands, with the edges of the inputs and margins just
// at, above and below the edges of the bands.
#include <gtest/gtest.h>

#include <algorithm>

#include "picture_tools/band.h"
#include "tool_runs.h"

namespace {

using namespace tool_runs;

std::string white(int pixels) { return std::string(std::size_t(std::max(pixels, 0) / 8), '\xFF'); }

row_picture side_by_side(const std::vector<row_picture>& inputs) {
  int width = 0, height = 0;
  for (const row_picture& p : inputs) width += p.width, height = std::max(height, p.height);
  row_picture joined{width, height, std::vector<std::string>(std::size_t(height))};
  for (int r = 0; r < height; ++r)
    for (const row_picture& p : inputs)
      joined.rows[std::size_t(r)] +=
          r < height - p.height ? white(p.width) : p.rows[std::size_t(r - height + p.height)];
  return joined;
}

row_picture stacked(const std::vector<row_picture>& inputs) {
  row_picture joined;
  for (const row_picture& p : inputs) joined.width = std::max(joined.width, p.width), joined.height += p.height;
  for (const row_picture& p : inputs)
    for (const std::string& row : p.rows) joined.rows.push_back(row + white(joined.width - p.width));
  return joined;
}

row_picture reframed(const row_picture& p, int l, int r, int t, int b) {
  row_picture result{p.width + l + r, p.height + t + b, {}};
  for (int k = 0; k < t; ++k) result.rows.push_back(white(result.width));
  const int cut_left = std::max(-l, 0) / 8, kept_bytes = p.width / 8 - cut_left - std::max(-r, 0) / 8;
  for (int k = std::max(-t, 0); k < p.height - std::max(-b, 0); ++k)
    result.rows.push_back(white(l) + p.rows[std::size_t(k)].substr(std::size_t(cut_left), std::size_t(kept_bytes)) +
                          white(r));
  for (int k = 0; k < b; ++k) result.rows.push_back(white(result.width));
  return result;
}

class band_edges : public testing::Test {
 protected:
  test_support::scratch_folder folder;

  void expect_tool_makes(const std::string& tool, const std::vector<row_picture>& inputs, const row_picture& expected,
                         const std::string& what) {
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      arguments.push_back("in" + std::to_string(i) + ".msp");
      put_rows(folder, arguments.back(), inputs[i]);
    }
    arguments.push_back("new.msp");
    auto result = run_tool(tool, arguments, folder.path());
    ASSERT_EQ(result.exit_status, 0) << tool << ", " << what << ": " << result.err;
    EXPECT_EQ(row_difference(expected, rows_in(folder, "new.msp")), "") << tool << ", " << what;
  }
};

// Side by side, each band takes the rows of every picture that reaches it:
// shorter pictures whose top row is the lowest row of a band, the row below
// it or the row above it.
TEST_F(band_edges, sidejoin_with_the_top_of_a_shorter_picture_at_a_band_edge) {
  const int band = rows_per_band(64000), tall_height = 3 * band + 5;
  const row_picture tall = random_rows(32000, tall_height, 1);
  for (int band_edge : {tall_height - band, tall_height - 2 * band}) {
    for (int short_height : {band_edge - 1, band_edge, band_edge + 1}) {
      const row_picture shorter = random_rows(32000, short_height, unsigned(short_height));
      const std::string what = "the shorter picture " + std::to_string(short_height) + " rows high";
      expect_tool_makes("sidejoin", {tall, shorter}, side_by_side({tall, shorter}), what + ", on the right");
      expect_tool_makes("sidejoin", {shorter, tall}, side_by_side({shorter, tall}), what + ", on the left");
    }
  }
}

// One above another, each picture is written in bands of its own: heights
// of one band and a row, one band, and a row less, wide pictures and narrow.
TEST_F(band_edges, stackpic_with_pictures_of_a_band_and_a_row_more_or_less) {
  const int wide_band = rows_per_band(64000), narrow_band = rows_per_band(16000);
  const row_picture wide_taller = random_rows(64000, wide_band + 1, 1);
  const row_picture wide_exact = random_rows(64000, 2 * wide_band, 2);
  const std::vector<std::vector<row_picture>> cases = {
      {random_rows(16000, narrow_band + 1, 3), wide_taller},
      {wide_exact, random_rows(16000, narrow_band, 4)},
      {random_rows(16000, narrow_band - 1, 5), wide_taller, random_rows(16000, 1, 6), wide_exact},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    expect_tool_makes("stackpic", cases[i], stacked(cases[i]), "case " + std::to_string(i));
}

// Margins of a band of rows and a row more or less, added and cut, so that
// the white rows and the kept part meet at band edges and away from them.
TEST_F(band_edges, reframe_with_margins_at_band_edges) {
  const int band = rows_per_band(64000);
  const row_picture picture = random_rows(64000, 2 * band + 3, 7);
  const struct {
    int l, r, t, b;
  } cases[] = {
      {0, 0, band, band},         {0, 0, band + 1, 1 - band}, {0, 0, 1 - band, band - 1},
      {-8, -16, -band, band + 1}, {16, -8, band - 1, -band},  {-64, 8, -1, -1},
  };
  for (const auto& c : cases) {
    put_rows(folder, "pic.msp", picture);
    const std::vector<std::string> margins{std::to_string(c.l), std::to_string(c.r), std::to_string(c.t),
                                           std::to_string(c.b)};
    std::string what;
    for (const std::string& m : margins) what += m + " ";
    std::vector<std::string> arguments{"pic.msp"};
    arguments.insert(arguments.end(), margins.begin(), margins.end());
    auto result = run_tool("reframe", arguments, folder.path());
    ASSERT_EQ(result.exit_status, 0) << what << result.err;
    EXPECT_EQ(row_difference(reframed(picture, c.l, c.r, c.t, c.b), rows_in(folder, "pic.msp")), "") << what;
  }
}

}  // namespace
