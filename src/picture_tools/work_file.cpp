#include "picture_tools/work_file.h"

#include <unistd.h>

#include <cstring>

#include "platform/files.h"
#include "shared/error_reporter.h"

work_file::work_file() : removal_(platform::at_exit([] { ::unlink(name); })) {}

work_file::~work_file() { platform::run_exit_action(removal_); }

int work_file::create(int height, int width) {
  return picture_.create(height, width, name, msp_file::filling::by_caller);
}

int work_file::replace(const std::string& target) {
  picture_.close();
  int error = platform::replace_file(name, target);
  if (error != 0)
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target.c_str(),
                         std::strerror(error));
  platform::cancel_exit_action(removal_);
  return 1;
}
