// The switches: what each one sets, what it ignores, bad switches, and the
// walk over the command line.
#include "shell/switches.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/files.h"
#include "settings_testing.h"
#include "test_support.h"

namespace {

using settings_testing::describe;
using test_support::captured_errors;

// Runs texts through parse_switches and argument lists through walk_arguments, then compares the
// whole record they leave with an expected one. Most tests are tables whose rows pair a text with
// a function that edits a second copy of the same starting record. Because both copies are
// rendered by describe(), a change the switch failed to make and one it should not have made both
// show as a difference. Errors are captured per row, and the bad-switch test examines them in
// full.
struct switch_case {
  // Not owned: the row keeps only the pointer, so a text built at run time has to live in a string
  // declared before the table, as long_name and long_text do.
  const char* text;
  std::function<void(pedparms&)> expected_change;  // applied to the record the switches start from
};

// For rows that must leave the record as it started, either because the switch is ignored ("/g1")
// or because a later switch undoes an earlier one ("/b/b0").
void nothing(pedparms&) {}

// Each text starts from the defaults with the flags flipped where the switch
// would otherwise have nothing to change.
pedparms starting_record() {
  pedparms p;
  p.epson_codes = 0;  // so that /e is seen
  // /m writes 0, so a record that already held 0 could not show whether it worked.
  p.run_mode = 0xFF;
  // "/t" with no text keeps the old title; with an empty one here, keeping and clearing would look
  // the same.
  p.title = "Old title";
  // Has a value so that the three outcomes of /f stay distinct: no value, an empty name, or a new
  // name.
  p.save_file = "OLD.TRE";
  return p;
}

// Both records are built afresh for each row, so rows do not depend on their order. A text whose
// switches are ignored must still return 1 and report nothing.
void expect_switches(const std::vector<switch_case>& cases) {
  for (const switch_case& c : cases) {
    captured_errors reported;
    pedparms actual = starting_record();
    pedparms expected = starting_record();
    c.expected_change(expected);
    EXPECT_EQ(parse_switches(c.text, actual), 1) << c.text;
    EXPECT_EQ(describe(actual), describe(expected)) << "after " << c.text;
    // GoogleTest evaluates the streamed message only when the check fails, so list[0] is read only
    // when there is an error to read.
    EXPECT_TRUE(reported.list.empty()) << c.text << ": " << reported.list[0].text;
  }
}

// Only a 0 right after the letter turns a flag off: "/px" turns it on and "/p00" turns it off. /m
// differs, setting run_mode to 0 with or without the 0. The paired rows also show that switches in
// one text apply from left to right.
TEST(parse_switches, flags_are_turned_on_unless_a_0_follows) {
  expect_switches({
      {"/p0", [](pedparms& p) { p.graphic_display = 0; }},
      {"/p0/p", nothing},
      {"/p0/p1", nothing},
      {"/p0/px", nothing},
      {"/p0/p00", [](pedparms& p) { p.graphic_display = 0; }},
      {"/P0", [](pedparms& p) { p.graphic_display = 0; }},
      {"/b", [](pedparms& p) { p.conceal_diagnosis = 1; }},
      {"/b/b0", nothing},
      {"/a", [](pedparms& p) { p.show_all = 1; }},
      {"/a1/a0", nothing},
      {"/e", [](pedparms& p) { p.epson_codes = 1; }},
      {"/e0", nothing},
      {"/u", [](pedparms& p) { p.conceal_sex = 1; }},
      {"/u/u0", nothing},
      {"/m", [](pedparms& p) { p.run_mode = 0; }},
      {"/M0", [](pedparms& p) { p.run_mode = 0; }},
  });
}

// The number must be above 1 for /g, above 3 for /gh, /gw, /h, /sh and /sw, and above 0 for /c and
// /r. Anything else leaves the field alone without being an error. A leading plus sign is accepted
// and reading stops at the first non-digit, so "/g7x9" gives 7, while the blank in "/g 5" means no
// number is found.
TEST(parse_switches, numbers_are_taken_only_above_their_floor) {
  expect_switches({
      {"/g1", nothing},
      {"/g0", nothing},
      {"/g", nothing},
      {"/g-5", nothing},
      {"/g2", [](pedparms& p) { p.generations = 2; }},
      {"/G+12", [](pedparms& p) { p.generations = 12; }},
      {"/g7x9", [](pedparms& p) { p.generations = 7; }},
      {"/gh3", nothing},
      {"/gh4", [](pedparms& p) { p.gap_height = 4; }},
      {"/gw3", nothing},
      {"/gw20", [](pedparms& p) { p.gap_width = 20; }},
      {"/h3", nothing},
      {"/h4", [](pedparms& p) { p.extra_line_height = 4; }},
      {"/sh3", nothing},
      {"/sh4", [](pedparms& p) { p.symbol_height = 4; }},
      {"/sw3", nothing},
      {"/sw32", [](pedparms& p) { p.symbol_width = 32; }},
      {"/s40", nothing},
      {"/s", nothing},
      {"/sx", nothing},
      {"/c0", nothing},
      {"/c-1", nothing},
      {"/c1", [](pedparms& p) { p.max_columns = 1; }},
      {"/r0", nothing},
      {"/r-1", nothing},
      {"/c-99999999999999999999999999999", nothing},
      {"/g 5", nothing},
  });
}

// The settings are 16-bit numbers: a number beyond them is refused as one
// below the floor is, never wrapped, so no sum of sizes can overflow.
// /n chooses the notation as a flag; /k and /d take their numbers only in
// range (the status line 0 or 2 to 11, the diagnosis column 1 to 10).
TEST(parse_switches, the_notation_the_status_line_and_the_diagnosis_column) {
  // Rows such as "/k7/k0" and "/d3/d1" first move the field off its default, since a lone "/k0"
  // would look the same whether 0 was accepted or ignored. "/k7/k" shows that a missing number
  // counts as 0 for the status line.
  expect_switches({
      {"/n", [](pedparms& p) { p.notation = 1; }},
      {"/N1", [](pedparms& p) { p.notation = 1; }},
      {"/n/n0", nothing},
      {"/k2", [](pedparms& p) { p.status_line = 2; }},
      {"/K11", [](pedparms& p) { p.status_line = 11; }},
      {"/k7/k0", nothing},
      {"/k7/k", nothing},
      {"/k1", nothing},
      {"/k12", nothing},
      {"/k-3", nothing},
      {"/d2", [](pedparms& p) { p.diagnosis_column = 2; }},
      {"/D10", [](pedparms& p) { p.diagnosis_column = 10; }},
      {"/d3/d1", nothing},
      {"/d0", nothing},
      {"/d", nothing},
      {"/d11", nothing},
      {"/n/k4/d3/p0",
       [](pedparms& p) { p.notation = 1, p.status_line = 4, p.diagnosis_column = 3, p.graphic_display = 0; }},
  });
}

// /i takes the inheritance 0 to 2, ignoring any other number; /y names the
// legend file as typed (29 characters at most, as /f does), /y alone or /y0
// names none.
TEST(parse_switches, the_inheritance_and_the_legend_file) {
  // Forty letters typed, of which the first 29 are kept; the rest are dropped without an error.
  const std::string long_name = "/y" + std::string(40, 'k');
  // A file name ends at a blank or at the next slash, so "/YKEY /p0" holds two switches. "/i2/i"
  // goes back to 0, because a missing number counts as 0 here too.
  expect_switches({
      {"/i1", [](pedparms& p) { p.inheritance = 1; }},
      {"/I2", [](pedparms& p) { p.inheritance = 2; }},
      {"/i2/i0", nothing},
      {"/i2/i", nothing},
      {"/i3", nothing},
      {"/i-1", nothing},
      {"/yKey.txt", [](pedparms& p) { p.legend_file = "Key.txt"; }},
      {"/YKEY /p0", [](pedparms& p) { p.legend_file = "KEY", p.graphic_display = 0; }},
      {"/yA.KEY/y", nothing},
      {"/yA.KEY/y0", nothing},
      {long_name.c_str(), [](pedparms& p) { p.legend_file = std::string(29, 'k'); }},
  });
}

// A legend file typed is the user's own, whatever a configuration file said.
TEST(parse_switches, a_legend_file_typed_is_no_longer_the_configuration_s) {
  pedparms p;
  p.legend_file = "KEY";
  // Must start as true: if it were false already, the check below would pass even if /y never
  // touched it.
  p.legend_file_from_configuration = true;
  ASSERT_EQ(parse_switches("/yOTHER", p), 1);
  EXPECT_FALSE(p.legend_file_from_configuration);
  EXPECT_EQ(p.legend_file, "OTHER");
}

TEST(parse_switches, numbers_beyond_16_bits_are_ignored) {
  // 32767 is the largest number taken. Wrapping would be visible in "/gh70000", which would become
  // 70000 - 65536 = 4464, well above the floor of 3. The limit holds for each field by itself:
  // 32760 and 8 are both kept although their sum is 32768.
  expect_switches({
      {"/c32767", [](pedparms& p) { p.max_columns = 32767; }},
      {"/c32768", nothing},
      {"/c99999", nothing},
      {"/r99999", nothing},
      {"/c99999999999999999999999999999", nothing},
      {"/g65536", nothing},
      {"/gh70000", nothing},
      {"/gw2147483640", nothing},
      {"/h32768", nothing},
      {"/sh99999", nothing},
      {"/sw2147483640", nothing},
      {"/sw2147483640/gw8", [](pedparms& p) { p.gap_width = 8; }},
      {"/sw32760/gw8", [](pedparms& p) { p.symbol_width = 32760, p.gap_width = 8; }},
  });
}

TEST(parse_switches, numbered_lines_are_shown_and_hidden) {
  expect_switches({
      {"/l7", [](pedparms& p) { p.show_line[6] = 1, p.line_list = "1,2,3,4,5,7"; }},
      {"/l7/l-1", [](pedparms& p) { p.show_line[6] = 1, p.show_line[0] = 0, p.line_list = "2,3,4,5,7"; }},
      {"/l11", [](pedparms& p) { p.show_line[10] = 1, p.line_list = "1,2,3,4,5,11"; }},
      {"/l-11/l-5/l-4/l-3/l-2/l-1", [](pedparms& p) { p.show_line.fill(0), p.line_list = ""; }},
      {"/l12", nothing},
      {"/l0", nothing},
      {"/l-12", nothing},
      {"/l-0", nothing},
      {"/l", nothing},
      {"/l99999999999999999999999999999", nothing},
      {"/l-99999999999999999999999999999", nothing},
  });
}

TEST(parse_switches, a_numbered_line_switch_rebuilds_the_line_list) {
  pedparms p;
  // Disagrees with show_line on purpose. "/l12" is out of range and changes no line, yet the list
  // is still rebuilt from show_line, so text stored only in line_list does not survive a numbered
  // line switch.
  p.line_list = "out of date";
  EXPECT_EQ(parse_switches("/l12", p), 1);
  EXPECT_EQ(p.line_list, "1,2,3,4,5");
}

// A title runs to the next slash or the line end, so blanks are kept, even leading and trailing
// ones, but a slash cannot be part of it.
TEST(parse_switches, the_title_keeps_its_case_and_blanks) {
  const std::string long_title(200, 'T');
  const std::string long_text = "/t" + long_title;
  // Checks that the letters beyond the 64 kept are skipped rather than parsed: the /p0 behind them
  // must still apply.
  const std::string thousand = "/t" + std::string(1000, 'a') + "/p0";
  expect_switches({
      {"/tMy family/p0", [](pedparms& p) { p.title = "My family", p.graphic_display = 0; }},
      {"/TThe Smiths  ", [](pedparms& p) { p.title = "The Smiths  "; }},
      {"/t A b\n", [](pedparms& p) { p.title = " A b"; }},
      {"/tCarried over\r\n", [](pedparms& p) { p.title = "Carried over"; }},
      {"/t", nothing},
      {"/t/p0", [](pedparms& p) { p.graphic_display = 0; }},
      {"/t\n", nothing},
      {long_text.c_str(), [&](pedparms& p) { p.title = long_title.substr(0, 64); }},
      {thousand.c_str(), [](pedparms& p) { p.title = std::string(64, 'a'), p.graphic_display = 0; }},
  });
}

TEST(parse_switches, the_save_file_is_none_empty_or_a_name) {
  const std::string long_name = "/f" + std::string(1000, 'n');
  // A 0 means the empty name only when it stands alone; "/F00" is a file called 00. Unlike a
  // title, the name ends at a blank, so "/f /p0" has no name and resets the field.
  expect_switches({
      {"/f", [](pedparms& p) { p.save_file.reset(); }},
      {"/f0", [](pedparms& p) { p.save_file = ""; }},
      {"/fFamily.tre", [](pedparms& p) { p.save_file = "Family.tre"; }},
      {"/F00", [](pedparms& p) { p.save_file = "00"; }},
      {"/fA.TRE /p0", [](pedparms& p) { p.save_file = "A.TRE", p.graphic_display = 0; }},
      {"/fA.TRE\r\n", [](pedparms& p) { p.save_file = "A.TRE"; }},
      {"/f /p0", [](pedparms& p) { p.save_file.reset(), p.graphic_display = 0; }},
      {long_name.c_str(), [](pedparms& p) { p.save_file = std::string(29, 'n'); }},
  });
}

TEST(parse_switches, several_switches_stand_in_one_text) {
  // Words outside a switch are passed over silently, and a text with no switch, even an empty one,
  // still returns 1.
  expect_switches({
      {"/p0/g3", [](pedparms& p) { p.graphic_display = 0, p.generations = 3; }},
      {"junk before /p0 and /g3 after", [](pedparms& p) { p.graphic_display = 0, p.generations = 3; }},
      {"/p0 /l7 /c50 /r12 /f0 /tA title",
       [](pedparms& p) {
         p.graphic_display = 0, p.show_line[6] = 1, p.line_list = "1,2,3,4,5,7";
         p.max_columns = 50, p.max_rows = 12, p.save_file = "", p.title = "A title";
       }},
      {"no switch at all", nothing},
      {"", nothing},
  });
}

// The token reported is upper-cased, ends at a blank or a slash, and is cut when long. A slash
// with nothing usable after it is bad too, so "//p0" fails at its first slash with an empty token
// and never reaches /p0.
TEST(parse_switches, a_bad_switch_is_reported_with_the_help_and_stops_the_text) {
  struct example {
    const char* text;
    const char* token;
  };
  const std::string long_bad = "/x" + std::string(1000, 'y');
  const example examples[] = {
      {"/q", "Q"},
      {"/Q1", "Q1"},
      {"/J", "J"},
      {"/j1", "J1"},
      {"/o", "O"},
      {"/v", "V"},
      {"/w", "W"},
      {"/x", "X"},
      {"/z", "Z"},
      {"/1", "1"},
      {"/", ""},
      {"/ p0", ""},
      {"/p0/", ""},
      {"//p0", ""},
      {"/?", "?"},
      {"/qux here", "QUX"},
      {long_bad.c_str(), "XYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"},
  };
  for (const example& e : examples) {
    captured_errors reported;
    pedparms p;
    EXPECT_EQ(parse_switches(e.text, p), 0) << e.text;
    // Fatal, because the next two checks index list[0].
    ASSERT_EQ(reported.list.size(), 1u) << e.text;
    EXPECT_EQ(reported.list[0].code, 2);
    EXPECT_EQ(reported.list[0].text, "\nBad switch: /" + std::string(e.token) + "\n" + help_text + "\n") << e.text;
  }
}

TEST(parse_switches, the_switches_before_a_bad_one_stay_applied) {
  captured_errors reported;
  pedparms p;
  // Nothing is rolled back: /p0 stays applied, while /g3 behind the bad switch is not reached and
  // generations keeps its default of 6. A caller that gets 0 therefore holds a partly changed
  // record.
  EXPECT_EQ(parse_switches("/p0/q/g3", p), 0);
  EXPECT_EQ(p.graphic_display, 0);
  EXPECT_EQ(p.generations, 6);
}

TEST(parse_switches, without_a_record_they_change_parms) {
  // parms is global and outlives this test, so it is put back at the end. The checks between are
  // EXPECT, not ASSERT, so a failure cannot skip that.
  pedparms saved = parms;
  EXPECT_EQ(parse_switches("/g9"), 1);
  EXPECT_EQ(parms.generations, 9);
  parms = saved;
}

TEST(help_text, has_seventeen_lines_the_last_without_a_newline) {
  std::string help = help_text;
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    std::size_t end = help.find('\n', start);
    // On the last line end is npos, and substr clips the oversized length to what is left. A
    // newline at the end of the help would add an empty eighteenth line.
    lines.push_back(help.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "/p or /p1       Pictures - change to graphics mode");
  EXPECT_EQ(lines[6], "/l1 to /l11     show numbered Line ");
  EXPECT_EQ(lines[16], "/gh#  /gw# /h#  Gap Height, Gap Width, extra line Height");
  // /u is accepted by the parser but is left out of the help.
  EXPECT_EQ(help.find("/u"), std::string::npos);
}

// Judges by the first character alone, so the table below does not depend on which files exist on
// the machine.
bool begins_with_slash(std::string_view argument) { return !argument.empty() && argument[0] == '/'; }

TEST(walk_arguments, applies_switches_from_the_last_and_finds_the_pedigree_file) {
  struct example {
    std::vector<std::string> arguments;
    bool understood;
    std::optional<std::string> pedigree_file;
    std::function<void(pedparms&)> expected_change;
  };
  // Arguments are taken from the last one back until one is not a switch. With "/g3", "other",
  // "/p0" after the file, /p0 applies, "other" ends the walk and /g3 is never reached. A bad
  // switch ends it the same way, leaving what was applied before it.
  const example examples[] = {
      {{"stemma"}, true, std::nullopt, nothing},
      {{}, true, std::nullopt, nothing},
      {{"stemma", "/p0"}, true, std::nullopt, [](pedparms& p) { p.graphic_display = 0; }},
      {{"stemma", "Family.dat"}, true, "Family.dat", nothing},
      {{"stemma", "FAMILY.DAT", "/p0", "/g4"},
       true,
       "FAMILY.DAT",
       [](pedparms& p) { p.graphic_display = 0, p.generations = 4; }},
      // A switch before the file name is taken as the file name and not applied.
      {{"stemma", "/g3", "FAMILY.DAT"}, true, "/g3", nothing},
      // An argument that is not a switch ends the walk; the file is still the first.
      {{"stemma", "FAMILY.DAT", "/g3", "other", "/p0"}, true, "FAMILY.DAT", [](pedparms& p) { p.graphic_display = 0; }},
      // Walked from the last: /p0 first, then /p wins.
      {{"stemma", "FAMILY.DAT", "/p", "/p0"}, true, "FAMILY.DAT", nothing},
      {{"stemma", "FAMILY.DAT", "/q"}, false, std::nullopt, nothing},
      {{"stemma", "FAMILY.DAT", "/g3", "/q", "/p0"}, false, std::nullopt, [](pedparms& p) { p.graphic_display = 0; }},
  };
  for (const example& e : examples) {
    captured_errors reported;
    pedparms actual, expected;
    e.expected_change(expected);
    command_line result = walk_arguments(e.arguments, actual, begins_with_slash);
    std::string line = e.arguments.empty() ? "(none)" : e.arguments.back();
    EXPECT_EQ(result.switches_understood, e.understood) << line;
    // After a bad switch only the return flag and the record are checked; the nullopt in those
    // rows is not compared.
    if (e.understood) {
      EXPECT_EQ(result.pedigree_file, e.pedigree_file) << line;
    }
    EXPECT_EQ(describe(actual), describe(expected)) << line;
  }
}

TEST(walk_arguments, an_existing_path_that_begins_with_a_slash_is_the_pedigree_file) {
  test_support::scratch_folder folder;
  std::string pedigree = folder / "fam.dat";
  // The file has to exist, since platform::is_switch is the real predicate and tells a path from a
  // switch by that.
  test_support::write_file(pedigree, "");
  pedparms settings;
  command_line result = walk_arguments({"stemma", pedigree, "/p0"}, settings, platform::is_switch);
  EXPECT_TRUE(result.switches_understood);
  EXPECT_EQ(result.pedigree_file, pedigree);
  EXPECT_EQ(settings.graphic_display, 0);
}

// Only the first argument may be a path that begins with "/": after it, a
// file of that name that exists (as the predicate says of every argument
// here) does not matter, and the switches before such an argument apply too.
TEST(walk_arguments, after_the_first_argument_a_slash_begins_switches_whatever_exists) {
  // Answering false for everything means "no argument is a switch". The later arguments are
  // applied all the same, which shows that the predicate decides only about the first one.
  auto every_file_exists = [](std::string_view) { return false; };
  pedparms settings;
  command_line result = walk_arguments({"stemma", "fam.dat", "/p0", "/tmp", "/r200"}, settings, every_file_exists);
  EXPECT_TRUE(result.switches_understood);
  EXPECT_EQ(result.pedigree_file, "fam.dat");
  EXPECT_EQ(settings.graphic_display, 0);
  EXPECT_EQ(settings.max_rows, 200);
  EXPECT_EQ(settings.title, "mp") << "/tmp is /t with the title mp";
  pedparms other;
  result = walk_arguments({"stemma", "/home/ann/r200", "/g3"}, other, every_file_exists);
  EXPECT_EQ(result.pedigree_file, "/home/ann/r200") << "the first argument is a path when it exists";
  EXPECT_EQ(other.generations, 3);
  // Had the path been parsed as switches, its last part, /r200, would have set max_rows to 200.
  EXPECT_EQ(other.max_rows, pedparms().max_rows);
}

TEST(asked_on_command_line, help_or_version_after_the_program_name) {
  // The options are found wherever they stand, even behind a bad switch, and the leftmost of the
  // two wins, as the next line shows.
  EXPECT_EQ(asked_on_command_line({"stemma", "FAMILY.DAT", "/q", "--help"}), standard_option::help);
  EXPECT_EQ(asked_on_command_line({"stemma", "--version", "/p0", "--help"}), standard_option::version);
  // The program's own name is not an option, whatever it is.
  EXPECT_EQ(asked_on_command_line({"--help", "FAMILY.DAT"}), standard_option::none);
  EXPECT_EQ(asked_on_command_line({}), standard_option::none);
  EXPECT_EQ(command_line_help(), std::string("Usage: stemma [FILE] [/SWITCH ...]\n") + help_text);
}

}  // namespace
