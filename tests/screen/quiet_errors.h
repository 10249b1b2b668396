#pragma once
// A test whose reports are only recorded: nothing is shown and nothing ends
// the test program. Afterwards the reporter is as the programs start it.

#include <gtest/gtest.h>

#include "shared/error_reporter.h"

class QuietErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.exiting_off();
    errors.printing_off();
    errors.clear_code();
  }
  void TearDown() override {
    errors.printing_on();
    errors.exiting_on();
    errors.clear_code();
  }
};
