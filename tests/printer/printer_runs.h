#pragma once
// Running hardpic in a scratch folder, pictures turned and widened as the
// printers print them, and PostScript rendered by Ghostscript.

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace printer_runs {

using test_support::pixels;

test_support::run_result run_hardpic(const std::vector<std::string>& arguments, const std::string& folder,
                                     const std::map<std::string, std::string>& environment = {});

void put_picture(const test_support::scratch_folder& folder, const std::string& name, const pixels& picture);

// Runs hardpic on a picture written as "in.msp" and returns the stream it
// wrote to "out.prn"; the run must succeed.
std::string printed(const pixels& picture, const std::vector<std::string>& switches,
                    const std::map<std::string, std::string>& environment = {});

// The same from the picture written as the PNG picture "in.png".
std::string printed_from_png(const pixels& picture, const std::vector<std::string>& switches,
                             const std::map<std::string, std::string>& environment = {});

// The picture turned a quarter turn clockwise: its left column becomes the top
// row, read from the bottom up.
pixels turned_clockwise(const pixels& picture);
// Every column repeated factor times.
pixels widened(const pixels& picture, int factor);
// Blank columns added at the right up to a multiple of 8.
pixels padded_to_bytes(const pixels& picture);
// The dots as a dot-matrix printer gets them: a column byte 1A of a line of
// 8 dots is sent as 0A.
pixels with_1a_as_0a(pixels picture);
// Blank rows added at the bottom up to a multiple of rows.
pixels padded_rows(const pixels& picture, int rows);

pixels pixels_from_pbm(const std::string& bytes);
std::string pbm_bytes(const pixels& picture);

// Ghostscript's rendering of a PostScript file at 72 dots per inch on a page
// of width x height points (a point is one pixel).
pixels render_postscript(const std::string& file, int width, int height);

// Two rows: the top one F0 0F, the bottom one 00 FF (set bits are ink).
pixels two_rows();

// How many times part stands in text.
std::size_t count(const std::string& text, const std::string& part);

// The part of a picture at (x, row from the top), width x height.
pixels cut(const pixels& picture, int x, int top, int width, int height);
// Ink of picture outside that part.
int ink_outside(const pixels& picture, int x, int top, int width, int height);

}  // namespace printer_runs
