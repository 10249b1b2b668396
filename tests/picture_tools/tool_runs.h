#pragma once
// Running the picture tools in a scratch folder and looking at what they left.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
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

// A picture as the Pillow scripts dump it: width and height, then a line of
// 0 and 1 (ink) for each row.
inline test_support::pixels parse_dump(const std::string& text) {
  std::istringstream in(text);
  int width = 0, height = 0;
  in >> width >> height;
  test_support::pixels p = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r) {
    std::string row;
    in >> row;
    for (int x = 0; x < width && x < int(row.size()); ++x)
      p.rows[std::size_t(r)][std::size_t(x)] = row[std::size_t(x)] == '1';
  }
  return p;
}

// The picture in file as Pillow reads it through the script (in this folder).
inline test_support::pixels pillow_reads(const std::string& script, const std::string& file) {
  auto result =
      test_support::run("/usr/bin/python3", {std::string(TESTS_FOLDER) + "/picture_tools/" + script, "dump", file});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return parse_dump(result.out);
}

}  // namespace tool_runs

namespace tool_runs {

// A large picture as the bytes of its rows, top row first, in the file's own
// sense (a set bit is white paper): quick to make, to join by hand and to
// compare where lists of pixels would be slow.
struct row_picture {
  int width = 0, height = 0;
  std::vector<std::string> rows;  // each width / 8 bytes
};

inline row_picture white_rows(int width, int height) {
  return {width, height, std::vector<std::string>(std::size_t(height), std::string(std::size_t(width / 8), '\xFF'))};
}

// Rows that differ from each other and from white.
inline row_picture random_rows(int width, int height, unsigned seed) {
  row_picture p = white_rows(width, height);
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (std::string& row : p.rows)
    for (char& byte : row) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = char(state >> 56);
    }
  return p;
}

inline std::string file_bytes(const row_picture& p) {
  unsigned words[16] = {0x6144, 0x4D6E, unsigned(p.width), unsigned(p.height), 1, 1};
  for (int i = 0; i < 12; ++i) words[12] ^= words[i];
  std::string bytes;
  for (unsigned w : words) {
    bytes += char(w & 0xFF);
    bytes += char(w >> 8);
  }
  for (const std::string& row : p.rows) bytes += row;
  return bytes;
}

inline void put_rows(const test_support::scratch_folder& folder, const std::string& name, const row_picture& p) {
  test_support::write_file(folder / name, file_bytes(p));
}

// The picture a file holds, or an empty one for a file that is not whole.
inline row_picture rows_in(const test_support::scratch_folder& folder, const std::string& name) {
  std::string bytes = test_support::read_file(folder / name);
  if (bytes.size() < 32) return {};
  row_picture p;
  p.width = std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8;
  p.height = std::uint8_t(bytes[6]) | std::uint8_t(bytes[7]) << 8;
  const std::size_t stride = std::size_t(p.width / 8);
  if (bytes.size() != 32 + stride * std::size_t(p.height) || bytes.substr(0, 32) != file_bytes({p.width, p.height, {}}))
    return {};
  for (int r = 0; r < p.height; ++r) p.rows.push_back(bytes.substr(32 + stride * std::size_t(r), stride));
  return p;
}

// Where two pictures differ first, empty when they are the same.
inline std::string row_difference(const row_picture& expected, const row_picture& actual) {
  if (expected.width != actual.width || expected.height != actual.height)
    return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
           std::to_string(expected.width) + " x " + std::to_string(expected.height);
  for (int r = 0; r < expected.height; ++r) {
    const std::string &want = expected.rows[std::size_t(r)], &got = actual.rows[std::size_t(r)];
    if (want == got) continue;
    std::size_t byte = 0;
    while (want[byte] == got[byte]) ++byte;
    return "row " + std::to_string(r) + " from the top differs first at pixel " + std::to_string(byte * 8);
  }
  return "";
}

}  // namespace tool_runs
