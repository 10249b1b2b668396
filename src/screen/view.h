#pragma once
// The scrolling viewer: shows a picture larger than the screen and moves
// round it with the cursor keys until Escape.

#include "screen/bit_screen.h"
#include "shared/bitmap.h"

// Shows the top-left corner of the picture on the screen and moves by
// three quarters of the screen (multiples of 8 pixels across) per cursor key,
// reading only the strip that a move uncovers. Keys typed while a strip is
// drawn are discarded. 1, or 0 when the first read of the picture failed.
int view(bit_screen& screen, bitmap& picture);
