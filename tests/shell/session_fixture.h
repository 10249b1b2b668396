#pragma once
// stemma's windows and session for the tests of the menus and commands: a
// scratch folder that is the current one, and every report shown in the
// error window as in stemma.

#include <string>
#include <vector>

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

// The first of the screens that holds the text, and how many of them do.
inline std::string first_screen_with(const std::vector<std::string>& screens, const std::string& text) {
  for (const std::string& shown : screens)
    if (shown.find(text) != std::string::npos) return shown;
  return "(no screen held \"" + text + "\")";
}
inline int screens_holding(const std::vector<std::string>& screens, const std::string& text) {
  int count = 0;
  for (const std::string& shown : screens) count += shown.find(text) != std::string::npos;
  return count;
}

}  // namespace shell_test
