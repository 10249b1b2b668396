#include "picture_tools/new_picture.h"

#include <cerrno>
#include <cstring>

#include "shared/error_reporter.h"

new_picture::new_picture(std::string target)
    : target_(std::move(target)), where_(platform::output_target_for(target_)) {}

int new_picture::create(int height, int width) {
  if (where_.in_place) {
    const int fd = platform::open_in_place(where_.path);
    if (fd < 0) return errors.report(errno, "Could not open %s", target_.c_str());
    return picture_.create(height, width, fd, target_, msp_file::filling::by_caller);
  }
  work_file_.emplace(platform::temporary_beside(where_.path));
  const int fd = work_file_->create();
  if (fd < 0) {
    const int error = errno;
    work_file_.reset();
    return errors.report(error, "Could not open a work file beside %s: %s\n", target_.c_str(), std::strerror(error));
  }
  return picture_.create(height, width, fd, work_file_->path(), msp_file::filling::by_caller);
}

int new_picture::finish() {
  picture_.close();
  if (!work_file_) return 1;
  const int error = work_file_->put_in_place(where_.path);
  work_file_.reset();
  if (error != 0)
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target_.c_str(),
                         std::strerror(error));
  return 1;
}
