/*
 * Checks what a report does: it records its code, builds the message, passes it to the handler if
 * printing is on, and ends the program if exiting is on. Most tests use a reporter of their own
 * with exiting off, so that report returns and the shared one is untouched.
 */
#include "shared/error_reporter.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(error_reporter, a_null_format_shows_the_standard_text_of_the_code) {
  error_reporter reporter;
  reporter.exiting_off();
  std::string shown;
  reporter.set_handler([&](const std::string& message) { shown = message; });
  reporter.report(8, nullptr);
  EXPECT_EQ(shown, "no memory\n");
  reporter.report(2000, nullptr);
  // A code without a text of its own is shown as its number.
  EXPECT_EQ(shown, "errnum = 2000\n");
  reporter.report(1001, nullptr);
  EXPECT_EQ(shown, "can't execute\n");
}

TEST(error_reporter, records_the_code_before_the_handler_sees_the_message) {
  error_reporter reporter;
  reporter.exiting_off();
  int code_seen = -1;
  std::string shown;
  reporter.set_handler([&](const std::string& message) {
    // Read inside the handler, since afterwards the order of recording and showing could no longer
    // be told.
    code_seen = reporter.code();
    shown = message;
  });
  EXPECT_EQ(reporter.report(2, "Could not open file %s\n", "FAM.DAT"), 0);
  EXPECT_EQ(code_seen, 2);
  EXPECT_EQ(shown, "Could not open file FAM.DAT\n");
  reporter.report(5, "second");
  EXPECT_EQ(reporter.code(), 5);
  reporter.clear_code();
  EXPECT_EQ(reporter.code(), 0);
}

TEST(error_reporter, with_printing_off_only_the_code_is_recorded) {
  error_reporter reporter;
  reporter.exiting_off();
  reporter.printing_off();
  bool shown = false;
  reporter.set_handler([&](const std::string&) { shown = true; });
  reporter.report(8, "Out of memory");
  EXPECT_FALSE(shown);
  EXPECT_EQ(reporter.code(), 8);
  reporter.printing_on();
  reporter.report(1, "now");
  EXPECT_TRUE(shown);
}

TEST(error_reporter, modes_set_for_a_scope_are_put_back_as_they_were) {
  error_reporter reporter;
  reporter.exiting_off();
  std::string shown;
  reporter.set_handler([&](const std::string& message) { shown = "outer " + message; });
  {
    error_modes outer(reporter);
    outer.printing(false);
    {
      error_modes inner(reporter);
      inner.printing(true).exiting(false).handler([&](const std::string& message) { shown = "inner " + message; });
      reporter.report(3, "one");
      EXPECT_EQ(shown, "inner one");
    }
    // The inner scope puts back what it found, which is printing off as set by the outer scope,
    // not the reporter's initial state.
    EXPECT_FALSE(reporter.is_printing());
    reporter.report(4, "two");
    // Report 4 was silent, so the text is still that of report 3.
    EXPECT_EQ(shown, "inner one");
  }
  EXPECT_TRUE(reporter.is_printing());
  EXPECT_FALSE(reporter.is_exiting());
  reporter.report(5, "three");
  EXPECT_EQ(shown, "outer three");
  EXPECT_EQ(reporter.code(), 5);
}

TEST(error_reporter, exit_statuses_are_never_success_for_an_error) {
  EXPECT_EQ(error_reporter::exit_status(1), 1);
  EXPECT_EQ(error_reporter::exit_status(255), 255);
  // An exit status keeps only its low 8 bits: 256 would arrive as 0, which means success, so
  // larger codes become 255.
  EXPECT_EQ(error_reporter::exit_status(256), 255);
  EXPECT_EQ(error_reporter::exit_status(1000), 255);
  EXPECT_EQ(error_reporter::exit_status(-1), 255);
}

TEST(error_reporter_death, by_default_a_report_shows_the_message_and_ends_the_program) {
  // The statement runs in a child process, so the handler removed there stays in place here. The
  // pattern is matched against the child's stderr.
  EXPECT_EXIT(
      {
        errors.set_handler(nullptr);
        errors.report(3, "Could not open %s", "x.msp");
      },
      testing::ExitedWithCode(3), "^Could not open x\\.msp\n$");
}

}  // namespace
