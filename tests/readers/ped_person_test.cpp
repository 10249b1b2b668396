/*
 * Checks the readers of LINKAGE pedigree lines: a PED line starts with five fields, a PPD line
 * with nine, and the phenotypes follow. The table cases load a text and compare both the
 * descriptions of the members and the reports. Further tests call ppd_person::input, the
 * assignment to a ped_person and from_fambase directly. The last one drives member_reader, which
 * first adds the records to a pedigree and then notes the repeated identifiers.
 */
#include "readers/ped_person.h"

#include <cstdio>
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reader_testing.h"

namespace {

using reader_testing::load_text;
using reader_testing::loaded;
using testing::ElementsAre;
using testing::IsEmpty;

// One text to load and what has to come of it. A description gives identifier, gender, diagnosis,
// father, mother and phenotypes between bars, with ~ for a missing parent and missing ones at the
// end left off. members and reports can both be filled: a load stops at its first report, and the
// records before it are kept.
struct linkage_case {
  const char* name;
  pedigree_format format;
  std::string file;
  std::vector<std::string> members;
  std::vector<std::string> reports;
};

std::ostream& operator<<(std::ostream& out, const linkage_case& c) { return out << c.name; }

class linkage_input : public testing::TestWithParam<linkage_case> {};

TEST_P(linkage_input, reads_as_the_rules_say) {
  const linkage_case& c = GetParam();
  loaded result = load_text(c.file, c.format);
  EXPECT_EQ(result.members, c.members);
  EXPECT_EQ(result.reports, c.reports);
}

constexpr pedigree_format ped = pedigree_format::ped;
constexpr pedigree_format ppd = pedigree_format::ppd;

// googletest takes letters, digits and underscores here and wants no name twice within a suite.
std::string name_of(const testing::TestParamInfo<linkage_case>& info) { return info.param.name; }

// An identifier is the pedigree number and the individual number filled up to three digits, so 1
// and 3 give 1003; parent 0 is none. Two blanks or tabs part the phenotypes, and a single blank
// inside one is dropped: "2  1 2" gives 2 and 12. The diagnosis comes from the character code, so
// a gives 97 - 49 = 48. After the sex 100 characters count: 95 + 2 leave 3, so 2345678 ends as
// 234. A line not starting with a number is skipped; one with too few numbers is an error.
INSTANTIATE_TEST_SUITE_P(
    ped_lines, linkage_input,
    testing::Values(
        linkage_case{"phenotypes_split_at_two_blanks", ped, "1 3 1 2 2  2  1 2\n", {"1003|F|1|1001|1002|2|12"}, {}},
        linkage_case{"no_parents_and_no_phenotypes", ped, "12 1 0 0 1\n", {"12001|M|0"}, {}},
        linkage_case{"one_parent_number_alone", ped, "3 4 0 2 1\n", {"3004|M|0|~|3002"}, {}},
        linkage_case{"any_sex_but_1_is_female",
                     ped,
                     "1 1 0 0 0\n1 2 0 0 2\n1 3 0 0 m\n",
                     {"1001|F|0", "1002|F|0", "1003|F|0"},
                     {}},
        linkage_case{"tabs_count_as_white_space", ped, "1\t5\t0\t0\t1\t2\t\t1\n", {"1005|M|1|~|~|2|1"}, {}},
        linkage_case{
            "headings_and_blank_lines_are_skipped", ped, "Pedigree data\n\n   \n1 1 0 0 1\n", {"1001|M|0"}, {}},
        linkage_case{"a_line_of_three_numbers_stops_the_load",
                     ped,
                     "1 1 0 0 1\n1 2 3\n1 3 0 0 1\n",
                     {"1001|M|0"},
                     {"2: Bad PED file format"}},
        linkage_case{"trailing_blanks_give_no_empty_text",
                     ped,
                     "1 1 0 0 1 1 2 \n1 2 0 0 1 1 2   \n",
                     {"1001|M|0|~|~|12", "1002|M|0|~|~|12"},
                     {}},
        linkage_case{"an_eleventh_phenotype_and_later_are_dropped",
                     ped,
                     "1 1 0 0 1 a  b  c  d  e  f  g  h  i  j  k  l\n",
                     {"1001|M|48|~|~|a|b|c|d|e|f|g|h|i|j"},
                     {}},
        linkage_case{"a_phenotype_over_10_characters_is_cut",
                     ped,
                     "1 1 0 0 1 abcdefghijklmno  2\n",
                     {"1001|M|48|~|~|abcdefghij|2"},
                     {}},
        linkage_case{"only_100_characters_of_the_rest_count",
                     ped,
                     "1 1 0 0 1 " + std::string(95, 'x') + "  2345678  9\n",
                     {"1001|M|71|~|~|xxxxxxxxxx|234"},
                     {}},
        linkage_case{"individual_numbers_of_1000_run_into_the_next_pedigree",
                     ped,
                     "1 1001 0 0 1\n11 1 0 0 1\n",
                     {"11001|M|0", "11001|M|0"},
                     {}}),
    name_of);

// Sex is the eighth column here, and columns 5 to 7 and 9 do not show in the description. The
// first case therefore gives the same member as the first PED case. A PED line of five numbers is
// complete in its own format but refused in this one.
INSTANTIATE_TEST_SUITE_P(
    ppd_lines, linkage_input,
    testing::Values(linkage_case{"pointer_and_proband_columns_are_dropped",
                                 ppd,
                                 "1 3 1 2 0 4 4 2 0  2  1 2\n",
                                 {"1003|F|1|1001|1002|2|12"},
                                 {}},
                    linkage_case{"a_line_of_8_columns_stops_the_load",
                                 ppd,
                                 "1 1 0 0 3 0 0 1 1 2\n1 2 0 0 3 0 0 2\n",
                                 {"1001|M|1|~|~|2"},
                                 {"2: Bad PPD file format"}},
                    linkage_case{
                        "a_line_of_5_columns_is_not_enough", ppd, "1 1 0 0 1\n", {}, {"2: Bad PPD file format"}}),
    name_of);

// The sign takes one of the three places, so individual -5 of pedigree -1 becomes -1-05. In the
// NUL case the 9 behind the NUL is lost, but the next line is read normally. Long lines are read
// 499 characters at a time: further parts made of A's do not start with a number and pass as
// headings, while 10 + 489 = 499 characters leave "2 3" as a part of its own with too few fields.
// A number out of range is refused even in the proband column.
INSTANTIATE_TEST_SUITE_P(
    bad_input, linkage_input,
    testing::Values(linkage_case{"empty_file", ped, "", {}, {}},
                    linkage_case{"no_line_end_at_the_end", ped, "1 1 0 0 1 2", {"1001|M|1|~|~|2"}, {}},
                    linkage_case{"crlf_and_lf_mixed",
                                 ped,
                                 "1 1 0 0 1  2 2\r\n1 2 0 0 2 1\n1 3 1 2 1\r\n\x1a",
                                 {"1001|M|1|~|~|22", "1002|F|0|~|~|1", "1003|M|0|1001|1002"},
                                 {}},
                    linkage_case{"nul_byte_ends_the_line",
                                 ped,
                                 std::string("1 1 0 0 1 2\0  9\n1 2 0 0 1\n", 26),
                                 {"1001|M|1|~|~|2", "1002|M|0"},
                                 {}},
                    linkage_case{"negative_numbers_are_kept", ped, "-1 -5 -2 0 1\n", {"-1-05|M|0|-1-02"}, {}},
                    linkage_case{"a_number_over_16_bits_is_refused",
                                 ped,
                                 "1 1 0 0 1\n1 99999 0 0 1\n",
                                 {"1001|M|0"},
                                 {"2: Number out of range in PED file, line 2\n"}},
                    linkage_case{"a_number_of_25_digits_is_refused",
                                 ppd,
                                 "1 1 0 0 0 0 0 1 1234567890123456789012345 2\n",
                                 {},
                                 {"2: Number out of range in PPD file, line 1\n"}},
                    linkage_case{"a_line_of_100000_characters_is_read_in_parts",
                                 ped,
                                 "1 1 0 0 1 " + std::string(100000, 'A') + "\n1 2 0 0 2\n",
                                 {"1001|M|16|~|~|AAAAAAAAAA", "1002|F|0"},
                                 {}},
                    linkage_case{"a_part_of_a_long_line_that_is_too_few_fields_stops",
                                 ped,
                                 "1 1 0 0 1 " + std::string(489, 'A') + "2 3\n",
                                 {"1001|M|16|~|~|AAAAAAAAAA"},
                                 {"2: Bad PED file format"}}),
    name_of);

// The diagnosis is the first character of the first phenotype minus '1'
// when that is above 0.
TEST(ped_person, diagnosis_from_the_first_phenotype) {
  // "12" gives 0 and not 11, as the second digit is not looked at. "1-2" gives 0 as well, though
  // the SDF reader makes 1 of it. For "0-1" the difference is -1, and the diagnosis stays 0.
  std::vector<std::pair<std::string, int>> table{{"1", 0},   {"2", 1},   {"3", 2}, {"12", 0},
                                                 {"1-2", 0}, {"0-1", 0}, {"9", 8}};
  for (const auto& [text, diagnosis] : table) {
    loaded result = load_text("1 1 0 0 1 " + text + "\n", ped);
    // Without a member, members[0] below would be out of range.
    ASSERT_EQ(result.members.size(), 1u);
    EXPECT_EQ(result.members[0], "1001|M|" + std::to_string(diagnosis) + "|~|~|" + text) << text;
  }
}

TEST(ped_person, assignment_from_a_ppd_person_copies_the_ped_fields) {
  test_support::scratch_folder folder;
  // The first seven numbers are all different, so two fields mixed up would show; sex and proband
  // are both 1.
  test_support::write_file(folder / "p.ppd", "2 7 3 4 9 8 6 1 1  2  1 1\n");
  test_support::captured_errors captured;
  data_file file;
  ASSERT_EQ(file.open(folder / "p.ppd", "r"), 1);
  ppd_person read;
  ASSERT_EQ(read.input(file), 1);
  EXPECT_EQ(read.first_offspring, 9);
  EXPECT_EQ(read.next_paternal_sib, 8);
  EXPECT_EQ(read.next_maternal_sib, 6);
  EXPECT_EQ(read.proband, 1);
  // Two statements, because ped_person copy = read; would run a constructor and not the
  // assignment.
  ped_person copy;
  copy = read;
  EXPECT_EQ(copy.pedigree_number, 2);
  EXPECT_EQ(copy.individual_number, 7);
  EXPECT_EQ(copy.father_number, 3);
  EXPECT_EQ(copy.mother_number, 4);
  EXPECT_EQ(copy.phenotype_count, 2);
  EXPECT_EQ(copy.phenotypes[1], "11");
  EXPECT_EQ(*copy.id, "2007");
  EXPECT_EQ(*copy.father_id, "2003");
  EXPECT_EQ(copy.gender, 'M');
}

TEST(ped_person, from_fambase_takes_the_phenotypes_in_order_and_drops_old_texts) {
  ped_person many;
  many.phenotype_count = 10;
  // The texts 2 to 11 show their places: the tenth is 11 and has to replace the "old" that the
  // member holds there.
  for (int k = 0; k < 10; ++k) many.phenotypes[k] = std::to_string(k + 2);
  tab_person member;
  member.text_lines[9] = "old";
  member.from_fambase(many);
  // No identifier and no gender were set, which gives ~ and X; the diagnosis 1 comes from the
  // first phenotype, 2.
  EXPECT_EQ(pedigree_testing::describe(member), "~|X|1|~|~|2|3|4|5|6|7|8|9|10|11");
}

TEST(linkage_bad_input, binary_garbage_ends_cleanly) {
  std::mt19937 random(77);
  for (pedigree_format format : {ped, ppd}) {
    for (int round = 0; round < 20; ++round) {
      std::string garbage(20000, '\0');
      // About a quarter of the bytes are digits, so that lines can start with a number and get
      // further than a heading does.
      for (char& c : garbage) c = char(random() % 4 == 0 ? '0' + random() % 10 : random());
      loaded result = load_text(garbage, format);
      // The shortest record takes 10 bytes, five digits, four separators and a line end, so 20000
      // bytes hold at most 2000.
      EXPECT_LE(result.members.size(), std::size_t(20000 / 10));
    }
  }
}

// Records of random pedigree and individual numbers, many giving one
// identifier: each record that repeats one is noted once, with the line of
// the first record that gave it, in the order of the file.
TEST(linkage_notes, every_repeated_identifier_is_noted_with_the_line_that_gave_it_first) {
  std::mt19937 random(5);
  test_support::scratch_folder folder;
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    // Identifier to the line that gave it first, kept apart from the reader so that the expected
    // notes do not depend on it.
    std::map<std::string, long> first_line;
    std::vector<std::string> expected;
    long line = 0, records = 0;
    for (int k = 0; k < 2000; ++k) {
      // Headings count as lines but not as records, so the line numbers in the notes run ahead of
      // the number of members.
      ++line;
      if (random() % 9 == 0) {
        bytes += "a heading\n";
        continue;
      }
      ++records;
      // Twelve pedigrees with few individuals make repeats frequent. Numbers from 1000 up also
      // collide across pedigrees: 1 with 1005 and 11 with 5 both give 11005.
      int pedigree = int(random() % 12), individual = int(random() % 4 == 0 ? 1000 + random() % 30 : random() % 40);
      bytes += std::to_string(pedigree) + " " + std::to_string(individual) + " 0 0 1  2\n";
      char id[24];
      // Two ints take at most 11 characters apiece, so 24 bytes hold both and the NUL.
      std::snprintf(id, sizeof id, "%d%03d", pedigree, individual);
      // emplace leaves an existing entry alone, so a third record with the same identifier is
      // still paired with the first line and not with the second.
      auto [known, added] = first_line.emplace(id, line);
      if (!added)
        expected.push_back("Lines " + std::to_string(known->second) + " and " + std::to_string(line) + " of " +
                           folder / "r.ped" + " give the same identifier " + id);
    }
    test_support::write_file(folder / "r.ped", bytes);
    data_file file;
    ASSERT_EQ(file.open(folder / "r.ped", "r"), 1);
    std::vector<std::string> notes;
    member_reader reader(file, ped, [&](const std::string& note) { notes.push_back(note); });
    tab_pedigree members;
    while (reader.add_next(members)) {
    }
    // Has to come after the loop, as it is given the pedigree that the loop fills.
    reader.note_repeated_identifiers(members);
    ASSERT_EQ(notes, expected) << "round " << round;
    // Repeated records are noted but not dropped, so they count as members too.
    EXPECT_EQ(members.count(), records);
  }
}

}  // namespace
