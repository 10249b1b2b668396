// Reading a person's status codes from the status line.
#include "pedigree/status_codes.h"

#include <gtest/gtest.h>

#include "pedigree/person.h"

namespace {

// Words are split at blanks and tabs, and P or C counts only as a whole word, so "PC", "p:", "P:1"
// and "CP" stay in other_words as spelled. In "P MZ:1 carrier" the twin code is recognised and
// leaves other_words, while "carrier" is not the code CAR and remains.
TEST(status_codes, p_and_c_in_any_case_the_other_words_kept_in_order) {
  struct example {
    const char* line;
    bool proband, consultand;
    const char* other_words;
  };
  const example examples[] = {
      {"P", true, false, ""},        {"c", false, true, ""},
      {"  p   C  ", true, true, ""}, {"P MZ:1 carrier", true, false, "carrier"},
      {"SB\tP", true, false, ""},    {"PC p: P:1 CP", false, false, "PC p: P:1 CP"},
      {"", false, false, ""},
  };
  for (const example& e : examples) {
    const status_codes codes = read_status_codes(e.line);
    EXPECT_EQ(codes.proband, e.proband) << e.line;
    EXPECT_EQ(codes.consultand, e.consultand) << e.line;
    EXPECT_EQ(codes.other_words, e.other_words) << e.line;
  }
}

// Fields not passed in keep their defaults, so comparing with the result also expects no twin,
// loss or other mark.
status_codes marked(bool proband, bool consultand, const char* other_words, const char* written_words) {
  status_codes codes;
  codes.proband = proband;
  codes.consultand = consultand;
  codes.other_words = other_words;
  codes.written_words = written_words;
  return codes;
}

TEST(status_codes, a_member_s_codes_come_from_its_status_line_and_the_proband_column) {
  tab_person member;
  member.text_lines[0] = "b. 1950";
  member.text_lines[2] = "c x";
  // The second argument is two more than the index into text_lines: 4 reads text_lines[2] and 2
  // reads text_lines[0]. 0 and 1 fall below that range and 12 would be index 10; these give
  // default codes.
  EXPECT_EQ(status_of(member, 4), marked(false, true, "x", "x"));
  EXPECT_EQ(status_of(member, 2), marked(false, false, "b. 1950", "b. 1950"));
  EXPECT_EQ(status_of(member, 0), status_codes{});
  EXPECT_EQ(status_of(member, 1), status_codes{});
  EXPECT_EQ(status_of(member, 12), status_codes{});
  member.linkage_proband = true;
  EXPECT_EQ(status_of(member, 0), marked(true, false, "", ""));
  EXPECT_EQ(status_of(member, 4), marked(true, true, "x", "x"));
}

// Each code, in any case, sets its own mark and nothing else; the words a
// text diagram shows are all but P and C, as written.
TEST(status_codes, each_code_sets_its_mark) {
  struct example {
    const char* line;
    status_codes expected;
  };
  // Takes a generic callable because each row's lambda has its own type; the row changes default
  // codes through the reference.
  auto with = [](auto set) {
    status_codes codes;
    set(codes);
    return codes;
  };
  const example examples[] = {
      {"MZ:a", with([](status_codes& c) { c.twin = twin_kind::monozygotic, c.twin_tag = "A"; })},
      {"dz:Pair2", with([](status_codes& c) { c.twin = twin_kind::dizygotic, c.twin_tag = "PAIR2"; })},
      {"Tw:1", with([](status_codes& c) { c.twin = twin_kind::unknown, c.twin_tag = "1"; })},
      {"ai", with([](status_codes& c) { c.adopted_in = true; })},
      {"AO", with([](status_codes& c) { c.adopted_out = true; })},
      {"PG", with([](status_codes& c) { c.pregnancy = true; })},
      {"sb", with([](status_codes& c) { c.stillbirth = true; })},
      {"SAB", with([](status_codes& c) { c.loss = pregnancy_loss::miscarriage; })},
      {"Top", with([](status_codes& c) { c.loss = pregnancy_loss::termination; })},
      {"ECT", with([](status_codes& c) { c.loss = pregnancy_loss::ectopic; })},
      {"car", with([](status_codes& c) { c.carrier = true; })},
      {"NOCAR", with([](status_codes& c) { c.not_carrier = true; })},
      {"PRE", with([](status_codes& c) { c.presymptomatic = true; })},
      {"nc", with([](status_codes& c) { c.no_children = true; })},
      {"INF", with([](status_codes& c) { c.infertility = true; })},
      {"SEP:John", with([](status_codes& c) { c.separated_from = {"John"}; })},
      {"e", with([](status_codes& c) { c.evaluated = true; })},
  };
  for (const example& e : examples) {
    status_codes expected = e.expected;
    // No row holds P or C, so the whole line is expected back as written. other_words stays empty
    // in the expectation, so a code that was not recognised would fail here.
    expected.written_words = e.line;
    EXPECT_EQ(read_status_codes(e.line), expected) << e.line;
  }
}

TEST(status_codes, arguments_are_needed_where_a_code_takes_one_and_refused_elsewhere) {
  // MZ, "MZ:" and "SEP:" lack an argument and CAR:1 and E:x have one too many, so these five
  // become other words. The refused MZ forms do not count as the first twin code; mz:x does.
  const status_codes codes = read_status_codes("MZ MZ: SEP: CAR:1 E:x SB P sep:A3 SEP:b4 mz:x DZ:y");
  EXPECT_EQ(codes.other_words, "MZ MZ: SEP: CAR:1 E:x");
  // Only P is dropped: DZ:y stays among the written words although it does not change the twin.
  EXPECT_EQ(codes.written_words, "MZ MZ: SEP: CAR:1 E:x SB sep:A3 SEP:b4 mz:x DZ:y");
  EXPECT_TRUE(codes.stillbirth);
  EXPECT_FALSE(codes.carrier);
  EXPECT_FALSE(codes.evaluated);
  // Repeated SEP codes add up in order, and names keep their case, unlike twin tags, which are
  // upper-cased.
  EXPECT_EQ(codes.separated_from, (std::vector<std::string>{"A3", "b4"}));
  // The first twin code holds.
  EXPECT_EQ(codes.twin, twin_kind::monozygotic);
  EXPECT_EQ(codes.twin_tag, "X");
}

}  // namespace
