#pragma once

#include <memory>
#include <string>

#include "shared/msp_file.h"
#include "shared/picture_file.h"

// Opens a picture that a tool is to read whole and refuses, with a clear
// message, one that holds no pixels or is shorter than its header says.
// 1, or 0 after a report.
int open_checked_picture(msp_file& picture, const std::string& name);

// The same for a picture of either kind (see open_picture): an MSP picture
// checked as above, a PNG one of a size and kind that is read (its rows are
// checked as they are read). None after a report.
std::unique_ptr<picture_file> open_checked_picture(const std::string& name);
