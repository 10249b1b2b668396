// The one reader of words and numbers: where a number ends, what a number
// beyond its range gives, and what a sign or white space alone gives.
#include "shared/text_scan.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace {

using text_scan::number_result;

// The text, the range allowed and what must come back. The length counts the characters taken,
// sign included, and is 0 when there is no number.
struct number_case {
  const char* text;
  long lowest, highest;
  number_result result;
  long value;
  std::size_t length;
};

// GoogleTest prints a failing case with this. It has to stand in the namespace of number_case to
// be found.
std::ostream& operator<<(std::ostream& out, const number_case& c) {
  return out << "\"" << c.text << "\" in [" << c.lowest << ", " << c.highest << "]";
}

class read_number_cases : public testing::TestWithParam<number_case> {};

TEST_P(read_number_cases, take_the_sign_and_all_the_digits_and_give_the_nearer_end_beyond_the_range) {
  const number_case& c = GetParam();
  text_scan::leading_number number = text_scan::read_number(c.text, c.lowest, c.highest);
  EXPECT_EQ(number.result, c.result);
  EXPECT_EQ(number.value, c.value);
  EXPECT_EQ(number.length, c.length);
}

constexpr number_result absent = number_result::absent, read = number_result::read,
                        beyond = number_result::out_of_range;

// A sign without digits takes nothing, so "-" has length 0, while "+7/" stops at the slash with
// length 2. Digits beyond the range are still taken to their end: 26 nines give INT_MAX and length
// 26. 1099511627776 is 2 to the power 40, whose low 32 bits are zero, so cutting it to an int
// would give 0 unnoticed. "3" in [5, 10] gives 5, because the nearer end counts and not the sign.
INSTANTIATE_TEST_SUITE_P(
    text_scan, read_number_cases,
    testing::Values(number_case{"", 0, 9, absent, 0, 0}, number_case{"-", -9, 9, absent, 0, 0},
                    number_case{"+x", -9, 9, absent, 0, 0}, number_case{" 5", 0, 9, absent, 0, 0},
                    number_case{"5 6", 0, 9, read, 5, 1}, number_case{"+7/", 0, 9, read, 7, 2},
                    number_case{"-0", 0, 9, read, 0, 2}, number_case{"007x", 0, 9, read, 7, 3},
                    number_case{"32767", -32768, 32767, read, 32767, 5},
                    number_case{"32768", -32768, 32767, beyond, 32767, 5},
                    number_case{"-32768", -32768, 32767, read, -32768, 6},
                    number_case{"-32769", -32768, 32767, beyond, -32768, 6},
                    number_case{"2147483647", INT_MIN, INT_MAX, read, INT_MAX, 10},
                    number_case{"-2147483648", INT_MIN, INT_MAX, read, INT_MIN, 11},
                    number_case{"99999999999999999999999999", INT_MIN, INT_MAX, beyond, INT_MAX, 26},
                    number_case{"-99999999999999999999999999", INT_MIN, INT_MAX, beyond, INT_MIN, 27},
                    number_case{"1099511627776", INT_MIN, INT_MAX, beyond, INT_MAX, 13},
                    number_case{"3", 5, 10, beyond, 5, 1}, number_case{"-3", -10, -5, beyond, -5, 2}));

TEST(text_scan, a_saturated_number_skips_no_white_space_and_reads_none_as_0) {
  // The vertical tab is not skipped here, so no number is found and the result is 0. The caller
  // has to apply skip_space() first, as the next line does.
  EXPECT_EQ(text_scan::saturated_number("\v5", INT_MIN, INT_MAX), 0);
  EXPECT_EQ(text_scan::saturated_number(text_scan::skip_space(" \t\v\f\r\n5"), INT_MIN, INT_MAX), 5);
  EXPECT_EQ(text_scan::saturated_number("-", INT_MIN, INT_MAX), 0);
  EXPECT_EQ(text_scan::saturated_number("-1000001", -1000000, 1000000), -1000000);
}

TEST(text_scan, the_scanner_skips_white_space_and_keeps_the_text_of_a_number_out_of_range) {
  text_scan::scanner scan("  -40000 12 x");
  long value = 99;
  EXPECT_EQ(scan.number(value, -32768, 32767), number_result::out_of_range);
  EXPECT_EQ(value, 99) << "a number out of range leaves the value as it was";
  // The sign and digits stay available after the failure, so a message can quote what was written.
  EXPECT_EQ(scan.digits_read(), "-40000");
  // The number out of range was passed over, so reading goes on with the next one.
  EXPECT_EQ(scan.number(value, -32768, 32767), number_result::read);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(scan.number(value, -32768, 32767), number_result::absent);
  EXPECT_EQ(scan.rest(), "x") << "white space is skipped even when no number follows";
}

TEST(text_scan, the_first_word_is_cut_at_white_space_of_any_kind) {
  EXPECT_EQ(text_scan::first_word(" \t GEORGE\vx"), "GEORGE");
  EXPECT_EQ(text_scan::first_word("A\r\n"), "A");
  EXPECT_EQ(text_scan::first_word(" \f\r\n"), "");
  // 0xA0 is a space in some 8-bit character sets, so a test that depended on the locale could cut
  // the word there.
  EXPECT_EQ(text_scan::first_word("\xA0x y"), "\xA0x") << "only the ASCII white space separates words";
  EXPECT_TRUE(text_scan::is_blank(" \t\r\n"));
  EXPECT_FALSE(text_scan::is_blank(" \xA0"));
}

TEST(text_scan, formatting_makes_a_text_of_any_length) {
  // Long enough that a buffer of a modest fixed size would cut the text short.
  std::string long_text(100000, 'a');
  EXPECT_EQ(format_text("%s|%d|%%", long_text.c_str(), -7), long_text + "|-7|%");
  EXPECT_EQ(format_text("%s", ""), "");
}

}  // namespace
