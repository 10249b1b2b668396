#include "picture_tools/join.h"

#include <algorithm>
#include <filesystem>

#include "shared/checked_picture.h"
#include "picture_tools/work_file.h"
#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/transfer.h"

namespace {

struct joined_size {
  long sum = 0;  // of the joining dimension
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

int measure(const join_request& request, joining how, joined_size& size) {
  for (const std::string& name : request.inputs) {
    msp_file picture;
    if (!open_checked_picture(picture, name)) return 0;
    size.sum += how == joining::side_by_side ? picture.width() : picture.height();
    size.greatest = std::max(size.greatest, how == joining::side_by_side ? picture.height() : picture.width());
  }
  return 1;
}

int copy_in(const std::string& name, msp_file& joined, joining how, int& position) {
  msp_file picture;
  if (!picture.open(name)) return 0;
  int x = how == joining::side_by_side ? position : 0;
  int y = how == joining::side_by_side ? 0 : position;
  if (!copy_rectangle(picture, 0, 0, picture.width() - 1, picture.height() - 1, joined, x, y)) return 0;
  position += how == joining::side_by_side ? picture.width() : picture.height();
  return 1;
}

}  // namespace

std::optional<join_request> parse_join_arguments(const std::vector<std::string>& arguments) {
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
  int position = 0;
  if (how == joining::side_by_side) {
    for (const std::string& name : request.inputs)
      if (!copy_in(name, joined.picture(), how, position)) return 0;
  } else {
    for (auto name = request.inputs.rbegin(); name != request.inputs.rend(); ++name)
      if (!copy_in(*name, joined.picture(), how, position)) return 0;
  }
  return joined.replace(request.target);
}

int run_join(const std::vector<std::string>& arguments, joining how) {
  std::optional<join_request> request = parse_join_arguments(arguments);
  if (!request) {
    errors.report(1, "%s", join_usage(how));
    return 1;
  }
  return join_pictures(*request, how) ? 0 : error_reporter::exit_status(errors.code());
}
