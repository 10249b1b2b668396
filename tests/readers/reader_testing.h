#pragma once
// Loading a pedigree file of any format as the loader does: one reader for
// the whole file, its record reused from line to line, adding a member at a
// time to a pedigree, stopping at the end of the file or at the first report
// (the record that caused it is dropped).

#include <string>
#include <vector>

#include "pedigree/pedigree.h"
#include "pedigree_testing.h"
#include "readers/read_member.h"
#include "test_support.h"

namespace reader_testing {

struct loaded {
  std::vector<std::string> members;
  std::vector<std::string> reports;
};

inline loaded load_file(const std::string& path, pedigree_format format, tab_pedigree* into = nullptr) {
  test_support::captured_errors captured;
  loaded result;
  tab_pedigree own;
  tab_pedigree& members = into ? *into : own;
  data_file file;
  if (file.open(path, "r")) {
    member_reader reader(file, format);
    while (reader.add_next(members)) {
    }
  }
  for (int position = 1; position <= members.count(); ++position)
    result.members.push_back(pedigree_testing::describe(*members.member(position)));
  result.reports = captured.reports();
  return result;
}

inline loaded load_text(const std::string& bytes, pedigree_format format) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "pedigree", bytes);
  return load_file(folder / "pedigree", format);
}

}  // namespace reader_testing
