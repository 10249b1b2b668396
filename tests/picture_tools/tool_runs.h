#pragma once
// Running the picture tools in a scratch folder and looking at what they left.

#include <string>
#include <vector>

#include "test_support.h"

namespace tool_runs {

inline test_support::run_result run_tool(const std::string& tool, const std::vector<std::string>& arguments,
                                         const std::string& folder) {
  test_support::run_options options;
  options.folder = folder;
  return test_support::run(test_support::program_path(tool), arguments, options);
}

inline void put_picture(const test_support::scratch_folder& folder, const std::string& name,
                        const test_support::pixels& p) {
  test_support::write_file(folder / name, test_support::msp_bytes(p));
}

inline test_support::pixels picture_in(const test_support::scratch_folder& folder, const std::string& name) {
  return test_support::pixels_from_msp(test_support::read_file(folder / name));
}

// The part of a picture at (x, row from the top), width x height.
inline test_support::pixels cut(const test_support::pixels& p, int x, int top, int width, int height) {
  test_support::pixels part = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) part.rows[std::size_t(r)][std::size_t(c)] = p.at(x + c, top + r);
  return part;
}

inline void paste(test_support::pixels& onto, const test_support::pixels& p, int x, int top) {
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < p.width; ++c) onto.rows[std::size_t(top + r)][std::size_t(x + c)] = p.at(c, r);
}

}  // namespace tool_runs
