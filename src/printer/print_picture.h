#pragma once

#include "printer/printer.h"
#include "shared/msp_file.h"

// Prints a whole picture: from the file mapped into memory when the picture
// memory budget has room for it, else in strips of 8 rows (upright) or 8
// columns (turned) through one work sprite. 1, or 0 when a transfer reported
// an error.
int print_picture(msp_file& picture, printer& device);
