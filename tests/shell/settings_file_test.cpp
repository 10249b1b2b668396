// The configuration file: byte-exact saves against hand-made files, loads,
// and every way a file can be refused with the record left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "settings_testing.h"
#include "shell/pedparms.h"
#include "shell/switches.h"
#include "test_support.h"

namespace {

using settings_testing::changed_record;
using settings_testing::describe;
using test_support::captured_errors;
using message = captured_errors::report;

std::string golden(const std::string& name) {
  return test_support::read_file(std::string(SHELL_TEST_DATA) + "/" + name);
}

// Where two byte strings differ, empty when equal.
std::string byte_difference(const std::string& expected, const std::string& actual) {
  // Sizes are reported first, then at most 20 differing offsets within the common length. Surplus
  // bytes at the end therefore appear in the size line alone.
  std::string text;
  if (expected.size() != actual.size())
    text += "size " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size()) + "\n";
  std::size_t shown = 0;
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()) && shown < 20; ++i) {
    if (expected[i] == actual[i]) continue;
    char line[80];
    // The step through unsigned char keeps a byte such as 0xff at two digits; where char is
    // signed, direct conversion would print 0xffffffff.
    std::snprintf(line, sizeof line, "offset %zu: 0x%02x, expected 0x%02x\n", i,
                  unsigned(static_cast<unsigned char>(actual[i])), unsigned(static_cast<unsigned char>(expected[i])));
    text += line;
    ++shown;
  }
  return text;
}

// A record unlike the defaults and unlike every file here, to see that a
// refused load leaves it alone.
pedparms bystander() {
  // The record must itself pass settings_check, because it is also saved and loaded back: the
  // widths stay at 24 and 16, and line_list "3" matches the one flag set.
  pedparms p;
  p.generations = 9;
  p.max_columns = 77;
  p.save_file = "KEEP.TRE";
  p.title = "Keep me";
  p.show_line = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  p.line_list = "3";
  p.graphic_display = 0;
  return p;
}

// Each test gets a new fixture, hence an empty folder and an empty list of reports. Tests that
// loop over examples have to clear the list themselves.
class settings_file : public testing::Test {
 protected:
  test_support::scratch_folder folder;
  captured_errors reported;
  std::string path(const std::string& name) { return folder / name; }
  std::string put(const std::string& name, const std::string& bytes) {
    test_support::write_file(path(name), bytes);
    return path(name);
  }
  // Loads bytes into the bystander and expects the refusal with these messages.
  void expect_refused(const std::string& bytes, const std::vector<message>& messages, const std::string& what) {
    // Callers run this many times within one test, so reports from the previous round must go
    // before the exact comparison.
    reported.list.clear();
    std::string file = put("bad.cfg", bytes);
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", file), 0) << what;
    EXPECT_EQ(describe(p), describe(bystander())) << what;
    EXPECT_EQ(reported.list, messages) << what;
  }
  message reading_error(const std::string& file) { return {1, "Error reading file " + file}; }
};

TEST_F(settings_file, the_defaults_are_saved_as_the_hand_made_file) {
  ASSERT_EQ(pedparms().save("1.2", path("STEMMA.CFG")), 1);
  EXPECT_EQ(byte_difference(golden("defaults.cfg"), test_support::read_file(path("STEMMA.CFG"))), "");
  EXPECT_TRUE(reported.list.empty());
}

TEST_F(settings_file, a_save_file_name_follows_the_record_with_its_length) {
  pedparms p;
  p.save_file = "A.TRE";
  ASSERT_EQ(p.save("1.2", path("named.cfg")), 1);
  std::string bytes = test_support::read_file(path("named.cfg"));
  // 163 bytes of version and record, 2 for the length, then the five characters of A.TRE and a
  // zero byte: 163 + 2 + 6 = 171.
  EXPECT_EQ(bytes.size(), 171u);
  EXPECT_EQ(byte_difference(golden("named.cfg"), bytes), "");
}

TEST_F(settings_file, every_field_is_saved_at_its_place) {
  ASSERT_EQ(changed_record().save("1.2", path("changed.cfg")), 1);
  EXPECT_EQ(byte_difference(golden("changed.cfg"), test_support::read_file(path("changed.cfg"))), "");
}

TEST_F(settings_file, the_hand_made_files_load_as_their_records) {
  struct example {
    const char* file;
    pedparms expected;
  };
  pedparms named;
  named.save_file = "A.TRE";
  // changed.cfg holds the 16-bit ends -32768 and 32767 as its generations
  // and rows: outside the form's ranges, they keep their defaults.
  pedparms changed = changed_record();
  changed.generations = pedparms().generations;
  changed.max_rows = pedparms().max_rows;
  const example examples[] = {{"defaults.cfg", pedparms()}, {"named.cfg", named}, {"changed.cfg", changed}};
  for (const example& e : examples) {
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", std::string(SHELL_TEST_DATA) + "/" + e.file), 1) << e.file;
    EXPECT_EQ(describe(p), describe(e.expected)) << e.file;
  }
  const std::string changed_file = std::string(SHELL_TEST_DATA) + "/changed.cfg";
  EXPECT_EQ(reported.list,
            (std::vector<message>{{1, "Generations to print in " + changed_file +
                                          " is -32768, outside 2 - 200: the default 6 is kept\n"
                                          "Max generations in " +
                                          changed_file + " is 32767, outside 1 - 200: the default 8 is kept"}}));
}

// A configuration file (STEMMA.CFG from someone else) is held to the ranges
// of the settings form: each number outside its range is named once, in one
// report, and keeps its default; the rest of the file is taken.
TEST_F(settings_file, numbers_outside_the_ranges_of_the_form_keep_their_defaults) {
  struct example {
    int pedparms::*field;
    int value;
    bool taken;
  };
  const example examples[] = {
      {&pedparms::generations, 1, false},        {&pedparms::generations, 2, true},
      {&pedparms::generations, 200, true},       {&pedparms::generations, 201, false},
      {&pedparms::max_rows, 0, false},           {&pedparms::max_rows, 1, true},
      {&pedparms::max_columns, 5000, true},      {&pedparms::max_columns, 5001, false},
      {&pedparms::symbol_height, 3, false},      {&pedparms::symbol_height, 4, true},
      {&pedparms::gap_height, 0, false},         {&pedparms::extra_line_height, 0, false},
      {&pedparms::extra_line_height, 200, true},
  };
  for (const example& e : examples) {
    reported.list.clear();
    pedparms written;
    written.title = "Kept";
    written.*e.field = e.value;
    ASSERT_EQ(written.save("1.2", path("range.cfg")), 1);
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", path("range.cfg")), 1) << e.value;
    EXPECT_EQ(p.*e.field, e.taken ? e.value : pedparms().*e.field) << e.value;
    EXPECT_EQ(p.title, "Kept") << "the rest of the file is taken";
    EXPECT_EQ(reported.list.size(), e.taken ? 0u : 1u) << e.value;
  }
  // Widths of 0 would draw an empty picture: both named in one report, and
  // the defaults then pass the check of the widths.
  pedparms zero;
  zero.symbol_width = 0;
  zero.gap_width = 0;
  ASSERT_EQ(zero.save("1.2", path("zero.cfg")), 1);
  reported.list.clear();
  pedparms p;
  EXPECT_EQ(p.load("1.2", path("zero.cfg")), 1);
  EXPECT_EQ(p.symbol_width, 24);
  EXPECT_EQ(p.gap_width, 16);
  EXPECT_EQ(reported.list,
            (std::vector<message>{{1, "Symbol width in " + path("zero.cfg") +
                                          " is 0, outside 4 - 200: the default 24 is kept\n"
                                          "Gap width in " +
                                          path("zero.cfg") + " is 0, outside 4 - 200: the default 16 is kept"}}));
}

// The name a configuration file gives is not the user's own: its diagrams
// are written only in the current folder, as those named by default are,
// until a name is typed.
TEST_F(settings_file, a_loaded_save_file_name_is_kept_in_the_folder_until_one_is_typed) {
  pedparms p;
  EXPECT_TRUE(diagram_name_kept_in_folder(p)) << "named by default";
  ASSERT_EQ(p.load("1.2", std::string(SHELL_TEST_DATA) + "/named.cfg"), 1);
  EXPECT_TRUE(diagram_name_kept_in_folder(p)) << "A.TRE from the file";
  pedparms copy = p;
  EXPECT_TRUE(diagram_name_kept_in_folder(copy)) << "a copy of the record";
  ASSERT_EQ(parse_switches("/fA.TRE", p), 1);
  EXPECT_FALSE(diagram_name_kept_in_folder(p)) << "typed, even as the same name";
  ASSERT_EQ(parse_switches("/f", p), 1);
  EXPECT_TRUE(diagram_name_kept_in_folder(p)) << "named by default again";
  ASSERT_EQ(p.load("1.2", std::string(SHELL_TEST_DATA) + "/defaults.cfg"), 1);
  EXPECT_TRUE(diagram_name_kept_in_folder(p));
  EXPECT_FALSE(p.save_file_from_configuration) << "a file without a name gives none";
}

TEST_F(settings_file, what_is_saved_loads_back_unchanged) {
  pedparms changed = changed_record();
  changed.generations = 200;
  changed.max_rows = 1;
  std::vector<pedparms> records = {pedparms(), changed, bystander()};
  // Numbers at the ends of their ranges, bytes and flags at the ends of theirs.
  pedparms extremes;
  extremes.generations = 200;
  extremes.max_rows = 1;
  extremes.symbol_width = 200;
  extremes.gap_width = 8;
  extremes.show_all = 0xFF;
  extremes.run_mode = 0xFF;
  extremes.show_line = {-32768, 32767, 2, 1, 0, 0, 0, 0, 0, 0, 1};
  extremes.line_list = "1,2,3,4,5,6,7,8,9,10,11";
  extremes.title = std::string(64, '~');
  extremes.save_file = "";
  records.push_back(extremes);
  for (const pedparms& record : records) {
    ASSERT_EQ(record.save("1.2", path("round.cfg")), 1);
    pedparms p;
    ASSERT_EQ(p.load("1.2", path("round.cfg")), 1) << describe(record);
    EXPECT_EQ(describe(p), describe(record));
  }
  EXPECT_TRUE(reported.list.empty());
}

// The cuts run from the empty file to one byte short of the whole, so they fall inside the
// version, the fields, the name's length and the name. A partly read record must not reach the
// caller's record at any of them.
TEST_F(settings_file, a_file_cut_short_anywhere_is_refused) {
  for (const char* name : {"defaults.cfg", "named.cfg", "changed.cfg"}) {
    std::string whole = golden(name);
    for (std::size_t length = 0; length < whole.size(); ++length)
      expect_refused(whole.substr(0, length), {reading_error(path("bad.cfg"))},
                     std::string(name) + " cut to " + std::to_string(length) + " bytes");
  }
}

// The file has to end exactly where the record ends, or where the name ends if there is one. Even
// a single zero byte more is refused.
TEST_F(settings_file, anything_after_the_record_or_the_name_is_refused) {
  expect_refused(golden("defaults.cfg") + '\0', {reading_error(path("bad.cfg"))}, "a zero byte after the record");
  expect_refused(golden("named.cfg") + "garbage", {reading_error(path("bad.cfg"))}, "garbage after the name");
  expect_refused(golden("named.cfg") + golden("named.cfg"), {reading_error(path("bad.cfg"))}, "two records");
}

TEST_F(settings_file, another_version_is_refused_even_when_the_rest_is_good) {
  std::string bytes = golden("defaults.cfg");
  for (const char* version : {"1.3", "1.1", "\0\0\0", "2.2"}) {
    // The explicit count of 3 is needed for the version made of zero bytes, which would otherwise
    // be taken as an empty string and shorten the file.
    bytes.replace(0, 3, version, 3);
    expect_refused(bytes, {{2, path("bad.cfg") + " is not correct for this version of STEMMA"}}, version);
  }
}

// Two reports are expected in this order: first the reason from settings_check, then the one
// naming the file.
TEST_F(settings_file, values_that_fail_the_check_are_refused_after_its_message) {
  std::string widths = golden("defaults.cfg");
  // Three version bytes come before the record, so this is record offset 28. The total becomes 24
  // + 6 = 30.
  widths[3 + 28] = 6;  // gap_width 6 with symbol_width 24
  expect_refused(widths,
                 {{1, "Symbol and gap width must total a multiple of 8"}, {1, "Bad data in " + path("bad.cfg")}},
                 "widths 24 and 6");
  std::string lines = golden("defaults.cfg");
  // The zero byte ends the text after "1,12"; the old ",4,5" behind it stays in the field and must
  // not be read.
  lines.replace(123, 5, "1,12\0", 5);
  expect_refused(lines, {{1, "Only 11 lines"}, {1, "Bad data in " + path("bad.cfg")}}, "line list 1,12");
}

// The function passed to load receives just the message from the check. The report that the file
// holds bad data still goes to the error reporter, so a caller with its own display gets both.
TEST_F(settings_file, the_check_may_show_its_messages_elsewhere) {
  std::string widths = golden("named.cfg");
  // 23 + 16 = 39, not a multiple of 8.
  widths[3 + 24] = 23;  // symbol_width 23
  std::string file = put("bad.cfg", widths);
  std::vector<std::string> form_messages;
  pedparms p = bystander();
  EXPECT_EQ(p.load("1.2", file, [&](const std::string& m) { form_messages.push_back(m); }), 0);
  EXPECT_EQ(form_messages, std::vector<std::string>{"Symbol and gap width must total a multiple of 8"});
  EXPECT_EQ(reported.list, (std::vector<message>{{1, "Bad data in " + file}}));
  EXPECT_EQ(describe(p), describe(bystander()));
}

// The check runs on loading, but what it tidies up must not end up in the record. The list keeps
// its order and last comma, the flag its 2, and the name its blanks and second word, which the
// check would cut to "A.TRE".
TEST_F(settings_file, a_good_file_is_kept_as_read_not_as_checked) {
  std::string bytes = golden("defaults.cfg");
  bytes.replace(123, 6, "3, 1,\0", 6);  // the check would rebuild this to 1,3
  bytes[101] = 2;                       // and set show_line from it
  bytes[3 + 18] = 1;                    // save-file marker
  // The length is two bytes, low byte first, and counts the closing zero: nine characters and the
  // zero make 10, or 0x0a.
  bytes += std::string("\x0a\x00", 2) + "  A.TRE x" + '\0';
  pedparms p;
  ASSERT_EQ(p.load("1.2", put("odd.cfg", bytes)), 1);
  EXPECT_EQ(p.line_list, "3, 1,");
  EXPECT_EQ(p.show_line, (std::array<int, 11>{2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.save_file, "  A.TRE x");
  EXPECT_TRUE(reported.list.empty());
}

TEST_F(settings_file, texts_without_their_terminator_are_cut_to_their_limits) {
  std::string bytes = golden("defaults.cfg");
  // The title fills its 66 bytes up to offset 101, where show_line begins, so no zero ends it. The
  // result must stop at 64 characters instead of running on into the flags.
  bytes.replace(35, 66, std::string(66, 'T'));
  // Exactly 40 characters fill the field up to the end of the record. One place is kept for the
  // terminator, so 39 remain and the last comma is dropped. The numbers are within 1 to 11, so the
  // check passes.
  bytes.replace(123, 40, "1,2,3,4,5,6,7,8,9,10,11,1,1,1,1,1,1,1,1,");
  bytes[3 + 18] = 1;
  bytes += std::string("\x03\x00", 2) + "ABC";  // a name whose bytes carry no zero
  pedparms p;
  ASSERT_EQ(p.load("1.2", put("long.cfg", bytes)), 1);
  EXPECT_EQ(p.title, std::string(64, 'T'));
  EXPECT_EQ(p.line_list, std::string("1,2,3,4,5,6,7,8,9,10,11,1,1,1,1,1,1,1,1,").substr(0, 39));
  EXPECT_EQ(p.save_file, "ABC");
}

TEST_F(settings_file, a_name_of_length_zero_is_the_empty_name) {
  std::string bytes = golden("defaults.cfg");
  // The marker counts as set if another of its bytes is non-zero, not just the one at record
  // offset 18 used elsewhere.
  bytes[3 + 21] = 0x40;  // any non-zero marker byte
  // Length 0 means that nothing follows, not even a terminator. It differs in the file from an
  // empty name of length 1, but both load as "".
  bytes += std::string("\0\0", 2);
  pedparms p;
  ASSERT_EQ(p.load("1.2", put("empty.cfg", bytes)), 1);
  EXPECT_EQ(p.save_file, "");
}

// The default record with a save-file name after it.
std::string defaults_named(const std::string& name) {
  // The length goes into one byte with a zero high byte, which suits the short names used here: 21
  // characters give 22 with the terminator.
  std::string bytes = golden("defaults.cfg");
  bytes[3 + 18] = 1;
  return bytes + char(name.size() + 1) + '\0' + name + '\0';
}

// A slash anywhere, the names "." and "..", and more than 20 characters are refused. This costs
// the name but not the file: load still returns 1 and takes the other fields, and the name becomes
// nullopt instead of staying KEEP.TRE.
TEST_F(settings_file, a_save_file_name_that_is_not_a_plain_file_name_is_dropped_with_a_message) {
  for (const std::string& name : {std::string("../x.tre"), std::string("/home/ann/.profile"), std::string("sub/x.msp"),
                                  std::string("sub/"), std::string("."), std::string(".."), std::string(21, 'N')}) {
    reported.list.clear();
    std::string file = put("other.cfg", defaults_named(name));
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", file), 1) << name;
    pedparms expected;
    EXPECT_EQ(describe(p), describe(expected)) << name << ": the rest of the file is taken, the name is none";
    EXPECT_EQ(reported.list, (std::vector<message>{{1, "Save-file name in " + file + " is not a plain file name"}}))
        << name;
  }
}

// The other side of the same limits: 20 characters still fit, and dots are refused only when the
// name is exactly "." or "..". " .. " is kept with its blanks, so the name is not trimmed before
// it is judged.
TEST_F(settings_file, plain_save_file_names_are_kept_as_they_are) {
  for (const std::string& name : {std::string("TREE.MSP"), std::string(20, 'N'), std::string("..."),
                                  std::string(".tree"), std::string(" .. "), std::string("0"), std::string("")}) {
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", put("plain.cfg", defaults_named(name))), 1) << name;
    EXPECT_EQ(p.save_file, name);
  }
  EXPECT_TRUE(reported.list.empty());
}

// An absent file is not an error: load returns 0 as for a refusal, but without a report and with
// the error code still 0. Callers cannot tell the two apart by the return value alone.
TEST_F(settings_file, a_missing_file_changes_nothing_silently) {
  pedparms p = bystander();
  EXPECT_EQ(p.load("1.2", path("absent.cfg")), 0);
  EXPECT_EQ(describe(p), describe(bystander()));
  EXPECT_TRUE(reported.list.empty());
  EXPECT_EQ(errors.code(), 0);
}

// A folder exists, so it must not be treated like an absent file. On Linux it can be opened for
// reading and the failure comes with the first read, which therefore has to be tested too.
TEST_F(settings_file, a_folder_in_place_of_the_file_cannot_be_read) {
  std::string folder_path = path("folder.cfg");
  ASSERT_EQ(::mkdir(folder_path.c_str(), 0755), 0);
  pedparms p = bystander();
  EXPECT_EQ(p.load("1.2", folder_path), 0);
  EXPECT_EQ(describe(p), describe(bystander()));
  EXPECT_EQ(reported.list, std::vector<message>{reading_error(folder_path)});
}

// The fields are ints in memory but 16 bits wide in the file. Stored without a check, 65536 would
// turn into 0 and 99999 into -31073. The message counts show_line from 1, so index 3 is called 4.
TEST_F(settings_file, numbers_that_do_not_fit_16_bits_are_refused_before_the_file_is_touched) {
  put("STEMMA.CFG", "old content");
  struct example {
    std::function<void(pedparms&)> change;
    const char* message;
  };
  const example examples[] = {
      {[](pedparms& p) { p.max_columns = 99999; }, "max_columns is 99999"},
      {[](pedparms& p) { p.generations = -32769; }, "generations is -32769"},
      {[](pedparms& p) { p.max_rows = 32768; }, "max_rows is 32768"},
      {[](pedparms& p) { p.extra_line_height = 2147483647; }, "extra_line_height is 2147483647"},
      {[](pedparms& p) { p.show_line[3] = 65536; }, "show_line 4 is 65536"},
  };
  for (const example& e : examples) {
    reported.list.clear();
    pedparms p;
    e.change(p);
    EXPECT_EQ(p.save("1.2", path("STEMMA.CFG")), 0);
    EXPECT_EQ(reported.list, (std::vector<message>{{1, "Cannot save " + path("STEMMA.CFG") + ": " + e.message +
                                                           ", outside -32768 to 32767"}}));
    EXPECT_EQ(test_support::read_file(path("STEMMA.CFG")), "old content");
  }
  // After five refused saves the folder still holds one file, so none of them left a partly
  // written one behind.
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"STEMMA.CFG"});
}

TEST_F(settings_file, a_save_replaces_the_old_file_and_leaves_nothing_beside_it) {
  // 500 bytes are more than the 163 of a default save, so old content left at the end would show
  // in the comparison.
  std::string file = put("STEMMA.CFG", std::string(500, 'x'));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(pedparms().save("1.2", file), 1);
  EXPECT_EQ(byte_difference(golden("defaults.cfg"), test_support::read_file(file)), "");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"STEMMA.CFG"});
  // The word struct is needed because the function stat has the same name and hides the type.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The replaced file keeps the permissions of the old one; a newly created file would otherwise
  // get the defaults of the process.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(settings_file, a_save_that_cannot_create_its_file_says_so) {
  std::string target = path("no/such/folder/STEMMA.CFG");
  EXPECT_EQ(pedparms().save("1.2", target), 0);
  EXPECT_EQ(reported.list,
            (std::vector<message>{{1, "Error writing file " + target + ": No such file or directory\n"}}));
}

TEST_F(settings_file, a_save_that_cannot_replace_the_target_is_reported_and_cleans_up) {
  std::string target = path("in_the_way");
  ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
  EXPECT_EQ(pedparms().save("1.2", target), 0);
  EXPECT_EQ(reported.list, (std::vector<message>{{1, "Error writing file " + target + ": Is a directory\n"}}));
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"in_the_way"});
}

}  // namespace

// The notation settings sit in the four reserved bytes at file offsets 3 to
// 6, which older programs write as zeros and do not read: the notation, the
// status line, the diagnosis column less 1, and a check byte (0 when the
// three are 0, else 0xA5 ^ the three). With /n /k4 /d3 the bytes are 01 04
// 02 and 0xA5 ^ 0x01 ^ 0x04 ^ 0x02 = 0xA2; every other byte is that of the
// defaults, so an older program loads the file as the defaults.
TEST_F(settings_file, the_notation_settings_fill_the_reserved_bytes_and_load_back) {
  pedparms p;
  p.notation = 1;
  p.status_line = 4;
  p.diagnosis_column = 3;
  ASSERT_EQ(p.save("1.2", path("notation.cfg")), 1);
  std::string expected = golden("defaults.cfg");
  expected.replace(3, 4, std::string("\x01\x04\x02\xA2", 4));
  EXPECT_EQ(byte_difference(expected, test_support::read_file(path("notation.cfg"))), "");
  pedparms loaded = bystander();
  ASSERT_EQ(loaded.load("1.2", path("notation.cfg")), 1);
  EXPECT_EQ(describe(loaded), describe(p));
  EXPECT_TRUE(reported.list.empty());
}

// Bytes there that another writer left (a check that does not match, values
// out of range) are ignored, as reserved bytes are: the file loads, with the
// three at their defaults.
TEST_F(settings_file, reserved_bytes_that_are_not_notation_settings_are_ignored) {
  const std::string bytes_at_3[] = {
      std::string("\x12\x34\x56\x78", 4),  // no check
      std::string("\x01\x04\x02\x00", 4),  // check missing
      std::string("\x02\x00\x00\xA7", 4),  // notation 2
      std::string("\x00\x01\x00\xA4", 4),  // status line 1
      std::string("\x00\x0C\x00\xA9", 4),  // status line 12
      std::string("\x00\x00\x0A\xAF", 4),  // diagnosis column 11
  };
  for (const std::string& reserved : bytes_at_3) {
    std::string bytes = golden("defaults.cfg");
    bytes.replace(3, 4, reserved);
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", put("other.cfg", bytes)), 1);
    EXPECT_EQ(describe(p), describe(pedparms()));
  }
  EXPECT_TRUE(reported.list.empty());
}

namespace {

// The inheritance and the legend file name sit where older programs write
// zeros and read nothing: the inheritance in the reserved byte at file
// offset 12, the name after the title's terminating zero in the title's
// field (file offsets 35 to 100), and a check of the two in the reserved
// byte at offset 20: 0x5A ^ the inheritance ^ the name's length, then for
// each character of the name the check turned left by one bit ^ the
// character. /i2 /yKEY.TXT with no title: 02 at offset 12, the name at 36
// to 42 after the title's terminator at 35, and at 20 0x5A ^ 2 ^ 7 = 0x5F,
// then K 0xF5, E 0xAE, Y 0x04, . 0x26, T 0x18, X 0x68, T 0x84.
TEST_F(settings_file, the_inheritance_and_the_legend_file_fill_reserved_bytes_and_load_back) {
  pedparms p;
  p.inheritance = 2;
  p.legend_file = "KEY.TXT";
  ASSERT_EQ(p.save("1.2", path("legend.cfg")), 1);
  std::string expected = golden("defaults.cfg");
  expected[12] = '\x02';
  expected[20] = '\x84';
  expected.replace(36, 7, "KEY.TXT");
  EXPECT_EQ(byte_difference(expected, test_support::read_file(path("legend.cfg"))), "");
  pedparms loaded = bystander();
  ASSERT_EQ(loaded.load("1.2", path("legend.cfg")), 1);
  EXPECT_EQ(describe(loaded), describe(p));
  EXPECT_TRUE(loaded.legend_file_from_configuration);
  EXPECT_TRUE(reported.list.empty());
}

// With a title the name follows the title's terminator; blanking what older
// programs do not read (offsets 12 and 20, the title's field after its
// terminator) gives the file of the same settings without the two, which is
// what an older program sees, loads and saves again.
TEST_F(settings_file, an_older_program_sees_the_same_settings_without_the_two) {
  pedparms with;
  with.title = "Family 12";
  with.inheritance = 1;
  with.legend_file = "K";
  with.notation = 1;
  ASSERT_EQ(with.save("1.2", path("new.cfg")), 1);
  pedparms without = with;
  without.inheritance = 0;
  without.legend_file.reset();
  ASSERT_EQ(without.save("1.2", path("old.cfg")), 1);
  std::string seen = test_support::read_file(path("new.cfg"));
  EXPECT_EQ(seen.substr(35 + 9, 3), std::string("\0K\0", 3));
  seen[12] = seen[20] = '\0';
  seen[35 + 9 + 1] = '\0';
  EXPECT_EQ(byte_difference(test_support::read_file(path("old.cfg")), seen), "");
}

// Bytes there that another writer left are ignored as reserved bytes are:
// a check that does not match, an inheritance out of range. A name with no
// terminator in the field is no name (here the inheritance 1 beside it, whose
// check is right without a name, is taken). The file loads, title and all.
TEST_F(settings_file, reserved_bytes_that_are_no_inheritance_or_legend_are_ignored) {
  pedparms titled;
  titled.title = std::string(64, 't');
  ASSERT_EQ(titled.save("1.2", path("titled.cfg")), 1);
  std::string no_check = golden("defaults.cfg");
  no_check.replace(36, 3, "KEY");
  std::string far_inheritance = golden("defaults.cfg");
  far_inheritance[12] = '\x03';
  far_inheritance[20] = char(0x5A ^ 3);
  std::string unterminated = test_support::read_file(path("titled.cfg"));
  unterminated[100] = 'K';
  unterminated[12] = '\x01';
  unterminated[20] = char(0x5A ^ 1);
  const struct {
    const char* what;
    std::string bytes;
    int inheritance;
    std::string title;
  } cases[] = {
      {"no check", no_check, 0, ""},
      {"inheritance 3", far_inheritance, 0, ""},
      {"no terminator", unterminated, 1, std::string(64, 't')},
  };
  for (const auto& c : cases) {
    pedparms p = bystander();
    EXPECT_EQ(p.load("1.2", put("other.cfg", c.bytes)), 1) << c.what;
    EXPECT_EQ(p.inheritance, c.inheritance) << c.what;
    EXPECT_FALSE(p.legend_file) << c.what;
    EXPECT_EQ(p.title, c.title) << c.what;
  }
  EXPECT_TRUE(reported.list.empty());
}

// A legend file named by a configuration file that came with someone
// else's data is read only as a file of the current folder: a name with a
// "/", "." or "..", or longer than 29 characters (the longest /y takes), is
// reported and dropped; the rest of the file is taken.
TEST_F(settings_file, a_legend_file_name_that_is_not_a_plain_file_name_is_dropped_with_a_message) {
  for (const std::string& name : {std::string("../KEY"), std::string("sub/KEY"), std::string("/etc/passwd"),
                                  std::string("."), std::string(".."), std::string(30, 'k')}) {
    reported.list.clear();
    pedparms p;
    p.legend_file = name;
    p.inheritance = 2;
    const std::string file = path("odd.cfg");
    ASSERT_EQ(p.save("1.2", file), 1) << name;
    pedparms loaded;
    EXPECT_EQ(loaded.load("1.2", file), 1) << name;
    EXPECT_FALSE(loaded.legend_file) << name;
    EXPECT_FALSE(loaded.legend_file_from_configuration) << name;
    EXPECT_EQ(loaded.inheritance, 2) << name;
    EXPECT_EQ(reported.list, (std::vector<message>{{1, "Legend file name in " + file + " is not a plain file name"}}))
        << name;
  }
  pedparms p;
  p.legend_file = std::string(29, 'k');
  ASSERT_EQ(p.save("1.2", path("plain.cfg")), 1);
  pedparms loaded;
  reported.list.clear();
  EXPECT_EQ(loaded.load("1.2", path("plain.cfg")), 1);
  EXPECT_EQ(loaded.legend_file, std::string(29, 'k'));
  EXPECT_TRUE(reported.list.empty());
}

// The title and the name share the title's 66 bytes: together at most 64
// characters, or the save is refused and the old file kept.
TEST_F(settings_file, a_title_and_a_legend_file_name_too_long_together_are_refused_when_saved) {
  ASSERT_EQ(pedparms().save("1.2", path("kept.cfg")), 1);
  pedparms p;
  p.title = std::string(57, 't');
  p.legend_file = "KEY.TXT";
  ASSERT_EQ(p.save("1.2", path("fits.cfg")), 1);
  p.legend_file = "KEY.TEXT";
  EXPECT_EQ(p.save("1.2", path("kept.cfg")), 0);
  EXPECT_EQ(reported.list,
            (std::vector<message>{{1, "Cannot save " + path("kept.cfg") +
                                          ": the title and the legend file name together are longer than 64 "
                                          "characters"}}));
  EXPECT_EQ(byte_difference(golden("defaults.cfg"), test_support::read_file(path("kept.cfg"))), "");
}

}  // namespace
