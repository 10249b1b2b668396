/*
 * Gives the printer tests two things: the bytes hardpic writes for a picture, and the pixels those
 * bytes ought to show. A run writes the picture into a scratch folder, starts the program on it,
 * checks the exit status and reads back the output file. The other functions work on pixels in
 * memory: they turn, widen, pad or cut a picture into the shape expected on paper, or convert it
 * to and from raw PBM, the form in which a Ghostscript rendering comes back. Pixels are stored as
 * rows[row][column] but read with at(column, row).
 */
#include "printer_runs.h"

#include <gtest/gtest.h>

#include <cctype>

namespace printer_runs {

test_support::run_result run_hardpic(const std::vector<std::string>& arguments, const std::string& folder,
                                     const std::map<std::string, std::string>& environment) {
  test_support::run_options options;
  options.folder = folder;
  options.environment = environment;
  return test_support::run(test_support::program_path("hardpic"), arguments, options);
}

void put_picture(const test_support::scratch_folder& folder, const std::string& name, const pixels& picture) {
  test_support::write_file(folder / name, test_support::msp_bytes(picture));
}

namespace {

std::string printed_from(const std::string& name, const std::string& bytes, const std::vector<std::string>& switches,
                         const std::map<std::string, std::string>& environment) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / name, bytes);
  // Names without a folder, so the program has to run in the scratch folder for them to match the
  // paths written above and read below.
  std::vector<std::string> arguments{name, "out.prn"};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  auto result = run_hardpic(arguments, folder.path(), environment);
  // Does not stop the helper: after a failed run the output file is still read and the result
  // returned.
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return test_support::read_file(folder / "out.prn");
}

}  // namespace

std::string printed(const pixels& picture, const std::vector<std::string>& switches,
                    const std::map<std::string, std::string>& environment) {
  return printed_from("in.msp", test_support::msp_bytes(picture), switches, environment);
}

std::string printed_from_png(const pixels& picture, const std::vector<std::string>& switches,
                             const std::map<std::string, std::string>& environment) {
  return printed_from("in.png", test_support::png_bytes(picture), switches, environment);
}

pixels turned_clockwise(const pixels& p) {
  pixels turned = test_support::blank_pixels(p.height, p.width);
  // Row r of the result is column r of the source, and c counts source rows up from the bottom. A
  // 16 x 2 picture becomes 2 x 16, with source dot (0, 1) at its top left.
  for (int r = 0; r < p.width; ++r)
    for (int c = 0; c < p.height; ++c) turned.rows[std::size_t(r)][std::size_t(c)] = p.at(r, p.height - 1 - c);
  return turned;
}

pixels widened(const pixels& p, int factor) {
  pixels wide = test_support::blank_pixels(p.width * factor, p.height);
  for (int r = 0; r < p.height; ++r)
    for (int x = 0; x < wide.width; ++x) wide.rows[std::size_t(r)][std::size_t(x)] = p.at(x / factor, r);
  return wide;
}

pixels padded_to_bytes(const pixels& p) {
  // Rounds up but leaves exact multiples alone: 37 becomes 40, 48 stays 48.
  pixels padded = test_support::blank_pixels((p.width + 7) / 8 * 8, p.height);
  for (int r = 0; r < p.height; ++r)
    for (int x = 0; x < p.width; ++x) padded.rows[std::size_t(r)][std::size_t(x)] = p.at(x, r);
  return padded;
}

pixels with_1a_as_0a(pixels p) {
  for (int top = 0; top < p.height; top += 8)
    for (int x = 0; x < p.width; ++x) {
      int column = 0;
      // The top row ends up in the highest bit; rows below the picture count as blank, so a last
      // band of fewer than 8 rows still makes a full byte.
      for (int i = 0; i < 8; ++i) column = column << 1 | (top + i < p.height && p.at(x, top + i));
      // Row top + 3 holds bit 10 hex, and it exists whenever the byte is 1A, since rows past the
      // end gave 0.
      if (column == 0x1A) p.rows[std::size_t(top + 3)][std::size_t(x)] = false;  // 0001 1010 becomes 0000 1010
    }
  return p;
}

pixels padded_rows(const pixels& p, int rows) {
  pixels padded = test_support::blank_pixels(p.width, (p.height + rows - 1) / rows * rows);
  for (int r = 0; r < p.height; ++r) padded.rows[std::size_t(r)] = p.rows[std::size_t(r)];
  return padded;
}

pixels pixels_from_pbm(const std::string& bytes) {
  // The header: "P4", width and height, separated by blanks and comments.
  std::vector<std::string> fields;
  std::size_t at = 0;
  // Stops after the third field, because the picture bytes that follow could look like blanks,
  // comments or digits.
  while (fields.size() < 3 && at < bytes.size()) {
    if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
      ++at;
    } else {
      std::size_t start = at;
      while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])) && bytes[at] != '#') ++at;
      fields.push_back(bytes.substr(start, at - start));
    }
  }
  ++at;  // the one blank after the height
  if (fields.size() < 3 || fields[0] != "P4") {
    ADD_FAILURE() << "not a raw PBM picture";
    return {};
  }
  const int width = std::stoi(fields[1]), height = std::stoi(fields[2]);
  pixels p = test_support::blank_pixels(width, height);
  const std::size_t row_bytes = std::size_t(width + 7) / 8;
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      // Rows start on whole bytes and the leftmost dot is the highest bit: at width 37 a row takes
      // 5 bytes, and x = 10 is mask 20 hex of its second byte. Dots past the end of the data are
      // read as blank.
      std::size_t byte = at + std::size_t(r) * row_bytes + std::size_t(x / 8);
      p.rows[std::size_t(r)][std::size_t(x)] =
          byte < bytes.size() && (static_cast<unsigned char>(bytes[byte]) & (0x80 >> (x % 8)));
    }
  return p;
}

std::string pbm_bytes(const pixels& p) {
  std::string bytes = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
  for (int r = 0; r < p.height; ++r)
    for (int b = 0; b < (p.width + 7) / 8; ++b) {
      unsigned char byte = 0;
      for (int bit = 0; bit < 8 && 8 * b + bit < p.width; ++bit)
        if (p.at(8 * b + bit, r)) byte |= std::uint8_t(0x80 >> bit);
      bytes += char(byte);
    }
  return bytes;
}

pixels render_postscript(const std::string& file, int width, int height) {
  const std::string rendered = file + ".pbm";
  auto result = test_support::run(
      "/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pbmraw", "-r72",
                      "-g" + std::to_string(width) + "x" + std::to_string(height), "-sOutputFile=" + rendered, file});
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  return pixels_from_pbm(test_support::read_file(rendered));
}

pixels two_rows() {
  pixels p = test_support::blank_pixels(16, 2);
  for (int x = 0; x < 16; ++x) {
    p.rows[0][std::size_t(x)] = x < 4 || x >= 12;
    p.rows[1][std::size_t(x)] = x >= 8;
  }
  return p;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

pixels cut(const pixels& p, int x, int top, int width, int height) {
  pixels part = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int px = x + c, pr = top + r;
      // Positions outside the source stay blank, so the result has the asked size even for a
      // negative x or top.
      if (px >= 0 && px < p.width && pr >= 0 && pr < p.height) part.rows[std::size_t(r)][std::size_t(c)] = p.at(px, pr);
    }
  return part;
}

int ink_outside(const pixels& p, int x, int top, int width, int height) {
  int outside = 0;
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < p.width; ++c)
      if (p.at(c, r) && (c < x || c >= x + width || r < top || r >= top + height)) ++outside;
  return outside;
}

}  // namespace printer_runs
