#pragma once
// A new picture written under a name, in the format its name gives: a PNG
// picture when the name ends in ".png" (in any case), else an MSP one. This
// is the one place where a picture's format is picked by its name; callers
// create it, write its rows and finish it, whatever the format.
//
// The picture is written as every output is (platform::replacement_file): a
// file (or a name not taken yet) through a temporary beside it that takes
// its place only when the picture is whole; however the program ends before
// that, the temporary goes and the file stays as it was, and no other file
// is ever touched. Through a symbolic link the file it names is replaced and
// the link stays; a folder or a file that may not be written is refused. A
// device or a FIFO is written into directly, from the top row down.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/replacement_file.h"
#include "shared/msp_file.h"
#include "shared/png_file.h"

class sprite;

// The kinds of picture a name may ask for. An SVG drawing is a diagram's,
// drawn by a diagram writer of its own; a picture_writer writes an MSP
// picture under such a name, as under any name that asks for no other.
enum class picture_format { msp, png, svg };

// The format a picture saved under this name is asked to have: PNG for a
// name that ends in ".png", SVG for one that ends in ".svg" (in any case),
// else MSP.
picture_format picture_format_named(std::string_view name);

// "a PNG" or "an MSP", for messages about the picture written under that name.
const char* picture_kind(const std::string& name);

class picture_writer {
 public:
  using durability = platform::replacement_file::durability;

  picture_writer(std::string name, durability kept);
  picture_writer(const picture_writer&) = delete;
  picture_writer& operator=(const picture_writer&) = delete;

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
  // The same with rows of ink bits, as a sprite holds them.
  int write_ink_rows(int top_y, int rows, const picture_file::row_from& from);
  // Whether copy_rows takes rows of that picture: those of an MSP picture
  // into an MSP one, which the system copies.
  bool can_copy_rows_of(picture_file& source) const { return !png_ && source.as_msp_file(); }
  // Copies whole rows of a picture as wide from source_top_y down to the
  // rows from top_y down. 1, or 0 after a report.
  int copy_rows(picture_file& source, int source_top_y, int rows, int top_y);

  // Closes the picture and puts it in the target's place. 1, or 0 after a
  // report.
  int finish();

  // The whole of a picture at once, as the bitmap writer keeps it: in
  // memory (in ink), or in an MSP work file of the program's own (its_file),
  // which becomes the new file as it is where it can (an MSP picture, for a
  // target not written in place), or else is read a run of rows at a time
  // from the top down. Nothing is shown: 0, or the system's error number.
  int write_whole(const sprite& picture);
  int write_whole(msp_file& picture, std::unique_ptr<platform::temporary_file> its_file);

 private:
  // Reports why the picture could not be made. 0.
  int not_opened(int error) const;
  // Writes the picture, in memory or in a file, into the target opened,
  // showing no message: 0, or the error number.
  int write_picture(const sprite* in_memory, msp_file* in_file);

  std::string name_;
  durability kept_;
  bool in_place_;
  platform::replacement_file file_;
  msp_file msp_;
  std::optional<png_writer> png_;       // for a PNG target
  std::vector<std::uint8_t> made_row_;  // a row of ink bits turned into the file's sense
};
