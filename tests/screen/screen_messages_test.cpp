/*
 * Checks how an error message reaches the user while the graphics screen is up: in a bar over the
 * picture, or in text mode with a return to graphics. Each test enters graphics mode, sends a
 * message and looks at stderr, the pixels or the mode. Screen, keyboard, errors and FG_DISPLAY
 * belong to the whole process, so the fixture resets what a test may have changed.
 */
#include "screen/screen_messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/graphics_mode.h"
#include "platform/keyboard.h"
#include "shared/error_reporter.h"

using namespace platform;
namespace graphics = platform::graphics;

namespace {

class ScreenMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    keyboard::get().replace_source(nullptr);  // no keyboard: a wait returns at once
    errors.clear_code();
  }
  void TearDown() override {
    graphics::fg_term();
    errors.clear_code();
    unsetenv("FG_DISPLAY");
  }
  // What a test sets through it is put back when the test ends.
  error_modes modes;
};

TEST_F(ScreenMessages, TheMessageIsWrittenIntoABarAcrossTheTop) {
  ASSERT_EQ(graphics::fg_init(), 1);
  graphics::framebuffer& display = graphics::screen();
  modes.exiting(false);
  const int waits = keyboard::get().waits();
  testing::internal::CaptureStderr();
  screen_message_handler("Seek failed in msp_file::peek()");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Seek failed in msp_file::peek()");
  EXPECT_EQ(keyboard::get().waits(), waits + 1);
  EXPECT_TRUE(graphics::graphics_on());
  // The message has 31 characters of 8 pixels each, so from x = 248 on the bar must have no dark
  // pixel.
  const int text_width = 31 * 8;
  int dark_in_text = 0;
  // Row 0 is at the bottom: 464 to 479 are the top 16 rows.
  for (int y = 464; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool dark = display.read_pixel({x, y}) == display.background();
      if (dark) {
        ASSERT_LT(x, text_width) << "only the text is dark in the bar, " << x << "," << y;
        ++dark_in_text;
      }
    }
  EXPECT_GT(dark_in_text, 200);
  EXPECT_EQ(display.read_pixel({0, 300}), display.background());  // below the bar nothing changes
}

TEST_F(ScreenMessages, AMessageThatEndsTheProgramLeavesGraphicsModeFirst) {
  ASSERT_EQ(graphics::fg_init(), 1);
  // Exiting stays on here, yet the handler itself returns, so the test can go on to check the
  // mode.
  testing::internal::CaptureStderr();
  screen_message_handler("File read failed in msp_file::peek()");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File read failed in msp_file::peek()\n");
  EXPECT_FALSE(graphics::graphics_on());
}

TEST_F(ScreenMessages, GraphicsHandlerShowsTheMessageInTextModeAndComesBack) {
  ASSERT_EQ(graphics::fg_init(), 1);
  // White first, so that the black pixel found later shows that the screen was set up anew.
  graphics::screen().fill_box(graphics::white, graphics::screen().display_box());
  std::vector<std::pair<std::string, bool>> shown;
  modes.exiting(false).handler(graphics_message_handler([&](const std::string& m) {
    shown.push_back({m, graphics::graphics_on()});
  }));
  errors.report(5, "Could not open %s", "X.MSP");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::pair<std::string, bool>{"Could not open X.MSP", false}));
  EXPECT_TRUE(graphics::graphics_on());
  EXPECT_EQ(graphics::screen().read_pixel({5, 5}), graphics::black);  // the screen starts afresh
  EXPECT_EQ(errors.code(), 5);
}

TEST_F(ScreenMessages, GraphicsHandlerFallsBackToTextModeWhenGraphicsCannotComeBack) {
  ASSERT_EQ(graphics::fg_init(), 1);
  std::vector<std::string> shown;
  modes.exiting(false).handler(graphics_message_handler([&](const std::string& m) {
    shown.push_back(m);
    // Set while the message is being shown, so that leaving graphics mode works and only the
    // return to it fails.
    setenv("FG_DISPLAY", "NOSUCH", 1);
  }));
  errors.report(4, "first");
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "Could not re-initialise graphics\n"}));
  // The failed return is a report of its own, and its code 3 replaces the 4.
  EXPECT_EQ(errors.code(), 3);
  EXPECT_FALSE(graphics::graphics_on());
  errors.report(6, "second");  // the text-mode handler is installed again
  EXPECT_EQ(shown.back(), "second");
}

}  // namespace
