#include "peer_pictures.h"

#include <algorithm>
#include <sstream>

namespace test_support {

pixels png_pixels_in_pillow(const std::string& file) {
  const run_result dump = run("/usr/bin/python3", {PILLOW_PNG_SCRIPT, "dump", file});
  if (dump.exit_status != 0) return {};
  std::istringstream lines(dump.out);
  int width = 0, height = 0;
  lines >> width >> height;
  pixels read = blank_pixels(width, height);
  std::string row;
  for (int r = 0; r < height && lines >> row; ++r)
    for (int x = 0; x < width && x < int(row.size()); ++x)
      read.rows[std::size_t(r)][std::size_t(x)] = row[std::size_t(x)] == '1';
  return read;
}

svg_rendering render_svg(const std::string& file, int char_height) {
  svg_rendering drawing;
  const run_result rendered = run("/usr/bin/python3", {SVG_PIXELS_SCRIPT, file, std::to_string(char_height)});
  if (rendered.exit_status != 0) return drawing;
  std::istringstream lines(rendered.out);
  lines >> drawing.width >> drawing.height;
  std::string row;
  for (int r = 0; r < drawing.height && lines >> row; ++r) drawing.rows.push_back(row);
  if (int(drawing.rows.size()) != drawing.height) drawing.width = drawing.height = 0;
  svg_rendering::cell capital;
  while (lines >> row >> capital.left >> capital.width >> capital.top >> capital.bottom && row == "capital")
    drawing.capitals.push_back(capital);
  return drawing;
}

namespace {

// The lowest row of the cell with ink in it, -1 for none.
template <class inked>
int lowest_ink(const svg_rendering::cell& cell, int width, int height, inked ink_at) {
  for (int r = std::min(cell.bottom, height - 1); r >= std::max(cell.top, 0); --r)
    for (int x = std::max(cell.left, 0); x < std::min(cell.left + cell.width, width); ++x)
      if (ink_at(x, r)) return r;
  return -1;
}

// Where the capitals' base lines differ, empty when none does.
std::string base_line_disagreement(const pixels& bitmap, const svg_rendering& drawing) {
  std::string where;
  int differing = 0;
  for (const svg_rendering::cell& capital : drawing.capitals) {
    const int drawn =
        lowest_ink(capital, drawing.width, drawing.height, [&](int x, int r) { return drawing.ink(x, r); });
    const int painted = lowest_ink(capital, bitmap.width, bitmap.height, [&](int x, int r) { return bitmap.at(x, r); });
    if (drawn == painted) continue;
    if (++differing <= 10)
      where += " (the capital at " + std::to_string(capital.left) + ", " + std::to_string(capital.top) + ": row " +
               std::to_string(drawn) + " in the drawing, " + std::to_string(painted) + " in the picture)";
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " of " + std::to_string(drawing.capitals.size()) +
         " capital letters stand on another base line:" + where;
}

}  // namespace

// librsvg smooths the edges of slanting lines and curves, and of the fills
// inside them: a pixel that they cover in part is made grey, and half grey
// then falls on either side, where the bitmap's stepping chose one pixel or
// the other. So a pixel may differ only where the renderer made it grey,
// and such pixels are few: at most one in a hundred of the picture's inked
// pixels (the layout's examples differ in fewer than two in a thousand, at
// the slashes of dead persons and the hops). A line missing or added, a
// symbol or a shading pattern out of place differs in pixels that are black
// or white in the rendering; many slanting lines a pixel off would differ
// in more than that many.
std::string svg_disagreement(const pixels& bitmap, const svg_rendering& drawing) {
  if (bitmap.width != drawing.width || bitmap.height != drawing.height)
    return "the drawing is " + std::to_string(drawing.width) + " x " + std::to_string(drawing.height) +
           ", the picture " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height);
  std::string where;
  long crisp = 0, smoothed = 0, inked = 0;
  for (int r = 0; r < bitmap.height; ++r)
    for (int x = 0; x < bitmap.width; ++x) {
      inked += bitmap.at(x, r);
      if (drawing.in_text(x, r) || drawing.ink(x, r) == bitmap.at(x, r)) continue;
      if (drawing.grey(x, r)) {
        ++smoothed;
      } else if (++crisp <= 10) {
        where += " (" + std::to_string(x) + ", " + std::to_string(r) + (bitmap.at(x, r) ? " ink" : " paper") + ")";
      }
    }
  if (crisp > 0) return std::to_string(crisp) + " pixels differ that the renderer did not smooth:" + where;
  if (smoothed * 100 > inked)
    return std::to_string(smoothed) + " smoothed pixels differ, of " + std::to_string(inked) + " inked";
  return base_line_disagreement(bitmap, drawing);
}

std::string xml_faults(const std::string& file) {
  const run_result checked = run("/usr/bin/xmllint", {"--noout", file});
  return checked.exit_status == 0 ? "" : "xmllint: " + checked.err;
}

namespace {

std::vector<std::string> terminal_pixels_rows(const std::vector<std::string>& arguments, int& width, int& height,
                                              std::vector<std::string>* after_rows) {
  const run_result decoded = run("/usr/bin/python3", arguments);
  std::vector<std::string> rows;
  if (decoded.exit_status != 0) return rows;
  std::istringstream lines(decoded.out);
  lines >> width >> height;
  std::string line;
  std::getline(lines, line);
  for (int r = 0; r < height && std::getline(lines, line); ++r) rows.push_back(line);
  while (after_rows && std::getline(lines, line)) after_rows->push_back(line);
  return rows;
}

}  // namespace

terminal_rendering render_on_terminal(const std::string& bytes, int cell_width, int cell_height, int width,
                                      int height) {
  scratch_folder folder;
  write_file(folder / "stream", bytes);
  terminal_rendering shown;
  shown.rows = terminal_pixels_rows({TERMINAL_PIXELS_SCRIPT, "screen", folder / "stream", std::to_string(cell_width),
                                     std::to_string(cell_height), std::to_string(width), std::to_string(height)},
                                    shown.width, shown.height, &shown.kitty_commands);
  return shown;
}

std::vector<std::string> sixel_in_libsixel(const std::string& bytes) {
  scratch_folder folder;
  write_file(folder / "image.six", bytes);
  int width = 0, height = 0;
  return terminal_pixels_rows({TERMINAL_PIXELS_SCRIPT, "sixel", folder / "image.six"}, width, height, nullptr);
}

std::vector<std::string> lit_rows(const pixels& snapshot, int factor) {
  const int width = (snapshot.width + factor - 1) / factor, height = (snapshot.height + factor - 1) / factor;
  std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), '0'));
  for (int r = 0; r < snapshot.height; ++r)
    for (int x = 0; x < snapshot.width; ++x)
      if (!snapshot.at(x, r)) rows[std::size_t(r / factor)][std::size_t(x / factor)] = '1';
  return rows;
}

}  // namespace test_support
