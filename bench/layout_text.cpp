// Lays out and draws as text the descendants of the founders of a generated
// pedigree: five large families, each couple with one to four children, each
// child married to someone from outside. Prints the time of linking, of the
// layouts (with clear) and of the text diagrams. Built and run by
// bench/layout_text.sh.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "diagram/tre_file.h"
#include "layout/table.h"
#include "numbered_members.h"
#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"

namespace {

using bench::milliseconds_since;
using bench::moment;
using bench::now;

class generator : public bench::numbered_members {
 public:
  // A founder couple and its descendants, about `size` members; returns the founder.
  std::string family(int size) {
    std::string founder = add("", "", 'M');
    std::vector<std::pair<std::string, std::string>> couples{{founder, add("", "", 'F')}};
    int start = added();
    while (added() - start < size && !couples.empty()) {
      std::vector<std::pair<std::string, std::string>> children;
      for (const auto& [father, mother] : couples) {
        for (int k = int(random_() % 4); k >= 0 && added() - start < size; --k) {
          char gender = random_() % 2 ? 'M' : 'F';
          std::string child = add(father, mother, gender);
          std::string spouse = add("", "", gender == 'M' ? 'F' : 'M');
          children.push_back(gender == 'M' ? std::pair{child, spouse} : std::pair{spouse, child});
        }
      }
      couples.swap(children);
    }
    return founder;
  }

 private:
  std::mt19937 random_{7};
};

}  // namespace

int main(int argc, char** argv) {
  int size = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string folder = argc > 2 ? argv[2] : ".";
  errors.exiting_off();
  errors.set_handler([](const std::string& message) { std::fprintf(stderr, "%s", message.c_str()); });
  generator made;
  std::vector<std::string> founders;
  // With the default size the founders are I0, I20002, I40004, I60006 and I80008.
  for (int i = 0; i < 5; ++i) founders.push_back(made.family(size / 5));

  moment start = now();
  made.members.do_pointers();
  double linking = milliseconds_since(start);

  // One table serves all five founders, so each turn must end with clear.
  table grid(200000, 40);
  for (int i = 0; i < table::numbered_lines; ++i) grid.set_show_line(i < 5, i);
  double laying_out = 0, drawing = 0;
  long placed = 0;
  for (const std::string& founder : founders) {
    tab_person* seed = made.members.member_for_layout(made.members.find(founder));
    start = now();
    if (!grid.lay_out(true, *seed)) return 1;
    laying_out += milliseconds_since(start);
    // Counting falls between two timings and adds to neither.
    for (int row = 0; row < grid.grid_rows(); row += 2)
      if (const cell_row* cells = grid.row_cells(row))
        for (int column : cells->columns()) placed += cells->at(column)->is_person();
    start = now();
    {
      // The inner block destroys the writer before the clock is read, so its closing work counts
      // as drawing.
      tre_file writer(folder + "/" + founder + ".TRE", 6, true, {[](std::string_view) {}, nullptr});
      writer.draw(grid, false);
    }
    drawing += milliseconds_since(start);
    start = now();
    grid.clear();
    laying_out += milliseconds_since(start);
  }
  // Time per cell leaves out linking: 500 ms and 300 ms over 100000 cells print as 8.00 us.
  std::printf(
      "%7d members: link %7.1f ms, lay out and clear %7.1f ms, text diagrams %7.1f ms, %ld person cells, %.2f us "
      "each\n",
      made.members.count(), linking, laying_out, drawing, placed, (laying_out + drawing) * 1000 / double(placed));
  return 0;
}
