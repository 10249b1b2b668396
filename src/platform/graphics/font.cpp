/*
 * Picks the glyph table from the cell height, taking 16 rows from 16 up, 14 for 14 or 15, and 8
 * below that.
 */
#include "platform/graphics/font.h"

namespace platform::graphics {

int glyph_rows(int cell_height) { return cell_height >= 16 ? 16 : cell_height >= 14 ? 14 : 8; }

const std::uint8_t* glyph(std::uint8_t character, int cell_height) {
  switch (glyph_rows(cell_height)) {
    case 16: return glyphs_8x16[character];
    case 14: return glyphs_8x14[character];
    default: return glyphs_8x8[character];
  }
}

}  // namespace platform::graphics
