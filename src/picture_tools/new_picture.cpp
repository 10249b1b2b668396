/*
 * Writes a new picture through a replacement_file, as PNG or MSP according to the target's name.
 * The constructor settles the format, and png_ holds a value only for PNG, so the other methods
 * choose their writer by testing it. create must come first, then the rows from the top down, then
 * finish, which alone commits the file.
 */
#include "picture_tools/new_picture.h"

#include <cerrno>
#include <cstring>

#include "shared/error_reporter.h"

const char* picture_kind(const std::string& target) { return names_png_picture(target) ? "a PNG" : "an MSP"; }

// target_ is declared before in_place_ and so is filled first; the parameter has been moved from
// by then.
new_picture::new_picture(std::string target)
    : target_(std::move(target)), in_place_(platform::output_target_for(target_).in_place) {
  if (names_png_picture(target_)) png_.emplace();
}

int new_picture::not_opened(int error) const {
  if (in_place_) return errors.report(error, "Could not open %s", target_.c_str());
  if (file_.refused())
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target_.c_str(),
                         std::strerror(error));
  return errors.report(error, "Could not open a work file beside %s: %s\n", target_.c_str(), std::strerror(error));
}

// The picture replaces a file that may be the only copy of the user's own
// (reframe's picture, an input of the join): it is on the disk before it does.
int new_picture::create(int height, int width) {
  if (const int error = file_.open(target_, platform::replacement_file::durability::synced)) return not_opened(error);
  const int fd = file_.new_descriptor();
  if (fd < 0) return not_opened(errno);
  if (png_) return png_->create(height, width, fd, target_);
  return msp_.create(height, width, fd, target_, msp_file::filling::by_caller);
}

int new_picture::write_rows(int top_y, int rows, const picture_file::row_from& from) {
  return png_ ? png_->write_rows(top_y, rows, from) : msp_.write_rows(top_y, rows, from);
}

int new_picture::copy_rows(picture_file& source, int source_top_y, int rows, int top_y) {
  // Past this test as_msp_file() is not null and msp_ is the writer in use.
  if (!can_copy_rows_of(source))
    return errors.report(1, "Rows of %s cannot be copied in new_picture::copy_rows()", source.name().c_str());
  return msp_.copy_rows(*source.as_msp_file(), source_top_y, rows, top_y);
}

int new_picture::finish() {
  // A PNG that cannot be completed returns before commit, so it does not take the target's place.
  if (png_ && !png_->finish()) return 0;
  msp_.close();
  if (const int error = file_.commit())
    return errors.report(error, "Could not replace %s with the new picture: %s\n", target_.c_str(),
                         std::strerror(error));
  return 1;
}
