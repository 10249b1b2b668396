/*
 * Checks that a printer cannot be read back: peek returns 0 and leaves error code 1, and the
 * device reports zero height and width.
 */
#include <gtest/gtest.h>

#include "printer/epson_printer.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

namespace {

TEST(printer, cannot_be_peeked) {
  test_support::scratch_folder folder;
  test_support::captured_errors captured;
  epson_printer device(folder / "out.prn", true, 6, 8, 1, false, false);
  sprite into;
  EXPECT_EQ(device.peek(into, 0, 0, 7, 0), 0);
  EXPECT_EQ(errors.code(), 1);
  EXPECT_EQ(device.height(), 0);
  EXPECT_EQ(device.width(), 0);
}

}  // namespace
