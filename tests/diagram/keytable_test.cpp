// Key files read into key tables: every rule of the key file, the cells they
// fill, and the files that are refused.
#include "diagram/keytable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "layout/symbol.h"
#include "shared/data_file.h"
#include "test_support.h"

namespace {

using test_support::captured_errors;
using test_support::scratch_folder;

// The cells of the table that are not empty, in grid order: a person cell as
// "(row, column) gender diagnosis", a text cell with its label in quotes.
std::vector<std::string> filled_cells(const keytable& key) {
  std::vector<std::string> cells;
  // Cells are gathered row by row and, within a row, from left to right. The expected lists below
  // are compared whole, so they must be written in the same order.
  const table& grid = key.layout();
  for (int row = 0; row < grid.grid_rows(); ++row) {
    for (int column = 0; column < grid.grid_columns(); ++column) {
      const symbol* cell = grid.cell(row, column);
      if (!cell) continue;
      std::string place = "(" + std::to_string(row) + ", " + std::to_string(column) + ") ";
      if (auto* shown = dynamic_cast<const person_ptr*>(cell)) {
        const tab_person& p = shown->subject();
        // The suffix for an id makes every expected text such as "(2, 0) M 0" also a check that
        // the person has no identifier.
        cells.push_back(place + p.gender + " " + std::to_string(p.diagnosis) + (p.id ? " with an id" : ""));
      } else if (auto* text = dynamic_cast<const string_symbol*>(cell)) {
        cells.push_back(place + "\"" + text->label() + "\"");
      } else {
        // Any other kind of symbol gets an entry too, so one that does not belong in a key makes
        // the comparison fail instead of being passed over.
        cells.push_back(place + "a line piece");
      }
    }
  }
  return cells;
}

// What one reading left behind, copied out because the key, its file and the folder are gone when
// read() returns. The -1 of result is neither the 1 of a key that was read nor the 0 of a refused
// one.
struct read_key {
  int result = -1;
  std::vector<std::string> reports;
  std::vector<std::string> cells;
  int last_level = -1;
  int last_column = -1;
  bool cut = false;
};

read_key read(const std::string& bytes) {
  scratch_folder folder;
  test_support::write_file(folder / "KEY.TXT", bytes);
  captured_errors captured;
  keytable key;
  data_file file;
  // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a function
  // with a result does not allow.
  EXPECT_EQ(file.open(folder / "KEY.TXT", "r"), 1);
  read_key seen;
  seen.result = key.input(file);
  seen.reports = captured.reports();
  seen.cells = filled_cells(key);
  seen.last_level = key.layout().max_row();
  seen.last_column = key.layout().max_column();
  seen.cut = key.texts_cut();
  return seen;
}

using cells = std::vector<std::string>;

// A level takes two grid rows and a place two grid columns, hence 24 and 8. Level 0 is for the
// title, which leaves levels 1 to 11 for the eleven key lines.
TEST(keytable, is_a_table_of_12_levels_and_4_places_with_eleven_key_persons_of_unknown_sex) {
  keytable key;
  EXPECT_EQ(key.layout().grid_rows(), 24);
  EXPECT_EQ(key.layout().grid_columns(), 8);
  for (int i = 0; i < keytable::most_key_lines; ++i) {
    EXPECT_EQ(key.person(i).gender, 'X');
    EXPECT_EQ(key.person(i).diagnosis, 0);
  }
  EXPECT_EQ(filled_cells(key), cells{});
}

// Key line n stands in grid row 2n, its symbol in column 0 and its text in column 2; the title
// shares the text column in row 0. The last level counts levels and not grid rows: the third line,
// in row 6, gives 3.
TEST(keytable, a_title_and_three_key_lines_fill_the_title_cell_and_a_symbol_and_text_per_line) {
  read_key key = read("Key to symbols\n0 Unaffected\n1 Affected\n101 Affected, deceased\n");
  EXPECT_EQ(key.result, 1);
  EXPECT_EQ(key.reports, std::vector<std::string>{});
  EXPECT_EQ(key.cells, (cells{"(0, 2) \"Key to symbols\"", "(2, 0) M 0", "(2, 2) \"Unaffected\"", "(4, 0) M 1",
                              "(4, 2) \"Affected\"", "(6, 0) M 101", "(6, 2) \"Affected, deceased\""}));
  EXPECT_EQ(key.last_level, 3);
  EXPECT_EQ(key.last_column, 3);
  EXPECT_FALSE(key.cut);
}

struct good_case {
  const char* what;
  std::string bytes;
  cells expected;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// good_case. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const good_case& c, std::ostream* out) { *out << c.what; }

class good_key_files : public testing::TestWithParam<good_case> {};

TEST_P(good_key_files, are_read_as_the_rules_say) {
  const good_case& c = GetParam();
  read_key key = read(c.bytes);
  EXPECT_EQ(key.result, 1);
  EXPECT_EQ(key.reports, std::vector<std::string>{});
  EXPECT_EQ(key.cells, c.expected);
  int lines = 0;
  // Counts the cells in column 0, one per key line; a title, in column 2, adds nothing. A title
  // and two key lines give (2, 0) and (4, 0), so level 2. No label in the cases may contain ", 0)
  // ", or it would be counted as well.
  for (const std::string& cell : c.expected) lines += cell.find(", 0) ") != std::string::npos;
  EXPECT_EQ(key.last_level, lines) << "the last generation is the last key line's";
  EXPECT_EQ(key.last_column, 3);
}

// One line more than a key takes. The first number is 1 and not 0, so no line is used up as a
// title.
const std::string twelve_lines = [] {
  std::string lines;
  for (int i = 1; i <= 12; ++i) lines += std::to_string(i) + " Line " + std::to_string(i) + "\n";
  return lines;
}();

cells first_lines(int count) {
  cells expected;
  for (int i = 1; i <= count; ++i) {
    expected.push_back("(" + std::to_string(2 * i) + ", 0) M " + std::to_string(i));
    expected.push_back("(" + std::to_string(2 * i) + ", 2) \"Line " + std::to_string(i) + "\"");
  }
  return expected;
}

// In the last case "1 ", 78 x and 40 y make exactly 120 characters, so the next piece begins at "2
// Second". The text of 118 characters is then cut to 80: 78 x and 2 y. The case with a NUL byte
// gives its length, 15, because a string made from a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    keytable, good_key_files,
    testing::Values(
        good_case{"a first line with a number other than 0 is the first key line",
                  "2 Mild\n",
                  {"(2, 0) M 2", "(2, 2) \"Mild\""}},
        good_case{"a first line whose number is 0 is the title",
                  "0 Unaffected\n1 Affected\n",
                  {"(0, 2) \"0 Unaffected\"", "(2, 0) M 1", "(2, 2) \"Affected\""}},
        good_case{"blanks and tabs before the first number", " \t 5 Dots\n", {"(2, 0) M 5", "(2, 2) \"Dots\""}},
        good_case{"the title keeps its leading blanks, a text its trailing ones",
                  "   Key\n\t7  Stripes  \n",
                  {"(0, 2) \"   Key\"", "(2, 0) M 7", "(2, 2) \"Stripes  \""}},
        good_case{"a number and its text need no blank between them", "4Severe\n", {"(2, 0) M 4", "(2, 2) \"Severe\""}},
        good_case{"a sign",
                  "Signs\n+3 Plus\n-2 Minus\n",
                  {"(0, 2) \"Signs\"", "(2, 0) M 3", "(2, 2) \"Plus\"", "(4, 0) M -2", "(4, 2) \"Minus\""}},
        good_case{"the ends of 16 bits",
                  "32767 Most\n-32768 Least\n",
                  {"(2, 0) M 32767", "(2, 2) \"Most\"", "(4, 0) M -32768", "(4, 2) \"Least\""}},
        good_case{"a final line without a line end is a key line",
                  "Key\n1 A\n2 B",
                  {"(0, 2) \"Key\"", "(2, 0) M 1", "(2, 2) \"A\"", "(4, 0) M 2", "(4, 2) \"B\""}},
        good_case{"CR LF line ends read as LF",
                  "Key\r\n1 A\r\n2 B\r\n",
                  {"(0, 2) \"Key\"", "(2, 0) M 1", "(2, 2) \"A\"", "(4, 0) M 2", "(4, 2) \"B\""}},
        good_case{"an empty line ends the key",
                  "1 A\n2 B\n3 C\n\n4 D\n",
                  {"(2, 0) M 1", "(2, 2) \"A\"", "(4, 0) M 2", "(4, 2) \"B\"", "(6, 0) M 3", "(6, 2) \"C\""}},
        good_case{"an empty line with CR LF ends it too", "1 A\r\n\r\n2 B\r\n", {"(2, 0) M 1", "(2, 2) \"A\""}},
        good_case{"of twelve key lines the first eleven are read, the twelfth not reported", twelve_lines,
                  first_lines(11)},
        good_case{"a text stops at a NUL byte, as C code sees it",
                  std::string("1 A\0hidden\n2 B\n", 15),
                  {"(2, 0) M 1", "(2, 2) \"A\"", "(4, 0) M 2", "(4, 2) \"B\""}},
        good_case{"a line of more than 120 characters goes on as the next line",
                  "1 " + std::string(78, 'x') + std::string(40, 'y') + "2 Second\n",
                  {"(2, 0) M 1", "(2, 2) \"" + std::string(78, 'x') + std::string(2, 'y') + "\"", "(4, 0) M 2",
                   "(4, 2) \"Second\""}}),
    [](const testing::TestParamInfo<good_case>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a test name, so "a sign" becomes
      // "a_sign". Two descriptions must still differ after this change. The cast is needed because
      // isalnum is undefined for negative char values.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// All three lines stay below 120 characters, so none is split and only the limit of 80 is at work.
TEST(keytable, a_title_or_text_longer_than_80_characters_is_cut_to_80_and_the_cut_is_told) {
  read_key key = read(std::string(100, 't') + "\n1 " + std::string(81, 'a') + "\n2 " + std::string(80, 'b') + "\n");
  EXPECT_EQ(key.result, 1);
  EXPECT_EQ(key.reports, std::vector<std::string>{}) << "the key still draws";
  EXPECT_EQ(key.cells,
            (cells{"(0, 2) \"" + std::string(80, 't') + "\"", "(2, 0) M 1", "(2, 2) \"" + std::string(80, 'a') + "\"",
                   "(4, 0) M 2", "(4, 2) \"" + std::string(80, 'b') + "\""}));
  EXPECT_TRUE(key.cut);
  // Read from a file of its own, since in the one above the title and the first text already set
  // the flag.
  EXPECT_FALSE(read("Key\n2 " + std::string(80, 'b') + "\n").cut) << "80 characters are kept whole";
}

// The report is the whole message, and it must be the only one. It quotes the refused line
// together with its line end.
struct bad_case {
  const char* what;
  std::string bytes;
  std::string report;
};

void PrintTo(const bad_case& c, std::ostream* out) { *out << c.what; }

class bad_key_files : public testing::TestWithParam<bad_case> {};

TEST_P(bad_key_files, are_refused_with_their_message) {
  const bad_case& c = GetParam();
  read_key key = read(c.bytes);
  EXPECT_EQ(key.result, 0);
  EXPECT_EQ(key.reports, std::vector<std::string>{c.report});
}

// The leading number tells how far reading came: 1 without a first line, 2 with a title alone, 3
// at a bad key line. "3" alone gives 3 because a first number other than 0 makes it a key line. An
// empty line ends a key only after at least one key line; straight after the title it is refused.
// The long number is a multiple of 65536, so cut to 16 bits it would be 0 and the line would pass
// for a title.
INSTANTIATE_TEST_SUITE_P(
    keytable, bad_key_files,
    testing::Values(
        bad_case{"an empty file", "", "1: Could not read first line of key file"},
        bad_case{"a title with nothing after it", "Key to symbols\n", "2: Could not read second line of key file"},
        bad_case{"a title followed by an empty line", "Key to symbols\n\n1 Affected\n", "3: Bad key line format: \n"},
        bad_case{"a number alone", "3\n", "3: Bad key line format: 3\n"},
        bad_case{"a number followed by blanks", "Key\n4   \n", "3: Bad key line format: 4   \n"},
        bad_case{"a text without a number", "Key\nSevere\n", "3: Bad key line format: Severe\n"},
        bad_case{"a bad line after good ones", "1 A\n2 B\nC\n", "3: Bad key line format: C\n"},
        bad_case{"a number beyond 16 bits", "Key\n32768 Too large\n", "3: Bad key line format: 32768 Too large\n"},
        bad_case{"a number below 16 bits", "Key\n-32769 Too small\n", "3: Bad key line format: -32769 Too small\n"},
        bad_case{"a first number far beyond 16 bits, never wrapped to 0", "65536000000000000000000 Wrapped\n",
                 "3: Bad key line format: 65536000000000000000000 Wrapped\n"},
        bad_case{"a line of NUL bytes", std::string("Key\n\0\0\0\n1 A\n", 12), "3: Bad key line format: "},
        bad_case{"NUL bytes alone: an empty title and no second line", std::string("\0\0\0", 3),
                 "2: Could not read second line of key file"}),
    [](const testing::TestParamInfo<bad_case>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(keytable, a_file_of_ten_megabytes_in_one_line_is_read_120_characters_at_a_time) {
  // The first 120 characters are the title (cut to 80); the next 120 are a bad key line.
  read_key key = read(std::string(10 << 20, 'x'));
  EXPECT_EQ(key.result, 0);
  // The quoted piece has no line end, as it stops at 120 characters, long before the end of the
  // line.
  EXPECT_EQ(key.reports, std::vector<std::string>{"3: Bad key line format: " + std::string(120, 'x')});
  // A refused file still leaves in the table what was read before the bad line, here the title.
  EXPECT_EQ(key.cells, cells{"(0, 2) \"" + std::string(80, 'x') + "\""});
}

// Reads the file itself and not through read(), because the last check needs the key still alive
// to compare addresses.
TEST(keytable, the_persons_of_key_lines_are_male_with_no_identifier_and_the_others_stay_unknown) {
  scratch_folder folder;
  test_support::write_file(folder / "KEY.TXT", "105 Dead, class 5\n");
  keytable key;
  data_file file;
  ASSERT_EQ(file.open(folder / "KEY.TXT", "r"), 1);
  ASSERT_EQ(key.input(file), 1);
  EXPECT_EQ(key.person(0).gender, 'M');
  // The diagnosis is kept whole, with its hundreds, as the file gives it.
  EXPECT_EQ(key.person(0).diagnosis, 105);
  EXPECT_FALSE(key.person(0).id.has_value());
  EXPECT_EQ(key.person(1).gender, 'X');
  const symbol* cell = key.layout().cell(2, 0);
  ASSERT_NE(cell, nullptr);
  // Comparing addresses shows that the symbol refers to the key's own person and not to a copy.
  // Were the cell another kind of symbol, the cast to a reference would throw and fail the test.
  EXPECT_EQ(&dynamic_cast<const person_ptr&>(*cell).subject(), &key.person(0));
}

}  // namespace
