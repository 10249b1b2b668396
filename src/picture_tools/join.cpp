#include "picture_tools/join.h"

#include <algorithm>
#include <filesystem>

#include "picture_tools/band.h"
#include "platform/files.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/picture_writer.h"

namespace {

struct joined_size {
  long sum = 0;      // of the joining dimension
  int greatest = 0;  // of the other dimension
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

// Every input must be a picture that can be read whole; with read_through
// each is read to its end, so that a damaged one is found before anything
// is written.
int measure(const join_request& request, joining how, bool read_through, joined_size& size) {
  for (const std::string& name : request.inputs) {
    std::unique_ptr<picture_file> picture = open_checked_picture(name);
    if (!picture) return 0;
    const int width = picture->width(), height = picture->height();
    if (!picture->check_rectangle(0, 0, width - 1, height - 1)) return 0;
    if (read_through && !picture->check_whole()) return 0;
    size.sum += how == joining::side_by_side ? width : height;
    size.greatest = std::max(size.greatest, how == joining::side_by_side ? height : width);
  }
  return 1;
}

// The inputs, each opened when it is first needed and kept open, unless there
// are more of them than it is wise to hold open at once: then each is opened
// again whenever it is needed.
class input_pictures {
 public:
  explicit input_pictures(const std::vector<std::string>& names)
      : names_(names), kept_(names.size() <= most_kept_open ? names.size() : 0) {}

  // None after a report.
  picture_file* get(std::size_t i) {
    std::unique_ptr<picture_file>& picture = kept_.empty() ? passing_ : kept_[i];
    if (!kept_.empty() && picture) return picture.get();
    picture = open_picture(names_[i]);
    return picture.get();
  }
  std::size_t size() const { return names_.size(); }

 private:
  static constexpr std::size_t most_kept_open = 200;
  const std::vector<std::string>& names_;
  std::vector<std::unique_ptr<picture_file>> kept_;
  std::unique_ptr<picture_file> passing_;
};

// Side by side the pictures share their bottom edge, so a row counted from
// the bottom is the same row in the new picture and in each input; above a
// shorter picture the band is white.
int join_band_side_by_side(input_pictures& inputs, int top_y, int rows, band& joined, picture_writer& out) {
  const int bottom_y = top_y - rows + 1;
  int x = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    picture_file* picture = inputs.get(i);
    if (!picture) return 0;
    const int width = picture->width(), height = picture->height();
    int white_rows = rows;
    if (bottom_y < height) {
      const int y2 = std::min(top_y, height - 1);
      white_rows = top_y - y2;
      const auto place = [&](int k) { return joined.row(white_rows + k) + x / 8; };
      if (!picture->read_rows(y2, y2 - bottom_y + 1, 0, width / 8, place)) return 0;
    }
    joined.fill_white(0, white_rows, x, width);
    x += width;
  }
  return joined.write(out, top_y, rows);
}

int join_side_by_side(input_pictures& inputs, picture_writer& out) {
  band joined;
  if (!joined.make(out.width())) return 0;
  for (int top_y = out.height() - 1; top_y >= 0; top_y -= joined.rows())
    if (!join_band_side_by_side(inputs, top_y, std::min(joined.rows(), top_y + 1), joined, out)) return 0;
  return 1;
}

// One above another, each picture's rows follow the last one's: those of an
// MSP picture as wide as the new MSP picture copied whole, others through a
// band, with white to the right of narrower ones.
int join_stacked(input_pictures& inputs, picture_writer& out) {
  band joined;
  int top_y = out.height() - 1;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    picture_file* picture = inputs.get(i);
    if (!picture) return 0;
    const int width = picture->width(), height = picture->height();
    if (width == out.width() && out.can_copy_rows_of(*picture)) {
      if (!out.copy_rows(*picture, height - 1, height, top_y)) return 0;
    } else {
      if (joined.rows() == 0 && !joined.make(out.width())) return 0;
      joined.fill_white(0, joined.rows(), width, out.width() - width);
      for (int y = height - 1; y >= 0; y -= joined.rows()) {
        const int rows = std::min(joined.rows(), y + 1);
        if (!picture->read_rows(y, rows, 0, width / 8, [&](int k) { return joined.row(k); })) return 0;
        if (!joined.write(out, top_y - (height - 1 - y), rows)) return 0;
      }
    }
    top_y -= height;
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
  // The picture replaces a file that may be one of its inputs: it is on the disk before it does.
  picture_writer joined(request.target, picture_writer::durability::synced);
  joined_size size;
  if (!measure(request, how, joined.in_place(), size)) return 0;
  if (size.sum > picture_file::largest_size)
    return errors.report(1, "The joined picture would be %ld pixels %s; %s picture holds at most %d\n", size.sum,
                         how == joining::side_by_side ? "wide" : "high", picture_kind(request.target),
                         picture_file::largest_size);
  const int width = how == joining::side_by_side ? int(size.sum) : size.greatest;
  const int height = how == joining::side_by_side ? size.greatest : int(size.sum);
  if (!joined.create(height, width)) return 0;
  input_pictures inputs(request.inputs);
  const int done = how == joining::side_by_side ? join_side_by_side(inputs, joined) : join_stacked(inputs, joined);
  return done ? joined.finish() : 0;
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
