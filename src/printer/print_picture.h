#pragma once

#include "printer/printer.h"

// Prints a whole picture: from one copy in memory when it can be had, else in
// strips of 8 rows (upright) or 8 columns (turned) through one work sprite.
// 1, or 0 when a transfer reported an error.
int print_picture(bitmap& picture, printer& device);
