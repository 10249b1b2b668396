#pragma once
// stemma's windows and session for the tests of the menus and commands: a
// scratch folder that is the current one, and every report shown in the
// error window as in stemma.

#include "pedigree/pedigree.h"
#include "screen_fixture.h"
#include "shared/error_reporter.h"
#include "shell/session.h"
#include "test_support.h"
#include "textui/error_window.h"

namespace shell_test {

class session_test : public textui_test::screen_test {
 protected:
  session_test() { modes.exiting(false).handler(textui::text_mode_error_handler(windows.error_window)); }

  test_support::scratch_folder folder;
  test_support::current_folder here{folder.path()};
  standard_windows windows;
  tab_pedigree members{20};
  stemma_session session{windows, members};
  error_modes modes;
};

}  // namespace shell_test
