// --help and --version: which argument asks for what, and the answer written
// to standard output.
#include "shared/standard_options.h"

#include <gtest/gtest.h>

namespace {

TEST(standard_options, the_first_exact_help_or_version_anywhere_counts) {
  struct option_case {
    std::vector<std::string> arguments;
    standard_option asked;
  } cases[] = {
      {{}, standard_option::none},
      {{"--help"}, standard_option::help},
      {{"--version"}, standard_option::version},
      {{"pic.msp", "/PS", "--help", "more"}, standard_option::help},
      {{"a", "--version", "--help"}, standard_option::version},
      {{"--help", "--version"}, standard_option::help},
      // Only the exact spellings: anything else is an ordinary argument.
      {{"-h", "-v", "-help", "--h", "--HELP", "--Version", "--help=all", "--versions", "/h", "help", " --help"},
       standard_option::none},
  };
  // The arguments are searched from the front and the first match wins, whichever option it is:
  // "--version" before "--help" asks for the version. Words before or after it make no difference.
  for (const option_case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += "[" + a + "] ";
    EXPECT_EQ(standard_option_in(c.arguments), c.asked) << shown;
  }
}

TEST(standard_options, the_answer_is_the_help_text_or_the_version_line_on_standard_output) {
  testing::internal::CaptureStdout();
  // Standard error is captured too, to show that the answer puts nothing there.
  testing::internal::CaptureStderr();
  EXPECT_EQ(answer_standard_option(standard_option::help, "sidejoin", "Usage:\n   SIDEJOIN a b c"), 0);
  EXPECT_EQ(answer_standard_option(standard_option::version, "sidejoin", "Usage:\n   SIDEJOIN a b c"), 0);
  // The help text is passed without a line end and gets one when written. It appears just as
  // given, while the version line is made from the program's name. Both answers return 0.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage:\n   SIDEJOIN a b c\nsidejoin 1.3\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(version_line("stemma"), "stemma 1.3");
}

}  // namespace
