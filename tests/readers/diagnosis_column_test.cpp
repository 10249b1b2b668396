// The diagnosis taken from another phenotype or locus group, and the proband
// column of a PPD file, as the loader reads them.
#include <gtest/gtest.h>

#include "readers/read_member.h"
#include "test_support.h"

namespace {

struct read_back {
  std::vector<int> diagnoses;
  std::vector<bool> probands;
};

read_back read_all(const std::string& bytes, pedigree_format format, int column) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "file", bytes);
  data_file file;
  EXPECT_EQ(file.open(folder / "file", "r"), 1);
  member_reader reader(file, format);
  reader.set_diagnosis_column(column);
  tab_pedigree members;
  while (reader.add_next(members)) {
  }
  read_back result;
  for (int i = 1; i <= members.count(); ++i) {
    const tab_person& member = *members.member_for_layout(i);
    result.diagnoses.push_back(member.diagnosis);
    result.probands.push_back(member.linkage_proband);
  }
  return result;
}

// The phenotypes 2, 1 2 and 4: the first character less '1', above 0.
TEST(diagnosis_column, a_linkage_file_takes_the_phenotype_named) {
  const std::string ped = "1 1 0 0 1  2  1 2  4\n1 2 0 0 2  1  3 1\n";
  const struct {
    int column;
    std::vector<int> diagnoses;
  } cases[] = {{1, {1, 0}}, {2, {0, 2}}, {3, {3, 0}}, {4, {0, 0}}, {10, {0, 0}}};
  for (const auto& c : cases) {
    EXPECT_EQ(read_all(ped, pedigree_format::ped, c.column).diagnoses, c.diagnoses) << c.column;
    // The same records after MAKEPED: pointers and proband columns added.
    const std::string ppd = "1 1 0 0 0 0 0 1 1  2  1 2  4\n1 2 0 0 0 0 0 2 2  1  3 1\n";
    EXPECT_EQ(read_all(ppd, pedigree_format::ppd, c.column).diagnoses, c.diagnoses) << c.column;
  }
}

// Only a proband column of 1 marks the proband; 2 and more are LINKAGE's
// copies that break loops. PED files have no such column.
TEST(diagnosis_column, the_proband_column_marks_the_proband) {
  const std::string ppd = "1 1 0 0 0 0 0 1 1  2\n1 2 0 0 0 0 0 2 0  1\n1 3 0 0 0 0 0 2 2  1\n";
  EXPECT_EQ(read_all(ppd, pedigree_format::ppd, 1).probands, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(read_all("1 1 0 0 1  1\n", pedigree_format::ped, 1).probands, std::vector<bool>{false});
}

// An SDF record with the values AFF 1, D1 1-3 and D2 4 in its first three
// locus groups: the character after a "-", else the first; '2' to '9' give 1 to 8.
TEST(diagnosis_column, an_sdf_file_takes_the_locus_group_named) {
  auto padded = [](std::string text, std::size_t width) { return text.append(width - text.size(), ' '); };
  const std::string record = padded("7", 8) + padded("21", 4) + padded("", 55) + "M" + padded("", 8) +
                             padded("AFF", 4) + padded("1", 8) + padded("D1", 4) + padded("1-3", 8) + padded("D2", 4) +
                             padded("4", 8) + "\n";
  const struct {
    int column;
    int diagnosis;
  } cases[] = {{1, 0}, {2, 2}, {3, 3}, {4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(read_all(record, pedigree_format::sdf, c.column).diagnoses, std::vector<int>{c.diagnosis}) << c.column;
}

}  // namespace
