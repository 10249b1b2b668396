#pragma once
// The tools' new picture: written as "TEMPTEMP.MSP" in the current folder and
// renamed over the named file only when it is whole. However the tool ends
// before that, the work file is removed and the named file stays as it was.

#include <string>

#include "platform/files.h"
#include "shared/msp_file.h"

class work_file {
 public:
  static constexpr const char* name = "TEMPTEMP.MSP";

  work_file() = default;
  work_file(const work_file&) = delete;
  work_file& operator=(const work_file&) = delete;

  // Creates the work file for a picture whose rows the caller writes, top
  // down, with a band_writer. 1 or 0 after a report.
  int create(int height, int width);
  msp_file& picture() { return picture_; }

  // Closes the work file and puts it in target's place. 1 or 0 after a report.
  int replace(const std::string& target);

 private:
  msp_file picture_;
  platform::temporary_file file_{name};
};
