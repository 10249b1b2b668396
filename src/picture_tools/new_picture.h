#pragma once
// The tools' new picture. A file (or a name not taken yet) is written as a
// work file beside it, of a name of its own made for this run alone, which
// takes the file's place only when the picture is whole; however the tool
// ends before that, the work file goes and the file stays as it was, and no
// other file is ever touched. Through a symbolic link the file it names is
// replaced and the link stays. A device or a FIFO is written into directly,
// from the top row down.

#include <optional>
#include <string>

#include "platform/files.h"
#include "shared/msp_file.h"

class new_picture {
 public:
  explicit new_picture(std::string target);
  new_picture(const new_picture&) = delete;
  new_picture& operator=(const new_picture&) = delete;

  // Makes the picture, its rows left to the caller. 1, or 0 after a report.
  int create(int height, int width);
  msp_file& picture() { return picture_; }

  // Closes the picture and puts a work file in the target's place. 1, or 0
  // after a report.
  int finish();

 private:
  std::string target_;
  platform::output_target where_;
  std::optional<platform::temporary_file> work_file_;
  msp_file picture_;
};
