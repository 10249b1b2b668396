#pragma once
// The tools' new picture: a PNG picture when the target's name ends in
// ".png" (in any case), else an MSP one. A file (or a name not taken yet) is
// written as a work file beside it, of a name of its own made for this run
// alone, which takes the file's place only when the picture is whole;
// however the tool ends before that, the work file goes and the file stays
// as it was, and no other file is ever touched. Through a symbolic link the
// file it names is replaced and the link stays. A device or a FIFO is
// written into directly, from the top row down.

#include <optional>
#include <string>

#include "platform/replacement_file.h"
#include "shared/msp_file.h"
#include "shared/png_file.h"

// "a PNG" or "an MSP", for messages about the picture to be written under that name.
const char* picture_kind(const std::string& target);

class new_picture {
 public:
  explicit new_picture(std::string target);
  new_picture(const new_picture&) = delete;
  new_picture& operator=(const new_picture&) = delete;

  // Whether what is written goes straight into the target (a device, a
  // FIFO), where it cannot be taken back.
  bool in_place() const { return in_place_; }

  // Makes the picture, its rows left to the caller. 1, or 0 after a report.
  int create(int height, int width);
  int height() const { return png_ ? png_->height() : msp_.height(); }
  int width() const { return png_ ? png_->width() : msp_.width(); }

  // Writes whole rows from top_y down, as the files hold them (a set bit is
  // white paper); the rows come from the top down. 1, or 0 after a report.
  int write_rows(int top_y, int rows, const picture_file::row_from& from);
  // Whether copy_rows takes rows of that picture: those of an MSP picture
  // into an MSP one, which the system copies.
  bool can_copy_rows_of(picture_file& source) const { return !png_ && source.as_msp_file(); }
  // Copies whole rows of a picture as wide from source_top_y down to the
  // rows from top_y down. 1, or 0 after a report.
  int copy_rows(picture_file& source, int source_top_y, int rows, int top_y);

  // Closes the picture and puts a work file in the target's place. 1, or 0
  // after a report.
  int finish();

 private:
  // Reports why the picture could not be made. 0.
  int not_opened(int error) const;

  std::string target_;
  bool in_place_;
  platform::replacement_file file_;
  msp_file msp_;
  std::optional<png_writer> png_;  // for a PNG target
};
