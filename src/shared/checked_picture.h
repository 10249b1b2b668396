#pragma once

#include <string>

#include "shared/msp_file.h"

// Opens a picture that a tool is to read whole and refuses, with a clear
// message, one that holds no pixels or is shorter than its header says.
// 1, or 0 after a report.
int open_checked_picture(msp_file& picture, const std::string& name);
