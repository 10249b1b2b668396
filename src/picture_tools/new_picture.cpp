#include "picture_tools/new_picture.h"

#include <cerrno>
#include <cstring>

#include "shared/error_reporter.h"

const char* picture_kind(const std::string& target) { return names_png_picture(target) ? "a PNG" : "an MSP"; }

new_picture::new_picture(std::string target)
    : target_(std::move(target)), where_(platform::output_target_for(target_)) {
  if (names_png_picture(target_)) png_.emplace();
}

int new_picture::create(int height, int width) {
  int fd;
  std::string name = target_;
  if (where_.in_place) {
    fd = platform::open_in_place(where_.path);
    if (fd < 0) return errors.report(errno, "Could not open %s", target_.c_str());
  } else {
    work_file_.emplace(platform::temporary_beside(where_.path));
    fd = work_file_->create(platform::private_mode_for(where_.path));
    if (fd < 0) {
      const int error = errno;
      work_file_.reset();
      return errors.report(error, "Could not open a work file beside %s: %s\n", target_.c_str(), std::strerror(error));
    }
    name = work_file_->path();
  }
  if (png_) return png_->create(height, width, fd, name);
  return msp_.create(height, width, fd, name, msp_file::filling::by_caller);
}

int new_picture::write_rows(int top_y, int rows, const picture_file::row_from& from) {
  return png_ ? png_->write_rows(top_y, rows, from) : msp_.write_rows(top_y, rows, from);
}

int new_picture::copy_rows(picture_file& source, int source_top_y, int rows, int top_y) {
  if (!can_copy_rows_of(source))
    return errors.report(1, "Rows of %s cannot be copied in new_picture::copy_rows()", source.name().c_str());
  return msp_.copy_rows(*source.as_msp_file(), source_top_y, rows, top_y);
}

int new_picture::finish() {
  if (png_ && !png_->finish()) return 0;
  msp_.close();
  if (!work_file_) return 1;
  const int error = work_file_->put_in_place(where_.path);
  work_file_.reset();
  if (error != 0)
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target_.c_str(),
                         std::strerror(error));
  return 1;
}
