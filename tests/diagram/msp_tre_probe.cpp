// Draws the family F1 + M1 with three children with the bitmap writer, says
// where the picture is kept, then ends as the second argument asks, so that
// a test can see what the writer leaves in the folder:
//   msp_tre_probe PICTURE save|signal|report
// save: the picture is saved and the program ends normally; signal: SIGTERM
// ends it; report: an error report ends it (exit status 3).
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  const std::string mode = argv[2];
  // As in stemma: a report does not end the program unless asked to below.
  error_modes modes;
  modes.exiting(false);
  tab_pedigree members;
  add(members, "F1", "", "", 'F');
  add(members, "M1", "", "", 'M');
  add(members, "C1", "M1", "F1", 'F');
  add(members, "C2", "M1", "F1", 'M');
  add(members, "C3", "M1", "F1", 'X');
  members.do_pointers();
  table grid(200, 8);
  for (int i = 1; i < table::numbered_lines; ++i) grid.set_show_line(0, i);
  grid.set_title(std::string("Family 1"));
  if (!grid.lay_out(false, *members.member(members.find("F1")))) return 1;

  platform::graphics::framebuffer display(640, 480, 8, 16);
  const diagram_sizes sizes{.symbol_height = 24,
                            .symbol_width = 24,
                            .gap_height = 16,
                            .gap_width = 16,
                            .extra_line_height = 12,
                            .character_width = display.char_width(),
                            .character_height = display.char_height()};
  auto writer = std::make_unique<msp_tre_file>(display, argv[1], 6, false, false, sizes);
  if (writer->draw(grid, false) != 1) return 1;
  std::printf("%s, work file %s\n", writer->in_file() ? "in file" : "in memory",
              ::access(msp_tre_file::work_file_name, F_OK) == 0 ? "present" : "absent");
  std::fflush(stdout);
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
