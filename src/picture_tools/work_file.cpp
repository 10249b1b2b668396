/*
 * Creates a picture under a fixed work name and, once the caller has written its rows, moves it
 * over the target.
 */
#include "picture_tools/work_file.h"

#include <cstring>

#include "platform/files.h"
#include "shared/error_reporter.h"

int work_file::create(int height, int width) {
  return picture_.create(height, width, name, msp_file::filling::by_caller);
}

int work_file::replace(const std::string& target) {
  // Closed before the move, so nothing is written afterwards.
  picture_.close();
  int error = file_.put_in_place(target);
  if (error != 0)
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target.c_str(),
                         std::strerror(error));
  return 1;
}
