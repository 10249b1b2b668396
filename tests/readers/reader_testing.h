#pragma once
// Loading a pedigree file of any format as the loader does: a member at a
// time through read_member, stopping at the end of the file or at the first
// report (the record that caused it is dropped).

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
  data_file file;
  if (!file.open(path, "r")) {
    result.reports = captured.reports();
    return result;
  }
  for (;;) {
    std::unique_ptr<tab_person> member = read_member(file, format);
    if (errors.code() != 0 || !member) break;
    result.members.push_back(pedigree_testing::describe(*member));
    if (into) into->add(member);
  }
  result.reports = captured.reports();
  return result;
}

inline loaded load_text(const std::string& bytes, pedigree_format format) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "pedigree", bytes);
  return load_file(folder / "pedigree", format);
}

}  // namespace reader_testing
