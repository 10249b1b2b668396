// Draws one member's descendants with draw_diagram in menu mode, as the
// menus will: draw_diagram_probe PEDIGREE ID. The picture is shown for
// scrolling until Escape, then saved as ID.MSP.
#include <memory>
#include <string>

#include "layout/table.h"
#include "shared/error_reporter.h"
#include "shell/display.h"
#include "shell/draw_diagram.h"
#include "shell/load_pedigree.h"
#include "shell/pedparms.h"
#include "shell/session.h"
#include "shell/standard_windows.h"
#include "textui/error_window.h"

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  standard_windows windows;
  error_modes modes;
  modes.exiting(false).handler(textui::text_mode_error_handler(windows.error_window));
  tab_pedigree members(20);
  stemma_session session(windows, members);
  if (!load_pedigree(session, argv[1])) return 1;
  members.do_pointers();
  const int position = session.find_member(argv[2]);
  if (position == 0) return 1;
  parms.run_mode = 0;
  table layout(parms.max_columns, parms.max_rows);
  if (!layout.lay_out(false, *members.member_for_layout(position))) return 1;
  draw_diagram(session, false, member_file_name(*members.member(position)), layout);
  layout.clear();
  return errors.code() ? 3 : 0;
}
