#include "picture_tools/reframe.h"

#include <algorithm>
#include <cstdio>

#include "picture_tools/band_writer.h"
#include "picture_tools/work_file.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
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

// The part of the picture that stays, between its new margins, band by band
// from the top. A part that the picture does not have is refused by the
// first peek with the library's message.
int write_kept_part(msp_file& picture, const margins& m, int new_width, band_writer& writer) {
  const int x1 = std::max(-m.left, 0), x2 = picture.width() - 1 - std::max(-m.right, 0);
  const int y1 = std::max(-m.bottom, 0), y2 = picture.height() - 1 - std::max(-m.top, 0);
  const int band_rows = rows_per_band(new_width);
  sprite part, band;
  int top = y2;
  do {
    int bottom = std::max(y1, top - band_rows + 1);
    if (!picture.peek(part, x1, bottom, x2, top)) return 0;
    if (!make_band(band, part.height(), new_width)) return 0;
    place(part, band, std::max(m.left, 0), 0);
    if (!writer.write(band)) return 0;
    top = bottom - 1;
  } while (top >= y1);
  return 1;
}

}  // namespace

int parse_margin(const std::string& text) {
  return int(text_scan::saturated_number(text_scan::skip_space(text), -margin_limit, margin_limit));
}

std::optional<reframe_request> parse_reframe_arguments(const std::vector<std::string>& arguments) {
  if (standard_option asked = standard_option_in(arguments); asked != standard_option::none)
    return reframe_request{{}, std::nullopt, asked};
  if (arguments.size() == 1) return reframe_request{arguments[0], std::nullopt};
  if (arguments.size() != 5) return std::nullopt;
  margins change{parse_margin(arguments[1]), parse_margin(arguments[2]), parse_margin(arguments[3]),
                 parse_margin(arguments[4])};
  return reframe_request{arguments[0], change};
}

int report_size(const std::string& file) {
  msp_file picture;
  if (!picture.open(file)) return 0;
  std::printf("\n\nSize of file %s is %d pixels wide by %d pixels high\n\n", file.c_str(), picture.width(),
              picture.height());
  std::printf(help_text, file.c_str());
  return 1;
}

int change_margins(const std::string& file, const margins& m) {
  if (m.left % 8 != 0 || m.right % 8 != 0) return errors.report(2, help_text, "filename");
  msp_file picture;
  if (!open_checked_picture(picture, file)) return 0;
  const int w = picture.width(), h = picture.height();
  const long new_width = long(w) + m.left + m.right, new_height = long(h) + m.top + m.bottom;
  if (new_width <= 0 || new_height <= 0)
    return errors.report(
        1, "The margins leave nothing of %s: the new picture would be %ld pixels wide by %ld pixels high\n",
        file.c_str(), new_width, new_height);
  if (new_width > msp_file::largest_size || new_height > msp_file::largest_size)
    return errors.report(
        1, "The new picture would be %ld pixels wide by %ld pixels high; an MSP picture holds at most %d by %d\n",
        new_width, new_height, msp_file::largest_size, msp_file::largest_size);
  work_file reframed;
  if (!reframed.create(int(new_height), int(new_width))) return 0;
  band_writer writer(reframed.picture());
  if (!writer.write_white(std::max(m.top, 0))) return 0;
  if (!write_kept_part(picture, m, int(new_width), writer)) return 0;
  if (!writer.write_white(std::max(m.bottom, 0))) return 0;
  picture.close();
  return reframed.replace(file);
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
