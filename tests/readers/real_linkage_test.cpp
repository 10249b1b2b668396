// A LINKAGE pedigree file that was not written here: the example pedigree
// of the fastlink package (Debian), a file after MAKEPED.

#include <algorithm>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reader_testing.h"

namespace {

const char* const example = "/usr/share/doc/fastlink/examples/pedfile.dat";

// The PED line that MAKEPED started from: the pointer columns (5 to 7) and
// the proband column (9) dropped, the phenotypes as they stand.
std::string without_pointers(const std::string& ppd_line) {
  std::vector<std::string> columns;
  std::size_t at = 0;
  // Nine columns come before the phenotypes; a line with fewer goes back unchanged.
  while (columns.size() < 9) {
    std::size_t start = ppd_line.find_first_not_of(" \t", at);
    if (start == std::string::npos) return ppd_line;
    // At the end of the line find_first_of gives npos, the largest value, which min brings down to
    // the length.
    at = std::min(ppd_line.find_first_of(" \t", start), ppd_line.size());
    columns.push_back(ppd_line.substr(start, at - start));
  }
  // columns[7] is the sex. The rest keeps its blanks in front and inside, as their number decides
  // where one phenotype ends and the next begins.
  return columns[0] + " " + columns[1] + " " + columns[2] + " " + columns[3] + " " + columns[7] + ppd_line.substr(at);
}

class real_linkage_file : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing package fails with
    // this message and is not skipped.
    if (!test_support::file_exists(example)) FAIL() << example << " is missing: install the Debian package fastlink";
  }
};

TEST_F(real_linkage_file, loads_as_ppd_and_links_into_two_families) {
  // Filled by load_file through its last argument, since linking needs the members themselves and
  // not their descriptions.
  tab_pedigree members;
  reader_testing::loaded result = reader_testing::load_file(example, pedigree_format::ppd, &members);
  EXPECT_TRUE(result.reports.empty()) << testing::PrintToString(result.reports);
  ASSERT_EQ(result.members.size(), 31u);
  EXPECT_EQ(result.members[0], "1001|M|0|~|~|13|23|122Linked|MkAvail;Tr");
  EXPECT_EQ(result.members[13], "1014|F|0|1011|1010|13|21|122Linked|MkAvail;Tr");
  EXPECT_EQ(result.members[17], "2001|M|0|~|~|00|23|000Linked|MkUnkno;Tr");

  // load_file has its own captured_errors, which ends with the call; this one takes the reports of
  // do_pointers.
  test_support::captured_errors captured;
  EXPECT_EQ(members.do_pointers(), 1);
  EXPECT_TRUE(captured.reports().empty()) << testing::PrintToString(captured.reports());
  EXPECT_EQ(members.count(), 31) << "every parent is in the file";
  tab_person* founder = members.member(1);
  EXPECT_EQ(founder->child_count(), 10);
  ASSERT_EQ(founder->spouse_count(), 1);
  EXPECT_EQ(*founder->spouses[0]->id, "1002");
}

TEST_F(real_linkage_file, the_same_pedigree_before_makeped_gives_identical_members) {
  std::istringstream lines(test_support::read_file(example));
  std::string ped_file;
  for (std::string line; std::getline(lines, line);) ped_file += without_pointers(line) + "\n";
  // Fails if without_pointers handed the lines back unchanged.
  ASSERT_NE(ped_file, test_support::read_file(example));

  reader_testing::loaded as_ppd = reader_testing::load_file(example, pedigree_format::ppd);
  reader_testing::loaded as_ped = reader_testing::load_text(ped_file, pedigree_format::ped);
  EXPECT_TRUE(as_ped.reports.empty());
  // Without this count two empty lists would pass as equal.
  EXPECT_EQ(as_ped.members.size(), 31u);
  EXPECT_EQ(as_ped.members, as_ppd.members);
}

}  // namespace
