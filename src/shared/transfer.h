#pragma once
// Copying a rectangle from one bitmap to another in bands of rows, so that
// only a band is in memory however large the pictures are.

#include "shared/bitmap.h"

// Copies the rectangle x1..x2, y1..y2 of from into to with its lower-left
// pixel at (x, y). A rectangle that from refuses is refused whole, with its
// message, before anything is copied. 1 done, 0 after a report.
int copy_rectangle(bitmap& from, int x1, int y1, int x2, int y2, bitmap& to, int x, int y);
