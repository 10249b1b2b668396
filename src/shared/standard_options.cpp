/*
 * Finds the first standard option among the arguments and writes its answer, handing the exit
 * status back to the caller.
 */
#include "shared/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/error_reporter.h"

standard_option standard_option_in(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help") return standard_option::help;
    if (argument == "--version") return standard_option::version;
  }
  return standard_option::none;
}

std::string version_line(std::string_view program) { return std::string(program) + " " + suite_version; }

int answer_standard_option(standard_option asked, std::string_view program, std::string_view help) {
  std::string text = asked == standard_option::version ? version_line(program) : std::string(help);
  text += '\n';
  // Cleared so that an old error is not reported for this write; if the failure sets none, EIO is
  // used instead.
  errno = 0;
  // The flush belongs to the test, because buffered text may fail only when it is really written
  // out.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return 0;
  const int error = errno != 0 ? errno : EIO;
  // Returned, not ended with: the caller gives the status.
  error_modes modes;
  modes.exiting(false);
  errors.report(1, "Could not write to standard output: %s\n", std::strerror(error));
  return 1;
}
