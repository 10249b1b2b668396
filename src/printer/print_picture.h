#pragma once

#include "printer/printer.h"
#include "shared/msp_file.h"
#include "shared/picture_file.h"

// Prints a whole picture: from the file mapped into memory when the picture
// memory budget has room for it, else in strips of 8 rows (upright) or 8
// columns (turned) through one work sprite. 1, or 0 when a transfer reported
// an error.
int print_picture(msp_file& picture, printer& device);

// Prints a picture of either kind: an MSP one as above; a PNG one from a
// copy in memory when the budget has room for it, else, once it is known
// to be whole, in strips of 8 rows (upright) or in strips of as many
// columns (turned) as the budget has room for, each a reading of the file
// from the top. 1, or 0 after a report.
int print_picture(picture_file& picture, printer& device);
