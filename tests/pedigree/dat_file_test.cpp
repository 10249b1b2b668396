/*
 * Checks how pedigree members are read from the DAT text format and written back to it. Input
 * cases go through load_dat, which stores raw bytes in a scratch folder, reads members one after
 * another and returns them as strings made by describe, together with the captured reports. In
 * those strings the fields stand between bars, ~ marks an empty one, and empty fields at the end
 * are left out. Output cases call save_pedigree and compare the resulting bytes, the folder's
 * contents or the members read back. The last group checks what becomes of an existing file when
 * saving succeeds or fails.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pedigree/pedigree.h"
#include "pedigree_testing.h"
#include "shared/data_file.h"
#include "test_support.h"

namespace {

using pedigree_testing::describe;
using test_support::captured_errors;
using test_support::read_file;
using test_support::write_file;
using testing::ElementsAre;
using testing::IsEmpty;

// Holds the outcome of one load_dat call. Both lists can be filled: members read before a bad
// record stay in the first while its report goes into the second.
struct loaded {
  std::vector<std::string> members;
  std::vector<std::string> reports;
};

// Reads the bytes as a DAT file the way the loader does: a record at a
// time, stopping at the end or at the first record that caused a report.
loaded load_dat(const std::string& bytes) {
  test_support::scratch_folder folder;
  write_file(folder / "p.dat", bytes);
  captured_errors captured;
  loaded result;
  data_file file;
  EXPECT_EQ(file.open(folder / "p.dat", "r"), 1);
  for (;;) {
    // A new member for each round keeps fields of the record before from leaking in. A file that
    // ends right after the identifier B therefore gives B|X|0, with the default gender and
    // diagnosis.
    tab_person member;
    int read = member.input(file);
    // The error code is looked at as well as the result of input, so a member whose record caused
    // a report is not listed. With A1, a bad A7 and A8 in the file, only A1 is returned.
    if (errors.code() != 0 || !read) break;
    result.members.push_back(describe(member));
  }
  result.reports = captured.reports();
  return result;
}

// A whole record of 14 lines with the given first three lines and texts.
std::string record(const std::string& id, const std::string& gender_line, const std::string& parents_line,
                   std::vector<std::string> texts = {}) {
  // Pads the texts with empty lines up to ten, and would drop an eleventh. Three head lines, ten
  // texts and the empty separator added at the end make the 14 lines.
  texts.resize(10);
  std::string lines = id + "\n" + gender_line + "\n" + parents_line + "\n";
  for (const std::string& text : texts) lines += text + "\n";
  return lines + "\n";
}

// Expects text with bare LF line ends. A line that already ends in CR LF would come out with two
// CRs.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(dat_output, writes_the_example_family_as_42_lines_with_dos_line_ends) {
  tab_pedigree family;
  auto add = [&](const char* id, char gender, int diagnosis) {
    auto member = std::make_unique<tab_person>();
    member->id = id;
    member->gender = gender;
    member->diagnosis = diagnosis;
    // The plain pointer is taken before add receives the owning pointer. The test fills in the
    // child's parents and text through it later, and the saved file must show those changes.
    tab_person* kept = member.get();
    family.add(member);
    return kept;
  };
  add("F1", 'M', 0);
  add("F2", 'F', 100);
  tab_person* child = add("C1", 'F', 2);
  child->father_id = "F1";
  child->mother_id = "F2";
  child->text_lines[0] = "born 1950";

  test_support::scratch_folder folder;
  captured_errors captured;
  ASSERT_EQ(save_pedigree(family, folder / "fam.dat"), 1);
  // Stands for the ten empty texts of a member plus the separator line. Where the first text is
  // filled, as for C1, substr(2) below drops one two-byte line end, leaving nine empty texts and
  // the separator.
  std::string eleven_empty = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  std::string expected = "F1\r\nM,0\r\n,\r\n" + eleven_empty + "F2\r\nF,100\r\n,\r\n" + eleven_empty +
                         "C1\r\nF,2\r\nF1,F2\r\nborn 1950\r\n" + eleven_empty.substr(2);
  EXPECT_EQ(read_file(folder / "fam.dat"), expected);
  EXPECT_THAT(captured.reports(), IsEmpty());
  // Only the target may remain in the folder, so a helper file left over from saving would fail
  // here.
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("fam.dat"));
}

// A pedigree without members is still saved successfully. The file must exist with no bytes in it,
// so no end marker is written either.
TEST(dat_output, an_empty_pedigree_gives_an_empty_file) {
  tab_pedigree nobody;
  test_support::scratch_folder folder;
  captured_errors captured;
  ASSERT_EQ(save_pedigree(nobody, folder / "empty.dat"), 1);
  EXPECT_EQ(read_file(folder / "empty.dat"), "");
}

TEST(dat_round_trip, gives_the_same_members_in_the_same_order) {
  tab_pedigree family;
  std::vector<std::string> described;
  for (int i = 0; i < 30; ++i) {
    auto member = std::make_unique<tab_person>();
    member->id = "P" + std::to_string(i);
    member->gender = "MFX"[i % 3];
    // Odd members get a one-digit diagnosis and even ones a value from 100 up: 13 gives 3 and 12
    // gives 102.
    member->diagnosis = i % 2 ? i % 10 : 100 + i % 10;
    // Parents are given both or not at all, because a father without a mother is reported on
    // reading.
    if (i % 4 != 0) {
      member->father_id = "P" + std::to_string(i / 2);
      member->mother_id = "Mother-of-" + std::to_string(i);
    }
    if (i % 5 == 1) member->text_lines[0] = "   ";  // blanks, not none
    // Does not overwrite the blanks set just above: those are set when i % 10 is 1 or 6, and then
    // this line writes text 1 or 6, not text 0.
    member->text_lines[std::size_t(i % 10)] = "line " + std::to_string(i);
    // Twenty characters is the longest text that comes back whole; the input cases below show
    // longer ones cut.
    if (i % 7 == 0) member->text_lines[9] = "exactly twenty chars";
    // Described before add, which is handed the owning pointer.
    described.push_back(describe(*member));
    family.add(member);
  }
  test_support::scratch_folder folder;
  {
    // The inner block ends this capture before load_dat starts one of its own.
    captured_errors captured;
    ASSERT_EQ(save_pedigree(family, folder / "round.dat"), 1);
  }
  loaded back = load_dat(read_file(folder / "round.dat"));
  EXPECT_EQ(back.members, described);
  EXPECT_THAT(back.reports, IsEmpty());
}

// One input file with the members and reports it must give. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores and must be unique within its group. A
// report is written as its code, a colon and the message.
struct dat_case {
  const char* name;
  std::string file;
  std::vector<std::string> members;
  std::vector<std::string> reports;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the whole
// structure.
std::ostream& operator<<(std::ostream& out, const dat_case& c) { return out << c.name; }

class dat_input : public testing::TestWithParam<dat_case> {};

TEST_P(dat_input, reads_as_the_rules_say) {
  const dat_case& c = GetParam();
  loaded result = load_dat(c.file);
  EXPECT_EQ(result.members, c.members);
  EXPECT_EQ(result.reports, c.reports);
}

// One character more than the 20 that identifiers and texts keep.
const std::string twenty_one = "ABCDEFGHIJKLMNOPQRSTU";

// Parents count only as a pair: a mother alone is dropped without a report, while a father alone
// gives report 22 and no member. The length limit works differently on the two sides. A mother of
// 21 characters is cut to 20 and kept, but a father of 21 characters ends in report 22 although M1
// follows the comma.
INSTANTIATE_TEST_SUITE_P(
    parents_rule, dat_input,
    testing::Values(
        dat_case{"both", record("C", "M,0", "A1,A2"), {"C|M|0|A1|A2"}, {}},
        dat_case{"blanks_around_the_comma", record("C", "M,0", "  A1 , A2"), {"C|M|0|A1|A2"}, {}},
        dat_case{"words_after_the_mother", record("C", "M,0", "A1,A2 rest"), {"C|M|0|A1|A2"}, {}},
        dat_case{"father_alone", record("C", "M,0", "A1"), {}, {"22: Father but no mother in C"}},
        dat_case{"father_and_comma", record("C", "M,0", "A1,"), {}, {"22: Father but no mother in C"}},
        dat_case{"two_words_without_comma", record("C", "M,0", "A1 A2"), {}, {"22: Father but no mother in C"}},
        dat_case{"single_comma", record("C", "M,0", ","), {"C|M|0"}, {}},
        dat_case{"empty_line", record("C", "M,0", ""), {"C|M|0"}, {}},
        dat_case{"mother_alone_is_ignored", record("C", "M,0", ",M1"), {"C|M|0"}, {}},
        dat_case{
            "father_of_21_characters", record("C", "M,0", twenty_one + ",M1"), {}, {"22: Father but no mother in C"}},
        dat_case{"mother_of_21_characters_is_cut",
                 record("C", "M,0", "F1," + twenty_one),
                 {"C|M|0|F1|" + twenty_one.substr(0, 20)},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The gender letter is taken in either case, and a missing diagnosis is 0. An empty line is no
// error and leaves X and 0. A negative diagnosis passes, but 99999 lies above 32767, the largest
// signed 16-bit value, and gives report 23.
INSTANTIATE_TEST_SUITE_P(gender_line, dat_input,
                         testing::Values(dat_case{"lower_case_with_blanks", record("A", "m , 3", ","), {"A|M|3"}, {}},
                                         dat_case{"dead", record("A", "F,102", ","), {"A|F|102"}, {}},
                                         dat_case{"unknown", record("A", "x,5", ","), {"A|X|5"}, {}},
                                         dat_case{"gender_alone", record("A", "M", ","), {"A|M|0"}, {}},
                                         dat_case{"empty_line_keeps_the_defaults", record("A", "", ","), {"A|X|0"}, {}},
                                         dat_case{"negative_diagnosis", record("A", "M,-3", ","), {"A|M|-3"}, {}},
                                         dat_case{"bad_gender_stops_the_load_at_that_person",
                                                  record("A1", "M,0", ",") + record("A7", "U,0", ",") +
                                                      record("A8", "M,0", ","),
                                                  {"A1|M|0"},
                                                  {"23: Bad gender : U in A7"}},
                                         dat_case{"diagnosis_that_does_not_fit_16_bits",
                                                  record("A2", "M,99999", ","),
                                                  {},
                                                  {"23: Bad diagnosis : 99999 in A2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Blank lines before an identifier are skipped, but after the parents line the next ten lines are
// texts whatever they hold. So in texts_are_taken_by_position the lines B, F,0 and the comma
// become texts of A and no second member appears. A line of 239 a's and 61 b's is read as two
// lines, each then cut to 20 characters, so it fills two texts.
INSTANTIATE_TEST_SUITE_P(
    records, dat_input,
    testing::Values(
        dat_case{"end_marker_in_any_case",
                 record("A", "M,0", ",") + record("eNd", "M,0", ",") + record("B", "M,0", ","),
                 {"A|M|0"},
                 {}},
        dat_case{"end_marker_with_words_after_it",
                 record("A", "M,0", ",") + "  End of file\n" + record("B", "M,0", ","),
                 {"A|M|0"},
                 {}},
        dat_case{"a_longer_word_is_no_end_marker", record("ENDING", "M,0", ","), {"ENDING|M|0"}, {}},
        dat_case{"no_separator_lines", "A\nM,0\n,\n\n\n\n\n\n\n\n\n\n\nB\nF,1\n,\n", {"A|M|0", "B|F|1"}, {}},
        dat_case{"several_empty_and_blank_lines_between",
                 record("A", "M,0", ",") + "\n  \n\t\n\n" + record("B", "F,1", ","),
                 {"A|M|0", "B|F|1"},
                 {}},
        dat_case{"file_ending_after_an_identifier", record("A", "M,0", ",") + "B\n", {"A|M|0", "B|X|0"}, {}},
        dat_case{"identifier_line_with_more_words", record("A12 extra words", "M,0", ","), {"A12|M|0"}, {}},
        dat_case{"identifier_of_21_characters_is_cut",
                 record(twenty_one, "M,0", ","),
                 {twenty_one.substr(0, 20) + "|M|0"},
                 {}},
        dat_case{"text_of_30_characters_is_cut",
                 record("A", "M,0", ",", {"123456789012345678901234567890"}),
                 {"A|M|0|~|~|12345678901234567890"},
                 {}},
        dat_case{"text_of_blanks_is_kept", record("A", "M,0", ",", {"", "   "}), {"A|M|0|~|~|~|   "}, {}},
        dat_case{"texts_are_taken_by_position", "A\nM,0\n,\none\ntwo\nB\nF,0\n,\n", {"A|M|0|~|~|one|two|B|F,0|,"}, {}},
        dat_case{"the_rest_of_a_line_over_239_characters_is_the_next_line",
                 record("A", "M,0", ",", {std::string(239, 'a') + std::string(61, 'b')}),
                 {"A|M|0|~|~|" + std::string(20, 'a') + "|" + std::string(20, 'b')},
                 {}},
        dat_case{"lines_that_do_not_start_with_a_printable_character_are_skipped",
                 "\x01\x02\n\x7f\n" + record("A", "M,0", ","),
                 {"A|M|0"},
                 {}},
        dat_case{"names_outside_ascii_start_a_record", record("\xc3\x98ster", "F,0", ","), {"\xc3\x98ster|F|0"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Overlong lines are read in pieces of 239 characters, each taking the place of a line. With X's
// the second piece passes as gender X and the third, having no comma, gives report 22. With y's
// ten pieces fill the texts of A and the following ones start a new record, where Y is a bad
// gender. That record gives two reports, so reading goes on to its parents line after the first.
// The NUL case passes its length of 20, as the string would otherwise end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    bad_input, dat_input,
    testing::Values(dat_case{"empty_file", "", {}, {}},
                    dat_case{"no_line_end_at_the_end", "A\nM,1\nF,M\nlast text", {"A|M|1|F|M|last text"}, {}},
                    dat_case{"nul_byte_ends_the_line_as_c_sees_it",
                             std::string("A1\0junk\nM,0\n,\nab\0cd\n", 20),
                             {"A1|M|0|~|~|ab"},
                             {}},
                    dat_case{"a_line_of_100000_characters",
                             std::string(100000, 'X') + "\n" + record("B", "M,0", ","),
                             {},
                             {"22: Father but no mother in XXXXXXXXXXXXXXXXXXXX"}},
                    dat_case{"a_text_line_of_100000_characters_fills_the_texts_and_the_next_record",
                             record("A", "M,0", ",", {std::string(100000, 'y')}) + record("B", "F,0", ","),
                             {"A|M|0|~|~" +
                              [] {
                                std::string texts;
                                for (int k = 0; k < 10; ++k) texts += "|" + std::string(20, 'y');
                                return texts;
                              }()},
                             {"23: Bad gender : Y in " + std::string(20, 'y'),
                              "22: Father but no mother in " + std::string(20, 'y')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(dat_input_line_ends, lf_crlf_mixed_and_a_final_ctrl_z_read_the_same) {
  std::string file = record("F1", "M,0", ",", {"text one"}) + record("C1", "F,2", "F1,F2", {"", "born 1950"});
  std::vector<std::string> expected{"F1|M|0|~|~|text one", "C1|F|2|F1|F2|~|born 1950"};
  std::string mixed = file;
  // Searching on from at + 3 passes over the inserted CR, the LF and one more character, so a line
  // end directly after another keeps its bare LF. Three in a row become CR LF, LF, CR LF, which
  // gives the mixture.
  for (std::size_t at = mixed.find('\n'); at != std::string::npos; at = mixed.find('\n', at + 3))
    mixed.insert(at, "\r");
  // The final Ctrl-Z, the old DOS end-of-file character, must not turn into a third member or a
  // report.
  for (const std::string& bytes : {file, crlf(file), mixed, crlf(file) + "\x1a", file + "\x1a"}) {
    loaded result = load_dat(bytes);
    EXPECT_EQ(result.members, expected);
    EXPECT_THAT(result.reports, IsEmpty());
  }
}

TEST(dat_input_bad, binary_garbage_ends_cleanly) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (int round = 0; round < 20; ++round) {
    std::string garbage(20000, '\0');
    for (char& c : garbage) c = char(random());
    loaded result = load_dat(garbage);
    // A member needs at least one identifier character and, unless it is the last, a line end, so
    // 20000 bytes cannot yield more than 10000 members. A reader that returned members without
    // moving forward would not pass.
    EXPECT_LE(result.members.size(), std::size_t(20000 / 2));
  }
}

class save_pedigree_test : public testing::Test {
 protected:
  // Gives the members no parents, only an identifier and one text. The number of members sets the
  // file size, which the full-disk test relies on.
  static tab_pedigree family_of(int members) {
    tab_pedigree family;
    for (int i = 0; i < members; ++i) {
      auto member = std::make_unique<tab_person>();
      member->id = "ID" + std::to_string(i);
      member->text_lines[0] = "some text for the file";
      family.add(member);
    }
    return family;
  }
  test_support::scratch_folder folder;
};

TEST_F(save_pedigree_test, replaces_the_old_file_and_keeps_its_permissions) {
  std::string target = folder / "fam.dat";
  write_file(target, "old content\n");
  ::chmod(target.c_str(), 0640);
  tab_pedigree family = family_of(2);
  captured_errors captured;
  ASSERT_EQ(save_pedigree(family, target), 1);
  EXPECT_EQ(read_file(target).substr(0, 5), "ID0\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask leaves only the permission bits, since st_mode also holds the file type.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("fam.dat"));
}

TEST_F(save_pedigree_test, a_file_that_cannot_be_opened_is_reported) {
  tab_pedigree family = family_of(1);
  std::string target = folder / "missing-folder/fam.dat";
  captured_errors captured;
  EXPECT_EQ(save_pedigree(family, target), 0);
  // The report must carry the system's own reason, and its line end belongs to the message.
  EXPECT_THAT(captured.reports(), ElementsAre("2: Could not open file " + target + ": No such file or directory\n"));
}

// The disk fills while the new version is written (a file size limit stands
// in for the full disk): the old file stays as it was, the new version is
// removed and the failure is reported.
TEST_F(save_pedigree_test, a_write_error_leaves_the_old_file_as_it_was) {
  std::string target = folder / "fam.dat";
  write_file(target, "old content\n");
  // The size limit applies to a whole process, and an ordinary process cannot raise its hard limit
  // again. A child takes the limit so that the parent can go on writing files.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal would kill the child at the limit. Ignored, it lets the write fail
    // with "File too large", which save_pedigree then has to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A record has 14 lines with two-byte ends, so 5000 members need at least 140000 bytes, far
    // beyond the limit of 4096.
    tab_pedigree family = family_of(5000);
    captured_errors captured;
    int saved = save_pedigree(family, target);
    // The count is checked first, so that element 0 is read only when it exists.
    bool reported = captured.reports().size() == 1 &&
                    captured.reports()[0] == "3: Error writing file " + target + ": File too large\n";
    // Leaves without running destructors or exit handlers, so the child does not clean up the
    // scratch folder that the parent still examines. The exit status carries the result, as a
    // failed expectation in the child would not be counted in the parent.
    std::_Exit(saved == 0 && reported ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit status has a meaning only if the child ended by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "save_pedigree did not return 0 with \"Error writing file NAME: File too large\"";
  // Checked in the parent after the child has ended, so it sees what the failed save left on disk.
  EXPECT_EQ(read_file(target), "old content\n");
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("fam.dat"));
}

}  // namespace
