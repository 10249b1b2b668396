#include "shell/start_up.h"

#include <cstdio>
#include <cstring>

#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "shell/display.h"
#include "shell/load_pedigree.h"
#include "shell/main_menu.h"
#include "shell/pedparms.h"
#include "shell/session.h"
#include "shell/standard_windows.h"
#include "shell/switches.h"
#include "textui/error_window.h"

namespace {

void decide_run_mode(stemma_session& session, const std::string& pedigree_file) {
  if (format_of_name(pedigree_file) && parms.run_mode == pedparms::run_mode_undecided) parms.run_mode = 1;
  if (!load_pedigree(session, pedigree_file)) parms.run_mode = 0;
}

// The exit status of a run that ends with status: 1 instead of 0 when
// something asked for was not done, standard output included.
int final_status(stemma_session& session, int status) {
  if (const int error = platform::standard_output_error()) {
    errors.report(1, "Could not write to standard output: %s\n", std::strerror(error));
    session.note_failure();
  }
  return status == 0 && session.failed() ? 1 : status;
}

}  // namespace

void load_start_up_configuration() {
  std::FILE* file = std::fopen(default_configuration_file, "r");
  if (!file) return;
  std::fclose(file);
  parms.load(configuration_version, default_configuration_file);
  // The message has been seen; the prompt is not to stop on it.
  errors.clear_code();
}

int run_stemma(const std::vector<std::string>& arguments) {
  tab_pedigree members(20);
  return run_stemma(arguments, members);
}

int run_stemma(const std::vector<std::string>& arguments, tab_pedigree& members) {
  if (standard_option asked = asked_on_command_line(arguments); asked != standard_option::none)
    return answer_standard_option(asked, "stemma", command_line_help());
  standard_windows windows;
  // No error ends stemma; while the windows exist, each is shown in the error window.
  error_modes modes;
  modes.exiting(false).handler(textui::text_mode_error_handler(windows.error_window));
  clear_text_screen();
  load_start_up_configuration();

  stemma_session session(windows, members);
  parms.run_mode = pedparms::run_mode_undecided;

  command_line given = walk_arguments(arguments);
  if (!given.switches_understood) return 1;
  if (given.pedigree_file) decide_run_mode(session, *given.pedigree_file);
  if (parms.run_mode == pedparms::run_mode_undecided) parms.run_mode = 0;

  while (parms.run_mode != 0) {
    if (errors.code()) {
      parms.run_mode = 0;
    } else {
      display_pedigree(session);
    }
    if (session.ending()) return final_status(session, session.exit_status());
  }
  const int status = run_main_menu(session);
  return final_status(session, status);
}
