#include "layout/table.h"

#include <gtest/gtest.h>

#include <string>

#include "layout_testing.h"

using layout_testing::describe;
using layout_testing::family;
using test_support::captured_errors;

namespace {

// A couple and their children, the mother (Fa) given first.
family couple_with_children(int children) {
  family f;
  f.add({"Fa", "", "", 'F'});
  f.add({"Ma", "", "", 'M'});
  for (int i = 1; i <= children; ++i) f.add({"C" + std::to_string(i), "Ma", "Fa", 'X'});
  f.link();
  return f;
}

void marry(tab_person& a, tab_person& b) {
  a.spouses.push_back(&b);
  b.spouses.push_back(&a);
}

struct grid_case {
  const char* name;
  int children;
  const char* grid;
  int width;
  int max_column;
  int max_row;
};

class couple_layout : public testing::TestWithParam<grid_case> {};

TEST_P(couple_layout, places_the_couple_over_its_children) {
  const grid_case& c = GetParam();
  family f = couple_with_children(c.children);
  table grid(200, 8);
  captured_errors seen;
  EXPECT_EQ(grid.get_seed(false, 0, f["Fa"]), c.width);
  EXPECT_EQ(describe(grid), c.grid);
  EXPECT_EQ(grid.max_column(), c.max_column);
  EXPECT_EQ(grid.max_row(), c.max_row);
  EXPECT_TRUE(seen.reports().empty());
}

INSTANTIATE_TEST_SUITE_P(children, couple_layout,
                         testing::Values(grid_case{"one", 1,
                                                   "0: Fa O Ma\n"
                                                   "1: [ 7\n"
                                                   "2: C1\n",
                                                   4, 2, 1},
                                         grid_case{"three", 3,
                                                   "0: Fa O Ma\n"
                                                   "1: [ ^ + - ]\n"
                                                   "2: C1 . C2 . C3\n",
                                                   6, 4, 1},
                                         grid_case{"four", 4,
                                                   "0: . . Fa O Ma\n"
                                                   "1: [ - + ^ + - ]\n"
                                                   "2: C1 . C2 . C3 . C4\n",
                                                   8, 6, 1},
                                         grid_case{"five", 5,
                                                   "0: . . Fa O Ma\n"
                                                   "1: [ - + ^ + - + - ]\n"
                                                   "2: C1 . C2 . C3 . C4 . C5\n",
                                                   10, 8, 1}),
                         [](const testing::TestParamInfo<grid_case>& info) { return std::string(info.param.name); });

TEST(table_layout, places_a_seed_without_spouse_alone) {
  family f{{"Solo", "", "", 'M'}};
  table grid(200, 8);
  EXPECT_EQ(grid.get_seed(false, 0, f["Solo"]), 2);
  EXPECT_EQ(describe(grid), "0: Solo\n");
  EXPECT_EQ(grid.max_column(), 0);
  EXPECT_EQ(grid.max_row(), 0);
  EXPECT_EQ(f["Solo"].placed, 1);
  EXPECT_EQ(f["Solo"].column, 0);
}

TEST(table_layout, places_a_childless_couple_side_by_side) {
  family f{{"Pe", "", "", 'M'}, {"Sp", "", "", 'F'}};
  marry(f["Pe"], f["Sp"]);
  table grid(200, 8);
  EXPECT_EQ(grid.get_seed(false, 0, f["Pe"]), 4);
  EXPECT_EQ(describe(grid), "0: Pe o Sp\n");
  EXPECT_EQ(grid.cell(0, 1)->crossing(), 0);
}

TEST(table_layout, joins_two_marriages_with_an_extra_line) {
  family f{
      {"Pe", "", "", 'M'}, {"S1", "", "", 'F'}, {"S2", "", "", 'F'}, {"Aa", "Pe", "S1", 'F'}, {"Bb", "Pe", "S2", 'M'}};
  table grid(200, 8);
  EXPECT_EQ(grid.get_seed(false, 0, f["Pe"]), 8);
  EXPECT_EQ(describe(grid),
            "+0: . T ~ ~ ~ J\n"
            "0: Pe F S1 . . L S2\n"
            "1: [ 7 . . [ 7\n"
            "2: Aa . . . Bb\n");
  EXPECT_EQ(grid.max_column(), 6);
}

TEST(table_layout, joins_three_marriages_through_a_middle_piece) {
  family f{{"Pe", "", "", 'M'},     {"S1", "", "", 'F'},     {"S2", "", "", 'F'},    {"S3", "", "", 'F'},
           {"Aa", "Pe", "S1", 'F'}, {"Bb", "Pe", "S2", 'M'}, {"Cc", "Pe", "S3", 'M'}};
  table grid(200, 8);
  EXPECT_EQ(grid.get_seed(false, 0, f["Pe"]), 12);
  EXPECT_EQ(describe(grid),
            "+0: . T ~ ~ ~ U ~ ~ ~ J\n"
            "0: Pe F S1 . . M S2 . . L S3\n"
            "1: [ 7 . . [ 7 . . [ 7\n"
            "2: Aa . . . Bb . . . Cc\n");
}

TEST(table_layout, lays_out_a_spouses_other_marriage_to_the_right) {
  // Sp married Pe and then Ot; Pe is the seed.
  family f{
      {"Pe", "", "", 'M'}, {"Sp", "", "", 'F'}, {"Ot", "", "", 'M'}, {"Aa", "Pe", "Sp", 'F'}, {"Bb", "Ot", "Sp", 'M'}};
  table grid(200, 8);
  EXPECT_EQ(grid.get_seed(false, 0, f["Pe"]), 8);
  EXPECT_EQ(describe(grid),
            "0: Pe O Sp = = O Ot\n"
            "1: [ 7 . . [ 7\n"
            "2: Aa . . . Bb\n");
}

TEST(table_layout, shows_a_niece_who_married_her_uncle_again_as_repeated) {
  family f{{"G1", "", "", 'M'}, {"G2", "", "", 'F'},     {"Un", "G1", "G2", 'M'}, {"Si", "G1", "G2", 'F'},
           {"Th", "", "", 'M'}, {"Ni", "Th", "Si", 'F'}, {"Ki", "Un", "Ni", 'X'}};
  table grid(200, 8);
  EXPECT_EQ(grid.lay_out(false, f["G1"]), 1);
  EXPECT_EQ(describe(grid),
            "0: G1 O G2\n"
            "1: [ ^ - - ]\n"
            "2: Un O Ni . Si O Th\n"
            "3: [ 7 . . [ 7\n"
            "4: Ki . . . Ni*\n");
  EXPECT_EQ(f["Ni"].placed, 3);
  EXPECT_EQ(f["Ni"].column, 4);
  EXPECT_EQ(grid.cell(4, 4)->mark, 3);
  EXPECT_EQ(grid.cell(2, 2)->mark, 0);
}

TEST(table_layout, reaches_a_cousin_placed_earlier_by_a_long_line) {
  family f{{"G1", "", "", 'M'},     {"G2", "", "", 'F'},     {"Aa", "G1", "G2", 'M'},
           {"Bb", "G1", "G2", 'F'}, {"Xx", "", "", 'F'},     {"Yy", "", "", 'M'},
           {"C1", "Aa", "Xx", 'M'}, {"C2", "Yy", "Bb", 'F'}, {"Dd", "C1", "C2", 'X'}};
  table grid(200, 8);
  EXPECT_EQ(grid.lay_out(false, f["G1"]), 1);
  EXPECT_EQ(describe(grid),
            "0: G1 O G2\n"
            "1: [ ^ - - ]\n"
            "2: Aa O Xx . Bb O Yy\n"
            "3: [ 7 . . [ 7\n"
            "+4: . . [ - 7\n"
            "4: C1 O C2\n"
            "5: [ 7\n"
            "6: Dd\n");
  EXPECT_EQ(f["C2"].placed, 1);
  EXPECT_EQ(grid.max_column(), 6);
}

TEST(table_layout, carries_a_long_line_through_the_rows_between) {
  // Ch is laid out two levels down as the wife of a grandson, then met as
  // the only child of the second couple at level 1.
  family f{{"G1", "", "", 'M'},     {"G2", "", "", 'F'}, {"Aa", "G1", "G2", 'M'}, {"Xx", "", "", 'F'},
           {"Gs", "Aa", "Xx", 'M'}, {"Yy", "", "", 'M'}, {"Ch", "Yy", "G2", 'F'}, {"Dd", "Gs", "Ch", 'X'}};
  table grid(200, 8);
  // G2's marriages: G1 (child Aa) first, then Yy (child Ch).
  EXPECT_EQ(grid.lay_out(false, f["G2"]), 1);
  EXPECT_EQ(describe(grid),
            "+0: . T ~ ~ ~ J\n"
            "0: G2 F G1 . . L Yy\n"
            "1: [ 7 . . [ 7\n"
            "2: Aa O Xx . |\n"
            "3: [ 7 . . |\n"
            "+4: . . [ - 7\n"
            "4: Gs O Ch\n"
            "5: [ 7\n"
            "6: Dd\n");
}

TEST(table_layout, stops_at_the_last_generation_level) {
  family f{
      {"G1", "", "", 'M'}, {"G2", "", "", 'F'}, {"Aa", "G1", "G2", 'M'}, {"Xx", "", "", 'F'}, {"Bb", "Aa", "Xx", 'M'}};
  table grid(200, 2);
  captured_errors seen;
  EXPECT_EQ(grid.lay_out(false, f["G1"]), 0);
  EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few rows in table (2)"});
}

TEST(table_layout, stops_at_the_last_place) {
  family f = couple_with_children(5);
  table grid(3, 8);
  captured_errors seen;
  EXPECT_EQ(grid.lay_out(false, f["Fa"]), 0);
  EXPECT_EQ(seen.reports(), std::vector<std::string>{"3: Too few columns in table (3)"});
}

TEST(table_layout, show_all_starts_from_the_top_ancestor_and_adds_the_families_marrying_in) {
  family f{{"Gg", "", "", 'M'}, {"Hh", "", "", 'F'},     {"Aa", "Gg", "Hh", 'M'}, {"Pp", "", "", 'M'},
           {"Qq", "", "", 'F'}, {"Bb", "Pp", "Qq", 'F'}, {"Kk", "Aa", "Bb", 'X'}};
  table grid(200, 8);
  EXPECT_EQ(grid.lay_out(true, f["Aa"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Gg O Hh . Pp O Qq\n"
            "1: [ 7 . . [ 7\n"
            "+2: . . [ - 7\n"
            "2: Aa O Bb\n"
            "3: [ 7\n"
            "4: Kk\n");
  EXPECT_EQ(grid.seed_queue_size(), 0u);
  EXPECT_TRUE(grid.show_all());
}

// Gg and Hh have three sons S1, S2, S3, who marry D1, D2, D3, daughters of
// the outside couples U1 and V1, U2 and V2, U3 and V3; each son has a child
// K1, K2, K3. D1's brother Bb marries W1 (child L1) and then W2 (child L2),
// daughters of the outside couples X1 and Y1, X2 and Y2.
family three_sons_marrying_in() {
  return family{{"Gg", "", "", 'M'},     {"Hh", "", "", 'F'},     {"S1", "Gg", "Hh", 'M'}, {"S2", "Gg", "Hh", 'M'},
                {"S3", "Gg", "Hh", 'M'}, {"U1", "", "", 'M'},     {"V1", "", "", 'F'},     {"D1", "U1", "V1", 'F'},
                {"Bb", "U1", "V1", 'M'}, {"U2", "", "", 'M'},     {"V2", "", "", 'F'},     {"D2", "U2", "V2", 'F'},
                {"U3", "", "", 'M'},     {"V3", "", "", 'F'},     {"D3", "U3", "V3", 'F'}, {"X1", "", "", 'M'},
                {"Y1", "", "", 'F'},     {"W1", "X1", "Y1", 'F'}, {"X2", "", "", 'M'},     {"Y2", "", "", 'F'},
                {"W2", "X2", "Y2", 'F'}, {"K1", "S1", "D1", 'F'}, {"K2", "S2", "D2", 'F'}, {"K3", "S3", "D3", 'F'},
                {"L1", "Bb", "W1", 'M'}, {"L2", "Bb", "W2", 'M'}};
}

TEST(table_layout, show_all_lays_out_each_family_found_right_after_the_next_one_waiting) {
  // Laid out by hand from the rules. Gg's family comes first and takes
  // columns 0 to 10: the sons at 0, 4, 8 with their wives at 2, 6, 10 and
  // Gg O Hh centred at 2 to 4. Each son's wife has parents not laid out, so
  // U1, U2, U3 are queued in turn, each added after the one before it.
  // U1 is taken out of the queue, which leaves U2 current, and laid out at
  // max_column + 2 = 12: D1 is reached by a long line (the first extra line
  // above row 2, from column 12 back to D1 at 2) and Bb is placed at 14 with
  // his marriages, W1 at 16 and W2 at 20 joined by the second extra line.
  // W1's parents X1 and then W2's X2 are added after the current element,
  // so the queue reads U2, X1, X2, U3. Then U2 goes at 22 (long line to D2),
  // X1 at 26 (to W1), X2 at 30 (to W2) and U3 last at 34 (to D3), each
  // family one couple over one long line, its sibship line "[ 7" below it.
  family f = three_sons_marrying_in();
  table grid(200, 8);
  ASSERT_EQ(grid.lay_out(true, f["K1"]), 1);
  EXPECT_EQ(describe(grid),
            "0: . . Gg O Hh . . . . . . . U1 O V1 . . . . . . . U2 O V2 . X1 O Y1 . X2 O Y2 . U3 O V3\n"
            "1: [ - - ^ + - - - ] . . . [ ^ ] . . . . . . . [ 7 . . [ 7 . . [ 7 . . [ 7\n"
            "+2: . . [ - - - - - - - - - 7\n"
            "+2: . . . . . . . . . . . . . . . T ~ ~ ~ J\n"
            "+2: . . . . . . [ - - - - - - - - - - - - - - - 7\n"
            "+2: . . . . . . . . . . . . . . . . [ - - - - - - - - - 7\n"
            "+2: . . . . . . . . . . . . . . . . . . . . [ - - - - - - - - - 7\n"
            "+2: . . . . . . . . . . [ - - - - - - - - - - - - - - - - - - - - - - - 7\n"
            "2: S1 O D1 . S2 O D2 . S3 O D3 . . . Bb F W1 . . L W2\n"
            "3: [ 7 . . [ 7 . . [ 7 . . . . [ 7 . . [ 7\n"
            "4: K1 . . . K2 . . . K3 . . . . . L1 . . . L2\n");
  EXPECT_EQ(grid.max_column(), 36);
  EXPECT_EQ(grid.seed_queue_size(), 0u);
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

TEST(table_layout, without_show_all_only_the_descendants_are_placed) {
  family f{{"Gg", "", "", 'M'}, {"Hh", "", "", 'F'},     {"Aa", "Gg", "Hh", 'M'}, {"Pp", "", "", 'M'},
           {"Qq", "", "", 'F'}, {"Bb", "Pp", "Qq", 'F'}, {"Kk", "Aa", "Bb", 'X'}};
  table grid(200, 8);
  EXPECT_EQ(grid.lay_out(false, f["Aa"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Aa O Bb\n"
            "1: [ 7\n"
            "2: Kk\n");
}

TEST(table_layout, show_all_follows_the_mother_where_the_father_is_laid_out) {
  // Kk's father Aa counts as laid out, so the walk goes up through the
  // mother Bb to her father Mo; Bb's marriage to Aa is then not laid out
  // again.
  family f{
      {"Aa", "", "", 'M'}, {"Bb", "Mo", "Fo", 'F'}, {"Mo", "", "", 'M'}, {"Fo", "", "", 'F'}, {"Kk", "Aa", "Bb", 'X'}};
  f["Aa"].placed = 1;
  table grid(200, 8);
  EXPECT_EQ(grid.lay_out(true, f["Kk"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Mo O Fo\n"
            "1: [ 7\n"
            "2: Bb\n");
}

TEST(table_layout, clear_leaves_nothing_of_the_earlier_layout) {
  family f{{"G1", "", "", 'M'},     {"G2", "", "", 'F'}, {"Aa", "G1", "G2", 'M'}, {"Bb", "G1", "G2", 'F'},
           {"Xx", "", "", 'F'},     {"Yy", "", "", 'M'}, {"C1", "Aa", "Xx", 'M'}, {"C2", "Yy", "Bb", 'F'},
           {"Dd", "C1", "C2", 'X'}, {"Zz", "", "", 'M'}, {"Ee", "Zz", "Dd", 'F'}};
  table grid(200, 8);
  ASSERT_EQ(grid.lay_out(true, f["C1"]), 1);
  ASSERT_GT(grid.extra_line_count(4), 0);
  grid.clear();
  EXPECT_EQ(describe(grid), "");
  EXPECT_TRUE(f.all_reset());
  EXPECT_EQ(grid.max_column(), 0);
  EXPECT_EQ(grid.max_row(), 0);
  for (int row = 0; row < grid.grid_rows(); ++row) EXPECT_EQ(grid.extra_line_count(row), 0);

  ASSERT_EQ(grid.lay_out(false, f["Dd"]), 1);
  EXPECT_EQ(describe(grid),
            "0: Dd O Zz\n"
            "1: [ 7\n"
            "2: Ee\n");
  grid.clear();
  EXPECT_TRUE(f.all_reset());
}

TEST(table_layout, keeps_the_shown_lines_and_title_over_clear) {
  table grid(4, 12);
  EXPECT_EQ(grid.line_count(), 11);
  grid.set_show_line(0, 3);
  grid.set_show_line(0, 10);
  grid.set_title("Family 7");
  grid.clear();
  EXPECT_EQ(grid.line_count(), 9);
  EXPECT_EQ(grid.is_line_shown(3), 0);
  EXPECT_EQ(grid.is_line_shown(2), 1);
  EXPECT_EQ(grid.title(), "Family 7");
}

TEST(table_layout, a_table_filled_cell_by_cell_owns_its_cells) {
  tab_person key;
  key.id = "K1";
  key.gender = 'M';
  table grid(4, 12);
  EXPECT_EQ(grid.put(2, 0, std::make_unique<person_ptr>(key)), 1);
  EXPECT_EQ(grid.put(2, 2, std::make_unique<string_symbol>("Affected")), 1);
  EXPECT_EQ(grid.put(2, 8, std::make_unique<string_symbol>("outside")), 0);
  EXPECT_EQ(grid.put(24, 0, std::make_unique<string_symbol>("outside")), 0);
  grid.set_max_column(3);
  grid.set_max_row(1);
  EXPECT_EQ(describe(grid), "2: K1 . 'Affected'\n");
}

}  // namespace

namespace {

// Five children of Fa and Ma, their status codes on text line 1 (numbered
// line 2): C2 and C5 are twins (MZ:a and mz:A, the tag in any case), C3
// and C4 dizygotic twins of another tag than C1's DZ:b.
family children_with_twin_codes() {
  family f = couple_with_children(5);
  const char* codes[] = {"DZ:b", "MZ:a", "DZ:c", "DZ:c x", "mz:A"};
  for (int i = 0; i < 5; ++i) f["C" + std::to_string(i + 1)].text_lines[0] = codes[i];
  return f;
}

TEST(table_layout, twins_stand_side_by_side_where_the_first_of_them_stands) {
  family f = children_with_twin_codes();
  table grid(200, 8);
  grid.set_twin_line(2);
  EXPECT_EQ(grid.get_seed(false, 0, f["Fa"]), 10);
  EXPECT_EQ(describe(grid),
            "0: . . Fa O Ma\n"
            "1: [ - + ^ + - + - ]\n"
            "2: C1 . C2 . C5 . C3 . C4\n");
}

// Without the twin line (the classic notation, or no status line) the
// children keep their order; so they do with the codes on another line.
TEST(table_layout, without_a_twin_line_the_children_keep_their_order) {
  for (int line : {0, 3}) {
    family f = children_with_twin_codes();
    table grid(200, 8);
    grid.set_twin_line(line);
    EXPECT_EQ(grid.get_seed(false, 0, f["Fa"]), 10);
    EXPECT_EQ(describe(grid),
              "0: . . Fa O Ma\n"
              "1: [ - + ^ + - + - ]\n"
              "2: C1 . C2 . C3 . C4 . C5\n")
        << line;
  }
}

// Twins are the children of one couple: a half-sibling with the same code
// and tag, by another father, stays with that father's children.
TEST(table_layout, twins_are_children_of_one_couple) {
  family f;
  f.add({"Fa", "", "", 'F'});
  f.add({"Ma", "", "", 'M'});
  f.add({"Mb", "", "", 'M'});
  f.add({"C1", "Ma", "Fa", 'X'});
  f.add({"C2", "Mb", "Fa", 'X'});
  f.add({"C3", "Ma", "Fa", 'X'});
  f.add({"C4", "Ma", "Fa", 'X'});
  f.link();
  f["C1"].text_lines[0] = "TW:1";
  f["C2"].text_lines[0] = "TW:1";
  f["C4"].text_lines[0] = "TW:1";
  table grid(200, 8);
  grid.set_twin_line(2);
  ASSERT_GT(grid.get_seed(false, 0, f["Fa"]), 0);
  const std::string drawn = describe(grid);
  EXPECT_NE(drawn.find("C1 . C4 . C3"), std::string::npos) << drawn;
}

}  // namespace
