/*
 * Checks how lines of fixed columns in an SDF file become pedigree members. sdf_line builds a
 * line, load_text writes the bytes to a scratch file and runs the loader over it, and each member
 * comes back as one string to compare. That string joins identifier, gender, diagnosis, father,
 * mother and locus values with "|"; "~" holds the place of an empty field, and empty fields at the
 * end are left out. One test reads a record through fambase_person directly, for fields that the
 * strings do not show.
 */
#include "readers/fambase_person.h"

#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reader_testing.h"

namespace {

using reader_testing::load_text;
using reader_testing::loaded;

// Cuts as well as fills, so that a long text cannot shift the columns after it: "19500101" in 6
// columns becomes "195001", and "7" in 8 columns gets seven blanks.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

struct group {
  std::string name;
  std::string value;
};

// One SDF line: the fixed part by its columns, then the locus groups.
std::string sdf_line(const std::string& family, const std::string& individual, const std::string& gender,
                     const std::string& father, const std::string& mother, const std::vector<group>& groups = {}) {
  // Counted from 1, the family takes columns 1 to 8, the individual 9 to 12, the gender 68, the
  // father 69 to 72 and the mother 73 to 76. The cases that cut or hand-write a line depend on
  // these positions.
  std::string line = padded(family, 8) + padded(individual, 4) + " " + padded("SMITH JOHN", 48) +
                     padded("19500101", 6) + padded(gender, 1) + padded(father, 4) + padded(mother, 4);
  // A group takes 12 columns, so group k starts at column 77 + 12 * (k - 1); fifteen groups end at
  // column 256.
  for (const group& g : groups) line += padded(g.name, 4) + padded(g.value, 8);
  return line + "\n";
}

// The name becomes part of the test's name, so it must be unique within its list and hold nothing
// but letters, digits and underscores.
struct sdf_case {
  const char* name;
  std::string file;
  std::vector<std::string> members;
};

// GoogleTest prints a failing case through this; without it the message would show the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const sdf_case& c) { return out << c.name; }

class sdf_input : public testing::TestWithParam<sdf_case> {};

// Damaged input counts as ordinary here: the cases in bad_input must load without a report too.
TEST_P(sdf_input, reads_as_the_rules_say) {
  loaded result = load_text(GetParam().file, pedigree_format::sdf);
  EXPECT_EQ(result.members, GetParam().members);
  EXPECT_TRUE(result.reports.empty()) << testing::PrintToString(result.reports);
}

// Group k has the value k + 1, so a value in the wrong place shows. The ten that are kept run from
// 2 (L1) to 11 (L10).
std::vector<group> fifteen_groups() {
  std::vector<group> groups;
  for (int k = 1; k <= 15; ++k) groups.push_back({"L" + std::to_string(k), std::to_string(k + 1)});
  return groups;
}

// Cutting after column 76 also drops the line end, so a case can add its own or go on with part of
// a group.
const std::string fixed_part_of_721 = sdf_line("7", "21", "M", "3", "4").substr(0, 76);

// An identifier is family and individual joined without their blanks, and a parent gets the same
// family in front: father 3 of family 7 is 73, but a blank parent stays empty. Leading blanks are
// skipped in an individual's number ("  12" is 12), yet they make a value empty (" 2"). A line
// that ends before column 68 gets the gender X.
INSTANTIATE_TEST_SUITE_P(
    records, sdf_input,
    testing::Values(
        sdf_case{
            "full_record", sdf_line("7", "21", "M", "3", "4", {{"AFF", "2"}, {"D1S7", "12"}}), {"721|M|1|73|74|2|12"}},
        sdf_case{"right_aligned_numbers", sdf_line("     123", "  12", "F", "   1", ""), {"12312|F|0|1231"}},
        sdf_case{"value_with_a_dash", sdf_line("7", "1", "M", "", "", {{"AFF", "1-2"}}), {"71|M|1|~|~|1-2"}},
        sdf_case{"value_with_a_dash_unaffected", sdf_line("7", "1", "M", "", "", {{"AFF", "0-1"}}), {"71|M|0|~|~|0-1"}},
        sdf_case{"empty_first_value_keeps_later_positions",
                 sdf_line("7", "1", "F", "", "", {{"AFF", ""}, {"D1", "12"}}),
                 {"71|F|0|~|~|~|12"}},
        sdf_case{"fifteen_groups_give_ten_texts",
                 sdf_line("7", "1", "M", "", "", fifteen_groups()),
                 {"71|M|1|~|~|2|3|4|5|6|7|8|9|10|11"}},
        sdf_case{"blank_family", sdf_line("", "21", "M", "3", "4"), {"21|M|0|3|4"}},
        sdf_case{"gender_is_copied_unchanged", sdf_line("7", "1", "f", "", ""), {"71|f|0"}},
        sdf_case{
            "a_value_starting_with_a_blank_is_empty", sdf_line("7", "1", "M", "", "", {{"AFF", " 2"}}), {"71|M|0"}},
        sdf_case{
            "values_are_cut_at_their_first_blank", sdf_line("7", "1", "M", "", "", {{"AFF", "2 3"}}), {"71|M|1|~|~|2"}},
        sdf_case{"a_line_ending_after_column_76_has_no_groups", fixed_part_of_721 + "\n", {"721|M|0|73|74"}},
        sdf_case{"a_line_ending_within_a_group", fixed_part_of_721 + "AFF 12\n", {"721|M|0|73|74|12"}},
        sdf_case{"a_line_shorter_than_the_fixed_part", "7       21  \n", {"721|X|0"}},
        // One record is read into line after line: a line that ends before
        // the gender column keeps nothing of the record before it.
        sdf_case{"a_line_ending_before_the_gender_after_a_full_record",
                 sdf_line("7", "21", "F", "3", "4", {{"AFF", "2"}, {"D1S7", "12"}}) + "7       22  \n",
                 {"721|F|1|73|74|2|12", "722|X|0"}},
        sdf_case{"blank_lines_are_skipped", "\n   \n" + sdf_line("7", "1", "M", "", "") + "\n", {"71|M|0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Column 88 is the end of the first group, so that cut removes just the line end. The NUL case
// passes a length of 12 because the string would otherwise stop at the NUL. The 998 characters are
// two reads of 499; the line end left over is a blank line and adds no member, and the two equal
// identifiers are both kept.
INSTANTIATE_TEST_SUITE_P(
    bad_input, sdf_input,
    testing::Values(sdf_case{"empty_file", "", {}},
                    sdf_case{"no_line_end_at_the_end",
                             sdf_line("7", "1", "M", "", "", {{"AFF", "2"}}).substr(0, 88),
                             {"71|M|1|~|~|2"}},
                    sdf_case{"crlf_and_lf_mixed",
                             "7       1   x" + std::string(54, ' ') + "M    " + "    \r\n" +
                                 sdf_line("7", "2", "F", "", "") + "\x1a",
                             {"71|M|0", "72|F|0"}},
                    sdf_case{"nul_byte_ends_the_line", std::string("7\0      21  ", 12) + "\n", {"7|X|0"}},
                    sdf_case{"a_line_over_499_characters_is_read_in_parts",
                             std::string(998, 'x') + "\n",
                             {"xxxxxxxxxxxx|x|0|xxxxxxxxxxxx|xxxxxxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|"
                              "xxxxxxxx|xxxxxxxx|"
                              "xxxxxxxx|xxxxxxxx|xxxxxxxx",
                              "xxxxxxxxxxxx|x|0|xxxxxxxxxxxx|xxxxxxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|xxxxxxxx|"
                              "xxxxxxxx|xxxxxxxx|"
                              "xxxxxxxx|xxxxxxxx|xxxxxxxx"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(fambase_person, diagnosis_from_the_first_value) {
  // "12" gives 0 because its first character is '1', not because of the number twelve; "2-" gives
  // 0 because nothing follows the dash, although it starts with a '2'.
  std::vector<std::pair<std::string, int>> table{{"1", 0},   {"2", 1},   {"3", 2}, {"12", 0},
                                                 {"1-2", 1}, {"0-1", 0}, {"9", 8}, {"2-", 0}};
  for (const auto& [text, diagnosis] : table) {
    loaded result = load_text(sdf_line("7", "1", "M", "", "", {{"AFF", text}}), pedigree_format::sdf);
    ASSERT_EQ(result.members.size(), 1u);
    EXPECT_EQ(result.members[0], "71|M|" + std::to_string(diagnosis) + "|~|~|" + text) << text;
  }
}

// The family keeps its 8 columns with the blanks, but the identifier takes it only up to its first
// blank: "FAM 9" and "21" give FAM21. A group that the line lacks reads as empty, and a read at
// the end of the file returns 0.
TEST(fambase_person, keeps_the_fixed_fields_and_locus_names) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "f.sdf", sdf_line("FAM 9", "21", "M", "3", "4", {{"AFF", "2"}, {"D1S7", "12"}}));
  test_support::captured_errors captured;
  data_file file;
  ASSERT_EQ(file.open(folder / "f.sdf", "r"), 1);
  fambase_person read;
  ASSERT_EQ(read.input(file), 1);
  EXPECT_EQ(read.family_id, "FAM 9   ");
  EXPECT_EQ(read.individual_id, "21");
  EXPECT_EQ(read.columns_14_to_61, padded("SMITH JOHN", 48));
  EXPECT_EQ(read.columns_62_to_67, "195001");
  EXPECT_EQ(read.gender_letter, "M");
  EXPECT_EQ(read.loci[1].name, "D1S7");
  EXPECT_EQ(read.loci[1].value, "12");
  EXPECT_EQ(read.loci[2].name, "");
  EXPECT_EQ(*read.id, "FAM21");
  EXPECT_EQ(read.input(file), 0);
}

// 200 reads of 499 take 99800 characters; the last 200 with the line end make record 201.
TEST(sdf_bad_input, a_line_of_100000_characters_gives_a_record_per_499) {
  loaded result = load_text(std::string(100000, 'x') + "\n", pedigree_format::sdf);
  EXPECT_EQ(result.members.size(), 201u);
  EXPECT_TRUE(result.reports.empty());
}

// The fixed seed gives the same bytes in each run, so a failure can be repeated. What the members
// look like is left open; the test asks that loading ends and reports nothing.
TEST(sdf_bad_input, binary_garbage_ends_cleanly) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    std::string garbage(20000, '\0');
    for (char& c : garbage) c = char(random());
    loaded result = load_text(garbage, pedigree_format::sdf);
    EXPECT_TRUE(result.reports.empty());
  }
}

}  // namespace
