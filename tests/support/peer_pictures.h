#pragma once
// Pictures as programs that are not ours see them: PNG pictures through
// Pillow, SVG drawings through librsvg, compared with the pictures that the
// bitmap writer paints of the same diagrams; the pictures sent to a terminal
// as sixel images through libsixel.

#include <string>
#include <vector>

#include "test_support.h"

namespace test_support {

// The 1-bit PNG picture in the file as Pillow reads it; an empty picture
// when Pillow cannot read it as one.
pixels png_pixels_in_pillow(const std::string& file);

// The drawing in the file as librsvg renders it at one pixel per unit onto
// white, a pixel darker than half grey taken as ink, and where the
// character cells of its text lines lie (cells char_height high).
struct svg_rendering {
  int width = 0, height = 0;
  // "1" ink, "0" paper; "G", "g" the same where the renderer made the pixel
  // grey; "b", "a" the same in a text's cells.
  std::vector<std::string> rows;
  // The character cells of the texts' capital letters that stand on the base
  // line (all but J and Q): columns left to left + width - 1, rows top to bottom.
  struct cell {
    int left = 0, width = 0, top = 0, bottom = 0;
  };
  std::vector<cell> capitals;
  char at(int x, int r) const { return rows[std::size_t(r)][std::size_t(x)]; }
  bool ink(int x, int r) const { return at(x, r) == '1' || at(x, r) == 'G' || at(x, r) == 'b'; }
  bool grey(int x, int r) const { return at(x, r) == 'G' || at(x, r) == 'g'; }
  bool in_text(int x, int r) const { return at(x, r) == 'a' || at(x, r) == 'b'; }
};
svg_rendering render_svg(const std::string& file, int char_height);

// Where the rendered drawing and the picture disagree, outside the
// character cells of the text (the fonts differ), beyond what rendering a
// vector drawing allows, and in the cells of the capital letters, where the
// two fonts' base lines (the lowest row of ink of a capital) must be the
// same row; empty when they agree.
std::string svg_disagreement(const pixels& bitmap, const svg_rendering& drawing);

// xmllint's complaints about the file as XML; empty when it is well formed.
std::string xml_faults(const std::string& file);

// What a terminal that draws pictures in pixels shows in its top-left
// width x height pixels, cells cell_width x cell_height, after the bytes
// (tests/support/terminal_pixels.py): sixel images decoded by libsixel's
// sixel2png, kitty's images by a decoder of the test's own and Pillow, each
// at the cursor. Rows of '1' (lit), '0' (dark) or '.' (drawn by nothing).
struct terminal_rendering {
  int width = 0, height = 0;
  std::vector<std::string> rows;
  std::vector<std::string> kitty_commands;  // the keys of each, in order ("a=T,f=100,...,m=1")
};
terminal_rendering render_on_terminal(const std::string& bytes, int cell_width, int cell_height, int width, int height);

// The one sixel image of the bytes as sixel2png decodes it, rows as above;
// none when it cannot.
std::vector<std::string> sixel_in_libsixel(const std::string& bytes);

// The screen of a snapshot (a PBM picture, black the background) as a
// terminal shows it in pixels, shrunk by the factor, each pixel lit when any
// lit pixel falls in it: rows of '1' and '0'.
std::vector<std::string> lit_rows(const pixels& snapshot, int factor = 1);

}  // namespace test_support
