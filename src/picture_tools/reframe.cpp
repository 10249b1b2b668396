#include "picture_tools/reframe.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture_tools/band.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/picture_writer.h"
#include "shared/text_scan.h"

const char* const reframe_usage = "Usage:\n   REFRAME filename or REFRAME filename l r t b";

namespace {

const char* const help_text =
    "To resize the file enter:\nREFRAME %s l r t b\nwhere l, r, t, and b are positive or negative numbers saying how "
    "many\n"
    "pixels to add or subtract to the left, right top and bottom edges.\nThe numbers for l and r must be divisible by "
    "8.\n";

// Far beyond any picture, so that the size checks see every value as it was meant.
constexpr long margin_limit = 1000000;

// The part of the picture that stays: x1..x2, y1..y2 of the picture, placed
// from row first_row of the new picture (counted from its top) at pixel x.
struct kept_part {
  // y counts from the bottom of the picture, first_row from the top of the new one.
  int x1, x2, y1, y2;
  int first_row, x;
  int rows() const { return y2 - y1 + 1; }
};

// Negative margins move the kept edges inward, positive ones move the place in the new picture.
// For a picture 640 wide, left -8 and right 16 give x1 = 8, x2 = 639 and x = 0; the 16 white
// pixels on the right follow from the new width alone.
kept_part kept_part_of(const picture_file& picture, const margins& m) {
  return {std::max(-m.left, 0),   picture.width() - 1 - std::max(-m.right, 0),
          std::max(-m.bottom, 0), picture.height() - 1 - std::max(-m.top, 0),
          std::max(m.top, 0),     std::max(m.left, 0)};
}

// The new picture band by band from the top: white rows above and below the
// kept part, and its rows read into their places between white margins.
int write_through_bands(picture_file& picture, const kept_part& kept, picture_writer& out) {
  band rows;
  if (!rows.make(out.width())) return 0;
  rows.fill_white(0, rows.rows(), 0, out.width());
  const int kept_end = kept.first_row + kept.rows(), bytes = (kept.x2 - kept.x1 + 1) / 8;
  for (int first = 0; first < out.height(); first += rows.rows()) {
    const int count = std::min(rows.rows(), out.height() - first), end = first + count;
    const int from = std::clamp(kept.first_row, first, end), to = std::clamp(kept_end, first, end);
    rows.fill_white(0, from - first, 0, out.width());
    rows.fill_white(to - first, end - to, 0, out.width());
    const auto place = [&](int k) { return rows.row(from - first + k) + kept.x / 8; };
    if (to > from && !picture.read_rows(kept.y2 - (from - kept.first_row), to - from, kept.x1, bytes, place)) return 0;
    if (!rows.write(out, out.height() - 1 - first, count)) return 0;
  }
  return 1;
}

// The new picture's rows from first (counted from its top) to end, white.
int write_white_rows(picture_writer& out, band& white, int first, int end) {
  for (int row = first; row < end; row += white.rows())
    if (!white.write(out, out.height() - 1 - row, std::min(white.rows(), end - row))) return 0;
  return 1;
}

// Rows kept whole, of an MSP picture into an MSP picture, are copied by the
// system, with the white rows above and below from a band of white; other
// rows go through bands.
int write_reframed(picture_file& picture, const kept_part& kept, picture_writer& out) {
  const bool whole_rows = kept.x1 == 0 && kept.x == 0 && picture.width() == out.width();
  if (!whole_rows || !out.can_copy_rows_of(picture)) return write_through_bands(picture, kept, out);
  const int kept_end = kept.first_row + kept.rows();
  band white;
  const int white_rows = std::max(kept.first_row, out.height() - kept_end);
  if (white_rows > 0 && !white.make(out.width(), white_rows)) return 0;
  white.fill_white(0, white.rows(), 0, out.width());
  return write_white_rows(out, white, 0, kept.first_row) &&
         out.copy_rows(picture, kept.y2, kept.rows(), out.height() - 1 - kept.first_row) &&
         write_white_rows(out, white, kept_end, out.height());
}

}  // namespace

int parse_margin(const std::string& text) {
  // Saturating first keeps the value within int, however many digits were typed.
  return int(text_scan::saturated_number(text_scan::skip_space(text), -margin_limit, margin_limit));
}

std::optional<reframe_request> parse_reframe_arguments(const std::vector<std::string>& arguments) {
  // Looked for before the arguments are counted, so the option is accepted beside any number of
  // others.
  if (standard_option asked = standard_option_in(arguments); asked != standard_option::none)
    return reframe_request{{}, std::nullopt, asked};
  if (arguments.size() == 1) return reframe_request{arguments[0], std::nullopt};
  if (arguments.size() != 5) return std::nullopt;
  margins change{parse_margin(arguments[1]), parse_margin(arguments[2]), parse_margin(arguments[3]),
                 parse_margin(arguments[4])};
  return reframe_request{arguments[0], change};
}

int report_size(const std::string& file) {
  std::unique_ptr<picture_file> picture = open_picture(file);
  if (!picture) return 0;
  // Cleared so that a value found after the flush comes from the output and not from opening the
  // picture.
  errno = 0;
  std::printf("\n\nSize of file %s is %d pixels wide by %d pixels high\n\n", file.c_str(), picture->width(),
              picture->height());
  std::printf(help_text, file.c_str());
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 1;
  const int error = errno != 0 ? errno : EIO;
  return errors.report(1, "Could not write to standard output: %s\n", std::strerror(error));
}

int change_margins(const std::string& file, const margins& m) {
  if (m.left % 8 != 0 || m.right % 8 != 0) return errors.report(2, help_text, "filename");
  std::unique_ptr<picture_file> picture = open_checked_picture(file);
  if (!picture) return 0;
  const int w = picture->width(), h = picture->height();
  const long new_width = long(w) + m.left + m.right, new_height = long(h) + m.top + m.bottom;
  if (new_width <= 0 || new_height <= 0)
    return errors.report(
        1, "The margins leave nothing of %s: the new picture would be %ld pixels wide by %ld pixels high\n",
        file.c_str(), new_width, new_height);
  if (new_width > picture_file::largest_size || new_height > picture_file::largest_size)
    return errors.report(
        1, "The new picture would be %ld pixels wide by %ld pixels high; %s picture holds at most %d by %d\n",
        new_width, new_height, picture_kind(file), picture_file::largest_size, picture_file::largest_size);
  const kept_part kept = kept_part_of(*picture, m);
  if (!picture->check_rectangle(kept.x1, kept.y1, kept.x2, kept.y2)) return 0;
  // The picture replaces itself, which may be its only copy: it is on the disk before it does.
  picture_writer reframed(file, picture_writer::durability::synced);
  if (reframed.in_place() && !picture->check_whole()) return 0;
  if (!reframed.create(int(new_height), int(new_width))) return 0;
  if (!write_reframed(*picture, kept, reframed)) return 0;
  picture->close();
  return reframed.finish();
}

int run_reframe(const std::vector<std::string>& arguments) {
  std::optional<reframe_request> request = parse_reframe_arguments(arguments);
  if (!request) {
    errors.report(1, "%s", reframe_usage);
    return 1;
  }
  if (request->asked != standard_option::none) return answer_standard_option(request->asked, "reframe", reframe_usage);
  int done = request->change ? change_margins(request->file, *request->change) : report_size(request->file);
  return done ? 0 : error_reporter::exit_status(errors.code());
}
