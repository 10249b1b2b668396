// Tables of any size the settings can ask for, pedigrees with loops, and
// pedigrees far deeper or wider than real ones.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "layout/table.h"
#include "layout_testing.h"

using layout_testing::describe;
using layout_testing::family;
using test_support::captured_errors;

namespace {

TEST(table_size, counts_places_and_levels_twice) {
  table grid(200, 8);
  EXPECT_EQ(grid.grid_columns(), 400);
  EXPECT_EQ(grid.grid_rows(), 16);
  EXPECT_EQ(grid.line_count(), 11);
  EXPECT_EQ(grid.max_column(), 0);
  EXPECT_EQ(grid.max_row(), 0);
}

TEST(table_size, no_places_or_levels_make_every_layout_too_small) {
  for (int size : {0, -1, INT_MIN}) {
    family f{{"Solo", "", "", 'M'}};
    table grid(size, size);
    EXPECT_EQ(grid.grid_rows(), 0);
    EXPECT_EQ(grid.grid_columns(), 0);
    captured_errors seen;
    EXPECT_EQ(grid.lay_out(false, f["Solo"]), 0);
    EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few rows in table (0)"}) << size;
  }
  family f{{"Solo", "", "", 'M'}};
  table no_places(0, 8);
  captured_errors seen;
  EXPECT_EQ(no_places.lay_out(false, f["Solo"]), 0);
  EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few columns in table (0)"});
}

TEST(table_size, huge_tables_cost_only_the_cells_in_use) {
  for (int size : {99999, INT_MAX}) {
    family f{{"Ma", "", "", 'M'}, {"Fa", "", "", 'F'}, {"C1", "Ma", "Fa", 'X'}};
    table grid(size, size);
    EXPECT_EQ(grid.grid_rows(), size == INT_MAX ? 2 * table::level_limit : 2 * size);
    EXPECT_EQ(grid.grid_columns(), size == INT_MAX ? 2 * table::place_limit : 2 * size);
    ASSERT_EQ(grid.lay_out(true, f["Ma"]), 1);
    EXPECT_EQ(describe(grid), "0: Ma O Fa\n1: [ 7\n2: C1\n");
  }
}

TEST(table_size, a_very_wide_sibship_fits_a_large_table) {
  family f;
  f.add({"Ma", "", "", 'M'});
  f.add({"Fa", "", "", 'F'});
  const int children = 50000;
  for (int i = 0; i < children; ++i) f.add({"C" + std::to_string(i), "Ma", "Fa", 'X'});
  f.link();
  table grid(99999, 8);
  ASSERT_EQ(grid.lay_out(false, f["Ma"]), 1);
  EXPECT_EQ(grid.max_column(), 2 * (children - 1));
  EXPECT_EQ(grid.row_cells(1)->size(), std::size_t(2 * children - 1));
  EXPECT_EQ(f["C49999"].column, 2 * (children - 1));
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

// Fathers P0, P1, ... each with a wife W_i and the son P_(i+1).
family chain(int generations) {
  family f;
  for (int i = 0; i < generations; ++i) {
    std::string father = i ? "P" + std::to_string(i - 1) : "";
    std::string mother = i ? "W" + std::to_string(i - 1) : "";
    f.add({"P" + std::to_string(i), father, mother, 'M'});
    f.add({"W" + std::to_string(i), "", "", 'F'});
  }
  f.link();
  return f;
}

// Far deeper than the machine's stack would hold if each call of the
// layout's placing operations were a call of the machine.
constexpr int deep = 100000;

TEST(table_depth, lays_out_a_chain_of_a_hundred_thousand_generations) {
  family f = chain(deep);
  // As /r1000000 asks; with show_all, from the last son up to P0 first.
  table grid(4, 1000000);
  ASSERT_EQ(grid.lay_out(true, f["P99999"]), 1);
  EXPECT_EQ(grid.max_row(), deep - 1);
  EXPECT_EQ(grid.max_column(), 2);
  EXPECT_EQ(f["P99999"].row, deep - 1);
  const int last = 2 * (deep - 1);
  EXPECT_EQ(layout_testing::describe_row(*grid.row_cells(0)), "P0 O W0");
  EXPECT_EQ(layout_testing::describe_row(*grid.row_cells(last - 2)), "P99998 O W99998");
  EXPECT_EQ(layout_testing::describe_row(*grid.row_cells(last - 1)), "[ 7");
  EXPECT_EQ(layout_testing::describe_row(*grid.row_cells(last)), "P99999");
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

TEST(table_depth, a_chain_as_deep_as_the_levels_fits_and_one_level_more_is_refused) {
  family f = chain(3000);
  {
    table grid(4, 3000);
    ASSERT_EQ(grid.lay_out(false, f["P0"]), 1);
    EXPECT_EQ(grid.max_row(), 2999);
  }
  EXPECT_TRUE(f.all_reset());
  table grid(4, 2999);
  captured_errors seen;
  EXPECT_EQ(grid.lay_out(true, f["P0"]), 0);
  EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few rows in table (2999)"});
}

// M0, M1, M2, ... in a row, each with a child by the one before and the one
// after: every spouse marries again, and each marriage is laid out from
// within the one before.
TEST(table_depth, lays_out_a_hundred_thousand_marriages_each_from_within_the_one_before) {
  family f;
  for (int i = 0; i <= deep; ++i) f.add({"M" + std::to_string(i), "", "", i % 2 ? 'F' : 'M'});
  for (int i = 0; i < deep; ++i) {
    std::string a = "M" + std::to_string(i), b = "M" + std::to_string(i + 1);
    f.add({"C" + std::to_string(i), i % 2 ? b : a, i % 2 ? a : b, 'X'});
  }
  f.link();
  table grid(4 * deep, 8);
  ASSERT_EQ(grid.lay_out(false, f["M0"]), 1);
  EXPECT_EQ(grid.max_column(), 4 * deep - 2);
  EXPECT_EQ(f["M" + std::to_string(deep)].column, 4 * deep - 2);
  EXPECT_EQ(f["C" + std::to_string(deep - 1)].column, 4 * deep - 4);
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

// A is the father of B, B of C, and C of A.
family own_ancestor() {
  return family{{"Aa", "Cc", "Ma", 'M'}, {"Bb", "Aa", "Mb", 'M'}, {"Cc", "Bb", "Mc", 'M'},
                {"Ma", "", "", 'F'},     {"Mb", "", "", 'F'},     {"Mc", "", "", 'F'}};
}

TEST(table_loops, a_person_who_is_their_own_ancestor_is_repeated_once) {
  family f = own_ancestor();
  table grid(200, 8);
  captured_errors seen;
  ASSERT_EQ(grid.lay_out(false, f["Aa"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Aa O Mb\n"
            "1: [ 7\n"
            "2: Bb O Mc\n"
            "3: [ 7\n"
            "4: Cc O Ma\n"
            "5: [ 7\n"
            "6: Aa*\n");
  EXPECT_TRUE(seen.reports().empty());
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

TEST(table_loops, show_all_walks_up_a_loop_only_once) {
  family f = own_ancestor();
  table grid(200, 8);
  ASSERT_EQ(grid.lay_out(true, f["Aa"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Bb O Mc\n"
            "1: [ 7\n"
            "2: Cc O Ma\n"
            "3: [ 7\n"
            "4: Aa O Mb\n"
            "5: [ 7\n"
            "6: Bb*\n");
}

TEST(table_loops, a_loop_deeper_than_the_table_stops_at_the_last_level) {
  family f = own_ancestor();
  table grid(200, 3);
  captured_errors seen;
  EXPECT_EQ(grid.lay_out(false, f["Aa"]), 0);
  EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few rows in table (3)"});
}

TEST(table_loops, a_person_who_is_their_own_parent_ends) {
  // Linking adds a new member for a father named as oneself, so the loop
  // has to be made by hand.
  family f{{"Aa", "", "", 'M'}, {"Ww", "", "", 'F'}};
  f["Aa"].father = &f["Aa"];
  f["Aa"].mother = &f["Ww"];
  f["Aa"].children.push_back(&f["Aa"]);
  f["Ww"].children.push_back(&f["Aa"]);
  f["Aa"].spouses.push_back(&f["Ww"]);
  f["Ww"].spouses.push_back(&f["Aa"]);
  for (bool show_all : {false, true}) {
    table grid(200, 8);
    ASSERT_EQ(grid.lay_out(show_all, f["Aa"]), 1);
    EXPECT_EQ(describe(grid),
              "0: Aa O Ww\n"
              "1: [ 7\n"
              "2: Aa*\n");
    grid.clear();
    EXPECT_TRUE(f.all_reset());
  }
}

}  // namespace
