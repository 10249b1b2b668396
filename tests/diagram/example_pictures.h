#pragma once
// The layout's examples laid out as the picture writers' tests draw them,
// and the pictures of them that the bitmap writer's tests keep.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "example_families.h"
#include "layout/table.h"
#include "shared/error_reporter.h"
#include "test_support.h"

namespace example_pictures {

using namespace example_families;
using layout_testing::family;

// Numbered lines 1 to 11 shown as listed.
inline void show_lines(table& grid, std::vector<int> shown) {
  for (int i = 0; i < table::numbered_lines; ++i) grid.set_show_line(0, i);
  for (int line : shown) grid.set_show_line(1, line - 1);
}

// A family laid out from its seed with the numbered lines shown; the table
// is cleared before the family goes.
struct laid_out {
  laid_out(family (*make)(), const std::string& seed, std::vector<int> shown, bool show_all = false)
      : members(make()), grid(200, 8) {
    show_lines(grid, std::move(shown));
    EXPECT_EQ(grid.lay_out(show_all, members[seed]), 1);
  }
  ~laid_out() { grid.clear(); }
  family members;
  table grid;
};

// A test of a picture writer, run in a scratch folder of its own, since the
// writers' work files lie in the current folder; reports do not end it.
// (Reports are caught after the families are made: linking them installs a
// catcher of its own and removes it.)
class picture_writer_test : public ::testing::Test {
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

  error_modes modes;
  test_support::scratch_folder folder;

 private:
  std::string home_;
};

// Pictures of the layout's examples, made once, looked at and kept.

struct golden_case {
  const char* file;
  family (*members)();
  const char* seed;
  std::vector<int> shown;
  const char* title;
  bool show_all;
};

inline const golden_case goldens[] = {
    {"solo.msp", solo, "Solo", {1}, nullptr, false},
    {"three_children.msp", three_children, "F1", {1}, "Family 1", false},
    {"one_child.msp", one_child, "F1", {1}, nullptr, false},
    {"two_marriages.msp", two_marriages, "P1", {1, 2}, nullptr, false},
    {"four_children.msp", four_children, "F1", {1}, nullptr, false},
    {"niece_and_uncle.msp", niece_and_uncle, "G1", {1, 2}, nullptr, false},
    {"cousins.msp", cousins, "G1", {1}, "Cousins", false},
    {"cousins_with_siblings.msp", cousins_with_siblings, "G1", {1}, nullptr, false},
    {"marrying_in.msp", marrying_in, "Aa", {1}, nullptr, true},
    {"every_shading.msp", every_shading, "F1", {1}, "Classes 0 to 9, 16 and 105", false},
    {"numbered_identifiers.msp", numbered_identifiers, "12100", {1, 2}, nullptr, false},
    // Two tiles across: the title belongs to the first.
    {"seventeen_children.msp", seventeen_children, "Mo", {1}, "Seventeen children, two tiles wide", false},
};

}  // namespace example_pictures
