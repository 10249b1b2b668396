// Reading a person's status codes from the status line.
#include "pedigree/status_codes.h"

#include <gtest/gtest.h>

#include "pedigree/person.h"

namespace {

TEST(status_codes, p_and_c_in_any_case_the_other_words_kept_in_order) {
  struct example {
    const char* line;
    bool proband, consultand;
    const char* other_words;
  };
  const example examples[] = {
      {"P", true, false, ""},        {"c", false, true, ""},
      {"  p   C  ", true, true, ""}, {"P MZ:1 carrier", true, false, "MZ:1 carrier"},
      {"SB\tP", true, false, "SB"},  {"PC p: P:1 CP", false, false, "PC p: P:1 CP"},
      {"", false, false, ""},
  };
  for (const example& e : examples) {
    const status_codes codes = read_status_codes(e.line);
    EXPECT_EQ(codes.proband, e.proband) << e.line;
    EXPECT_EQ(codes.consultand, e.consultand) << e.line;
    EXPECT_EQ(codes.other_words, e.other_words) << e.line;
  }
}

TEST(status_codes, a_member_s_codes_come_from_its_status_line_and_the_proband_column) {
  tab_person member;
  member.text_lines[0] = "b. 1950";
  member.text_lines[2] = "c x";
  EXPECT_EQ(status_of(member, 4), (status_codes{false, true, "x"}));
  EXPECT_EQ(status_of(member, 2), (status_codes{false, false, "b. 1950"}));
  EXPECT_EQ(status_of(member, 0), status_codes{});
  EXPECT_EQ(status_of(member, 1), status_codes{});
  EXPECT_EQ(status_of(member, 12), status_codes{});
  member.linkage_proband = true;
  EXPECT_EQ(status_of(member, 0), (status_codes{true, false, ""}));
  EXPECT_EQ(status_of(member, 4), (status_codes{true, true, "x"}));
}

}  // namespace
