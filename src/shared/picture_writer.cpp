/*
 * Puts a new picture under a name, choosing PNG or MSP once from the name and sending the later
 * calls to that format's writer. For a picture made piecemeal, create opens the target and hands
 * its descriptor to the writer, rows follow from the top down, and finish closes the writer before
 * committing the file. These calls return 1 for success and report their own failures. The
 * write_whole calls do the same job in one step, but return 0 for success or an error number, and
 * leave the message to the caller.
 */
#include "shared/picture_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shared/error_reporter.h"
#include "shared/invert.h"
#include "shared/sprite.h"

namespace {

bool ends_with(std::string_view name, std::string_view upper_extension) {
  // The length test must come first: for "a" and ".PNG" the subtraction 1 - 4 would wrap, and
  // substr would throw.
  return name.size() >= upper_extension.size() &&
         platform::upper_case(name.substr(name.size() - upper_extension.size())) == upper_extension;
}

}  // namespace

picture_format picture_format_named(std::string_view name) {
  if (ends_with(name, ".PNG")) return picture_format::png;
  if (ends_with(name, ".SVG")) return picture_format::svg;
  return picture_format::msp;
}

const char* picture_kind(const std::string& name) {
  return picture_format_named(name) == picture_format::png ? "a PNG" : "an MSP";
}

picture_writer::picture_writer(std::string name, durability kept)
    : name_(std::move(name)), kept_(kept), in_place_(platform::output_target_for(name_).in_place) {
  // Whether png_ holds a writer is the format choice for the object's whole life; the other
  // methods test it instead of the name.
  if (picture_format_named(name_) == picture_format::png) png_.emplace();
}

int picture_writer::not_opened(int error) const {
  if (in_place_) return errors.report(error, "Could not open %s", name_.c_str());
  if (file_.refused())
    return errors.report(error, "Could not replace %s with the new picture: %s\n", name_.c_str(), std::strerror(error));
  return errors.report(error, "Could not open a work file beside %s: %s\n", name_.c_str(), std::strerror(error));
}

int picture_writer::create(int height, int width) {
  if (const int error = file_.open(name_, kept_)) return not_opened(error);
  const int fd = file_.new_descriptor();
  if (fd < 0) return not_opened(errno);
  if (png_) return png_->create(height, width, fd, name_);
  return msp_.create(height, width, fd, name_, msp_file::filling::by_caller);
}

int picture_writer::write_rows(int top_y, int rows, const picture_file::row_from& from) {
  return png_ ? png_->write_rows(top_y, rows, from) : msp_.write_rows(top_y, rows, from);
}

int picture_writer::write_ink_rows(int top_y, int rows, const picture_file::row_from& from) {
  if (png_) return png_->write_ink_rows(top_y, rows, from);
  // Whole bytes only, so a width of 20 gives 2 bytes a row.
  const std::size_t bytes = std::size_t(msp_.width() / 8);
  made_row_.resize(bytes);
  const auto row = [this](int) { return made_row_.data(); };
  for (int k = 0; k < rows; ++k) {
    invert_bytes(made_row_.data(), from(k), bytes);
    // made_row_ holds a single row, so each goes out in its own call before the next overwrites
    // it; that is why the lambda ignores its index.
    if (!msp_.write_rows(top_y - k, 1, row)) return 0;
  }
  return 1;
}

int picture_writer::copy_rows(picture_file& source, int source_top_y, int rows, int top_y) {
  // This test also guarantees that as_msp_file() below is not null.
  if (!can_copy_rows_of(source))
    return errors.report(1, "Rows of %s cannot be copied in picture_writer::copy_rows()", source.name().c_str());
  return msp_.copy_rows(*source.as_msp_file(), source_top_y, rows, top_y);
}

int picture_writer::finish() {
  // A PNG missing rows fails here, before the commit, so the target is not replaced by a partial
  // picture.
  if (png_ && !png_->finish()) return 0;
  msp_.close();
  if (const int error = file_.commit())
    return errors.report(error, "Could not replace %s with the new picture: %s\n", name_.c_str(), std::strerror(error));
  return 1;
}

int picture_writer::write_whole(const sprite& picture) {
  if (const int error = file_.open(name_, kept_)) return error;
  if (const int error = write_picture(&picture, nullptr)) return error;
  return file_.commit();
}

// An MSP picture in the work file is put in the target's place as it is; a
// PNG one is written from it row by row, and so is any picture into a
// device or a FIFO, from the header to the last row in order.
int picture_writer::write_whole(msp_file& picture, std::unique_ptr<platform::temporary_file> its_file) {
  if (const int error = file_.open(name_, kept_)) return error;
  // The work file can stand in for the target only if it is already in the wanted format and the
  // target is not written directly.
  if (!png_ && !file_.in_place()) {
    picture.close();
    file_.take_over(std::move(its_file));
  } else if (const int error = write_picture(nullptr, &picture)) {
    return error;
  }
  return file_.commit();
}

// The picture is copied from the store in runs of rows from the top down,
// so that an output that cannot seek takes them in order.
int picture_writer::write_picture(const sprite* in_memory, msp_file* in_file) {
  const int fd = file_.new_descriptor();
  if (fd < 0) return errno;
  // The caller says what failed, in its own words.
  error_modes quiet;
  quiet.printing(false);
  if (png_) {
    const bool whole = in_memory ? write_png(fd, name_, *in_memory) : write_png(fd, name_, *in_file);
    // A failure inside libpng may leave errno at 0, which would read as success, so EIO stands in.
    return whole ? 0 : errno ? errno : EIO;
  }
  const bitmap& store = in_memory ? static_cast<const bitmap&>(*in_memory) : *in_file;
  const int picture_height = store.height(), picture_width = store.width();
  msp_file written;
  bool whole = written.create(picture_height, picture_width, fd, name_, msp_file::filling::by_caller);
  if (whole && in_memory) {
    whole = picture_height == 0 || picture_width == 0 || written.poke(*in_memory, 0, 0);
  } else if (whole && picture_width > 0) {
    // About 1 MiB a run: a width of 8000 is 1000 bytes a row, giving 1048 rows. Widths below 8
    // divide by 1 instead of 0.
    const int rows_per_run = std::max(1, (1 << 20) / (picture_width / 8 > 0 ? picture_width / 8 : 1));
    sprite rows;
    for (int top = picture_height - 1; whole && top >= 0; top -= rows_per_run) {
      // With 2500 rows and 1048 a run, the runs are 2499 to 1452, 1451 to 404 and 403 to 0, the
      // last cut short by the max.
      const int bottom = std::max(0, top - rows_per_run + 1);
      whole = in_file->peek(rows, 0, bottom, picture_width - 1, top) && written.poke(rows, 0, bottom);
    }
  }
  written.close();
  return whole ? 0 : errno ? errno : EIO;
}
