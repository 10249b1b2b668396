// Draws a family with the bitmap writer, says where the picture is kept,
// then ends as the second argument asks, so that a test can see what the
// writer leaves in the folder:
//   msp_tre_probe PICTURE save|hold|signal|report [tall|large [TITLE]]
// save: the picture is saved and the program ends normally; hold: the same,
// once a line has been read from standard input; signal: SIGTERM ends it;
// report: an error report ends it (exit status 3). The family is F1 + M1
// with three children, or with "tall" a line of descent of six couples
// with five text lines each (80 x 720 pixels: two rows of tiles), or with
// "large" F1 + M1 with 1000 children and under the first a line of descent
// of 30 couples, with five text lines each (40 040 x 3 840 pixels, 19.2 MB).
// The title is "Family 1" unless one is given.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "diagram/msp_tre_file.h"
#include "layout/table.h"
#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"

namespace {

void add(tab_pedigree& members, const char* id, const char* father, const char* mother, char gender) {
  auto member = std::make_unique<tab_person>();
  member->id = id;
  if (*father) member->father_id = father;
  if (*mother) member->mother_id = mother;
  member->gender = gender;
  members.add(member);
}

void add_line_of_descent(tab_pedigree& members) {
  std::string father;
  for (int generation = 1; generation <= 6; ++generation) {
    const std::string husband = "H" + std::to_string(generation), wife = "W" + std::to_string(generation);
    add(members, husband.c_str(), father.c_str(), father.empty() ? "" : ("W" + std::to_string(generation - 1)).c_str(),
        'M');
    add(members, wife.c_str(), "", "", 'F');
    father = husband;
  }
}

// F1 + M1, their children C0 to C999, and under C0 a line of descent.
void add_large_family(tab_pedigree& members) {
  add(members, "F1", "", "", 'F');
  add(members, "M1", "", "", 'M');
  for (int child = 0; child < 1000; ++child) add(members, ("C" + std::to_string(child)).c_str(), "M1", "F1", 'M');
  std::string father = "C0", mother = "D0";
  add(members, "D0", "", "", 'F');
  for (int generation = 1; generation <= 30; ++generation) {
    const std::string husband = "H" + std::to_string(generation), wife = "W" + std::to_string(generation);
    add(members, husband.c_str(), father.c_str(), mother.c_str(), 'M');
    add(members, wife.c_str(), "", "", 'F');
    father = husband;
    mother = wife;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) return 1;
  const std::string mode = argv[2];
  const std::string family = argc >= 4 ? argv[3] : "";
  const bool tall = family == "tall", large = family == "large";
  // As in stemma: a report does not end the program unless asked to below.
  error_modes modes;
  modes.exiting(false);
  tab_pedigree members;
  if (tall) {
    add_line_of_descent(members);
  } else if (large) {
    add_large_family(members);
  } else {
    add(members, "F1", "", "", 'F');
    add(members, "M1", "", "", 'M');
    add(members, "C1", "M1", "F1", 'F');
    add(members, "C2", "M1", "F1", 'M');
    add(members, "C3", "M1", "F1", 'X');
  }
  members.do_pointers();
  table grid(large ? 2000 : 200, large ? 40 : 8);
  // Five text lines make each generation of the line of descent 120 pixels high.
  for (int i = tall || large ? 5 : 1; i < table::numbered_lines; ++i) grid.set_show_line(0, i);
  grid.set_title(std::string(argc == 5 ? argv[4] : "Family 1"));
  if (!grid.lay_out(false, *members.member(members.find(tall ? "H1" : "F1")))) return 1;

  platform::graphics::framebuffer display(640, 480, 8, 16);
  const diagram_sizes sizes{.symbol_height = 24,
                            .symbol_width = 24,
                            .gap_height = 16,
                            .gap_width = 16,
                            .extra_line_height = 12,
                            .character_width = display.char_width(),
                            .character_height = display.char_height()};
  auto writer = std::make_unique<msp_tre_file>(display, argv[1], large ? 40 : 6, false, false, sizes);
  if (writer->draw(grid, false) < 1) return 1;
  const std::string work_file = writer->work_file();
  std::printf("%s, work file %s%s\n", writer->in_file() ? "in file" : "in memory",
              !work_file.empty() && ::access(work_file.c_str(), F_OK) == 0 ? "present" : "absent",
              writer->through_band_buffer() ? ", rows of tiles through the band buffer" : "");
  std::fflush(stdout);
  if (mode == "hold") {
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
  }
  if (mode == "signal") std::raise(SIGTERM);
  if (mode == "report") {
    modes.exiting(true);
    errors.report(3, "Stopped while the picture was held\n");
  }
  if (!writer->save()) return 1;
  writer.reset();
  grid.clear();
  return 0;
}
