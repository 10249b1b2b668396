// The consanguinity search of the standard notation on a generated pedigree:
// five families, each couple with one to four children; most children marry
// someone from outside, one in five a relative of the same generation (a
// cousin, often through several lines, so that the search finds ancestors
// on both sides for up to ten generations). Lays out each founder's
// descendants and times working out the marks of the standard notation
// (the couples who share an ancestor, their relationships, the numbers of
// the places), with the heap memory those marks keep and the peak that the
// search adds. Built and run by bench/notation.sh: kinship MEMBERS.

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "layout/standard_marks.h"
#include "layout/table.h"
#include "numbered_members.h"
#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"

namespace {

using bench::milliseconds_since;
using bench::moment;
using bench::now;

long peak_kb() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  return used.ru_maxrss;
}

class generator : public bench::numbered_members {
 public:
  std::string family(int size) {
    std::string founder = add("", "", 'M');
    std::vector<std::pair<std::string, std::string>> couples{{founder, add("", "", 'F')}};
    const int start = added();
    while (added() - start < size && !couples.empty()) {
      std::vector<std::pair<std::string, char>> children;
      for (const auto& [father, mother] : couples)
        for (int k = int(random_() % 4); k >= 0 && added() - start < size; --k) {
          const char gender = random_() % 2 ? 'M' : 'F';
          children.push_back({add(father, mother, gender), gender});
        }
      std::vector<std::pair<std::string, std::string>> next;
      std::optional<std::pair<std::string, char>> waiting;  // a relative of the other sex, to marry
      for (const auto& [child, gender] : children) {
        if (waiting && waiting->second != gender && random_() % 5 == 0) {
          next.push_back(gender == 'M' ? std::pair{child, waiting->first} : std::pair{waiting->first, child});
          waiting.reset();
          continue;
        }
        if (!waiting || random_() % 3 == 0) {
          if (waiting) {
            const auto& [other, other_gender] = *waiting;
            const std::string spouse = add("", "", other_gender == 'M' ? 'F' : 'M');
            next.push_back(other_gender == 'M' ? std::pair{other, spouse} : std::pair{spouse, other});
          }
          waiting = {child, gender};
          continue;
        }
        const std::string spouse = add("", "", gender == 'M' ? 'F' : 'M');
        next.push_back(gender == 'M' ? std::pair{child, spouse} : std::pair{spouse, child});
      }
      couples.swap(next);
    }
    return founder;
  }

 private:
  std::mt19937 random_{11};
};

}  // namespace

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 1000000;
  errors.exiting_off();
  errors.set_handler([](const std::string& message) { std::fprintf(stderr, "%s", message.c_str()); });
  generator made;
  std::vector<std::string> founders;
  for (int i = 0; i < 5; ++i) founders.push_back(made.family(size / 5));
  made.members.do_pointers();

  table grid(1 << 20, 60);
  double marking = 0;
  long cells = 0, couples = 0, related = 0, heap_kept = 0, peak_added = 0;
  for (const std::string& founder : founders) {
    tab_person* seed = made.members.member_for_layout(made.members.find(founder));
    if (!grid.lay_out(false, *seed)) return 1;
    for (int row = 0; row < grid.rows_in_use(); row += 2)
      if (const cell_row* found = grid.row_cells(row)) cells += long(found->size());
    const long heap_before = long(mallinfo2().uordblks), peak_before = peak_kb();
    const moment start = now();
    {
      const standard_marks marks(grid, 0);
      marking += milliseconds_since(start);
      heap_kept += long(mallinfo2().uordblks) - heap_before;
      couples += long(marks.couples());
      related += long(marks.related_couples());
    }
    peak_added += peak_kb() - peak_before;
    grid.clear();
  }
  std::printf(
      "%8d members, %8ld cells laid out, %7ld couples (%6ld related): marks worked out in %7.1f ms "
      "(%.2f us a cell), %.1f MB kept by the marks, peak grew by %.1f MB\n",
      made.members.count(), cells, couples, related, marking, marking * 1000 / double(cells), double(heap_kept) / 1e6,
      double(peak_added) / 1e3);
  return 0;
}
