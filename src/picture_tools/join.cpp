#include "picture_tools/join.h"

#include <algorithm>
#include <filesystem>

#include "picture_tools/band_writer.h"
#include "picture_tools/work_file.h"
#include "platform/files.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"

namespace {

struct joined_size {
  long sum = 0;      // of the joining dimension
  int greatest = 0;  // of the other dimension
  int least = 0;     // of the other dimension
};

// The name itself when it has no wildcards or names a file, else the files its wildcards match.
void expand_into(const std::string& argument, std::vector<std::string>& names) {
  std::error_code ignored;
  if (!platform::has_wildcards(argument) || std::filesystem::exists(argument, ignored)) {
    names.push_back(argument);
    return;
  }
  for (std::string& match : platform::expand_wildcards(argument)) names.push_back(std::move(match));
}

int measure(const join_request& request, joining how, joined_size& size) {
  for (const std::string& name : request.inputs) {
    msp_file picture;
    if (!open_checked_picture(picture, name)) return 0;
    size.sum += how == joining::side_by_side ? picture.width() : picture.height();
    int other = how == joining::side_by_side ? picture.height() : picture.width();
    size.least = size.greatest == 0 ? other : std::min(size.least, other);
    size.greatest = std::max(size.greatest, other);
  }
  return 1;
}

// Side by side the pictures share their bottom edge, so a row counted from
// the bottom is the same row in the new picture and in each input. The work
// objects come from the caller, to be used again for every band.
struct band_work {
  sprite band, part;
  msp_file picture;  // each input in turn
};

int join_band_side_by_side(const join_request& request, const joined_size& size, int top_y, int rows, band_work& work,
                           band_writer& writer) {
  // Where every picture reaches the band, the pictures cover all of it.
  bool covered = top_y < size.least;
  if (!(covered ? work.band.set_size(rows, int(size.sum)) : make_band(work.band, rows, int(size.sum)))) return 0;
  const int bottom_y = top_y - rows + 1;
  int x = 0;
  for (const std::string& name : request.inputs) {
    if (!work.picture.open(name)) return 0;
    if (bottom_y < work.picture.height()) {
      int y2 = std::min(top_y, work.picture.height() - 1);
      if (!work.picture.peek(work.part, 0, bottom_y, work.picture.width() - 1, y2)) return 0;
      place(work.part, work.band, x, top_y - y2);
    }
    x += work.picture.width();
  }
  return writer.write(work.band);
}

int join_side_by_side(const join_request& request, const joined_size& size, band_writer& writer) {
  const int band_rows = rows_per_band(int(size.sum));
  band_work work;
  for (int top_y = size.greatest - 1; top_y >= 0; top_y -= band_rows)
    if (!join_band_side_by_side(request, size, top_y, std::min(band_rows, top_y + 1), work, writer)) return 0;
  return 1;
}

// One above another, each picture's rows follow the last one's, white to the
// right of narrower pictures.
int join_stacked(const join_request& request, const joined_size& size, band_writer& writer) {
  sprite part, band;
  for (const std::string& name : request.inputs) {
    msp_file picture;
    if (!picture.open(name)) return 0;
    const int band_rows = rows_per_band(picture.width());
    for (int top_y = picture.height() - 1; top_y >= 0; top_y -= band_rows) {
      int rows = std::min(band_rows, top_y + 1);
      if (!picture.peek(part, 0, top_y - rows + 1, picture.width() - 1, top_y)) return 0;
      if (picture.width() == size.greatest) {
        if (!writer.write(part)) return 0;
        continue;
      }
      if (!make_band(band, rows, size.greatest)) return 0;
      place(part, band, 0, 0);
      if (!writer.write(band)) return 0;
    }
  }
  return 1;
}

}  // namespace

std::optional<join_request> parse_join_arguments(const std::vector<std::string>& arguments) {
  if (standard_option asked = standard_option_in(arguments); asked != standard_option::none)
    return join_request{{}, {}, asked};
  std::vector<std::string> names;
  for (const std::string& argument : arguments) expand_into(argument, names);
  if (names.size() < 3) return std::nullopt;
  join_request request;
  request.target = names.back();
  names.pop_back();
  request.inputs = std::move(names);
  return request;
}

const char* join_usage(joining how) {
  return how == joining::side_by_side ? "Usage:\n   SIDEJOIN leftfile nextfile1 [nextfile2 ...] newfile"
                                      : "Usage:\n   STACKPIC topfile nextfile1 [nextfile2 ...] newfile";
}

int join_pictures(const join_request& request, joining how) {
  joined_size size;
  if (!measure(request, how, size)) return 0;
  if (size.sum > msp_file::largest_size)
    return errors.report(1, "The joined picture would be %ld pixels %s; an MSP picture holds at most %d\n", size.sum,
                         how == joining::side_by_side ? "wide" : "high", msp_file::largest_size);
  work_file joined;
  int width = how == joining::side_by_side ? int(size.sum) : size.greatest;
  int height = how == joining::side_by_side ? size.greatest : int(size.sum);
  if (!joined.create(height, width)) return 0;
  band_writer writer(joined.picture());
  int done =
      how == joining::side_by_side ? join_side_by_side(request, size, writer) : join_stacked(request, size, writer);
  return done ? joined.replace(request.target) : 0;
}

int run_join(const std::vector<std::string>& arguments, joining how) {
  std::optional<join_request> request = parse_join_arguments(arguments);
  if (!request) {
    errors.report(1, "%s", join_usage(how));
    return 1;
  }
  if (request->asked != standard_option::none)
    return answer_standard_option(request->asked, how == joining::side_by_side ? "sidejoin" : "stackpic",
                                  join_usage(how));
  return join_pictures(*request, how) ? 0 : error_reporter::exit_status(errors.code());
}
