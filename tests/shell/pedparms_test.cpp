// The settings record: defaults, copies, the line list and the settings check.
#include "shell/pedparms.h"

#include <gtest/gtest.h>

#include "settings_testing.h"
#include "test_support.h"

namespace {

using settings_testing::describe;
using test_support::captured_errors;

// The defaults hold the choice of lines twice, as the flags in show_line and as the text in
// line_list. Here flags 1 to 5 are set and the text is "1,2,3,4,5", so a change to one default
// needs the same change to the other.
TEST(pedparms, a_new_record_has_the_defaults) {
  pedparms p;
  EXPECT_EQ(describe(p),
            "show_all=0\nconceal_diagnosis=0\nepson_codes=1\ngraphic_display=1\nconceal_sex=0\n"
            "generations=6\nmax_rows=8\nmax_columns=200\nrun_mode=0\nsave_file=none\n"
            "symbol_height=24\nsymbol_width=24\ngap_height=16\ngap_width=16\nextra_line_height=12\n"
            "title=\"\"\nshow_line=1 1 1 1 1 0 0 0 0 0 0 \nline_list=\"1,2,3,4,5\"\n"
            "notation=0\nstatus_line=0\ndiagnosis_column=1\ninheritance=0\nlegend_file=none\n");
}

TEST(pedparms, the_line_list_names_the_lines_shown_in_order) {
  struct example {
    std::array<int, 11> show_line;
    const char* line_list;
  };
  const example examples[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "1,2,3,4,5,6,7,8,9,10,11"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "11"},
      {{1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}, "1,3,10"},
      // Only entries that are 1 count as shown.
      {{2, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0}, "2"},
  };
  for (const example& e : examples) {
    pedparms p;
    p.show_line = e.show_line;
    // Old text must vanish entirely, even when no flag is 1 and the result is empty.
    p.line_list = "junk";
    p.rebuild_line_list();
    EXPECT_EQ(p.line_list, e.line_list);
  }
}

TEST(pedparms, a_copy_takes_every_field_and_its_own_save_file) {
  pedparms source = settings_testing::changed_record();
  source.inheritance = 2;
  source.legend_file = "KEY.TXT";
  source.legend_file_from_configuration = true;
  pedparms target;
  target = source;
  EXPECT_EQ(describe(target), describe(source));
  // Checked separately because the text describe gives for a new record has no entry for this
  // flag.
  EXPECT_TRUE(target.legend_file_from_configuration);
  // Changes the source's string in place after the copy; a target sharing that string would change
  // with it.
  source.save_file->assign("CHANGED");
  EXPECT_EQ(target.save_file, "Out.tre");
  pedparms built(source);
  EXPECT_EQ(describe(built), describe(source));
}

TEST(pedparms, copying_a_record_without_a_name_drops_the_targets_name) {
  pedparms target;
  target.save_file = "OLD.TRE";
  target = pedparms();
  EXPECT_EQ(target.save_file, std::nullopt);
  // No name and an empty name are different states, and a copy must keep them apart.
  pedparms empty_name;
  empty_name.save_file = "";
  target = empty_name;
  EXPECT_EQ(target.save_file, "");
}

TEST(pedparms, the_diagram_file_follows_the_save_file) {
  pedparms p;
  EXPECT_EQ(diagram_file_name(p, "A123"), "A123.MSP");
  p.graphic_display = 0;
  EXPECT_EQ(diagram_file_name(p, "A123"), "A123.TRE");
  // Both "0" and the empty name yield no file name at all, while an unset name falls back to the
  // id with an extension chosen by graphic_display.
  p.save_file = "0";
  EXPECT_EQ(diagram_file_name(p, "A123"), "");
  p.save_file = "";
  EXPECT_EQ(diagram_file_name(p, "A123"), "");
  p.save_file = "family.tre";
  EXPECT_EQ(diagram_file_name(p, "A123"), "family.tre");
}

TEST(settings_check, widths_must_total_a_multiple_of_8) {
  struct example {
    int symbol_width, gap_width, field;
  };
  // Only the total counts: 24 + 6 = 30 leaves 6 and is refused with field 10, while -6 + 6 = 0
  // passes. 2147483647 + 1 is a multiple of 8 but overflows a 32-bit int, so the sum needs a wider
  // type.
  const example examples[] = {
      {24, 16, 0}, {24, 6, 10}, {20, 16, 10}, {4, 4, 0}, {-6, 6, 0}, {2147483647, 1, 0}, {2147483647, 2147483647, 10}};
  for (const example& e : examples) {
    pedparms p;
    p.symbol_width = e.symbol_width;
    p.gap_width = e.gap_width;
    std::vector<std::string> shown;
    EXPECT_EQ(settings_check(p, [&](const std::string& m) { shown.push_back(m); }), e.field)
        << e.symbol_width << " + " << e.gap_width;
    std::vector<std::string> expected;
    if (e.field) expected.push_back("Symbol and gap width must total a multiple of 8");
    EXPECT_EQ(shown, expected);
  }
}

TEST(settings_check, reads_the_line_list_back_into_the_flags) {
  struct example {
    const char* line_list;
    int field;
    const char* rebuilt;  // when accepted
  };
  // Each part between commas counts by its leading number, and a part without one counts as 0,
  // which names no line. Repeats set the same flag once, so " 11 ,11,2" becomes "2,11". Negative
  // numbers and those above 11 are refused with field 8, including ones too long for an integer
  // type.
  const example examples[] = {
      {"1,2,3,4,5", 0, "1,2,3,4,5"},
      {"3, 1", 0, "1,3"},
      {"1,x,3", 0, "1,3"},
      {"1,,3", 0, "1,3"},
      {"-0", 0, ""},
      {"", 0, ""},
      {"0", 0, ""},
      {" 11 ,11,2", 0, "2,11"},
      {"+4,5abc", 0, "4,5"},
      {",,,", 0, ""},
      {"1,12", 8, nullptr},
      {"1,3,20", 8, nullptr},
      {"-1", 8, nullptr},
      {"99999999999999999999999999999", 8, nullptr},
      {"-99999999999999999999999999999", 8, nullptr},
  };
  for (const example& e : examples) {
    pedparms p;
    p.line_list = e.line_list;
    std::vector<std::string> shown;
    EXPECT_EQ(settings_check(p, [&](const std::string& m) { shown.push_back(m); }), e.field) << e.line_list;
    if (e.field) {
      EXPECT_EQ(shown, std::vector<std::string>{"Only 11 lines"}) << e.line_list;
      // A refused example has a null rebuilt text, which must not reach the string comparison
      // below.
      continue;
    }
    EXPECT_TRUE(shown.empty()) << e.line_list;
    EXPECT_EQ(p.line_list, e.rebuilt) << e.line_list;
    // Rebuilding a copy derives the text from show_line alone, which proves that the check set the
    // flags as well as the text.
    pedparms rebuilt = p;
    rebuilt.rebuild_line_list();
    EXPECT_EQ(rebuilt.line_list, p.line_list) << "show_line disagrees with the line list " << e.line_list;
  }
}

TEST(settings_check, keeps_only_the_first_word_of_the_save_file) {
  struct example {
    std::optional<std::string> before, after;
  };
  // Blank names become unset, so diagram_file_name then uses the id, whereas an unchecked empty
  // name gives it nothing. Length is not limited here: 300 characters survive.
  const example examples[] = {
      {std::nullopt, std::nullopt}, {"", std::nullopt},
      {"   ", std::nullopt},        {"0", "0"},
      {"  A.TRE  ", "A.TRE"},       {"A.TRE and more", "A.TRE"},
      {"\tB.MSP\n", "B.MSP"},       {std::string(300, 'n'), std::string(300, 'n')},
  };
  for (const example& e : examples) {
    pedparms p;
    p.save_file = e.before;
    EXPECT_EQ(settings_check(p, [](const std::string&) {}), 0);
    EXPECT_EQ(p.save_file, e.after);
  }
}

TEST(settings_check, shows_its_messages_through_errors_unless_told_otherwise) {
  captured_errors reported;
  pedparms p;
  p.line_list = "12";
  EXPECT_EQ(settings_check(p), 8);
  // Stops the test before list[0] is read from an empty list.
  ASSERT_EQ(reported.list.size(), 1u);
  EXPECT_EQ(reported.list[0].text, "Only 11 lines");
  EXPECT_EQ(reported.list[0].code, 1);
}

TEST(settings_check, the_widths_are_checked_before_anything_is_changed) {
  pedparms p;
  // 30 plus the default gap of 16 is 46, not a multiple of 8. Had the check gone further, the name
  // would be "A.TRE" and the list "1,3".
  p.symbol_width = 30;
  p.save_file = "  A.TRE  ";
  p.line_list = "3,1";
  EXPECT_EQ(settings_check(p, [](const std::string&) {}), 10);
  EXPECT_EQ(p.save_file, "  A.TRE  ");
  EXPECT_EQ(p.line_list, "3,1");
}

}  // namespace
