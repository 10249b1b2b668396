#pragma once
// The text screen and keyboard of a unit test: a blank screen that shows
// nowhere and never beeps, keys from a script, and the screen compared as text.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shared/error_reporter.h"

namespace textui_test {

// Keys written as in a key script ("Down Down Enter", "\"abc\" Home").
std::vector<platform::key_code> keys(const std::string& script);

// Keys from a script; before each key it calls the watcher (to look at the screen while the program waits).
// With run_out_throws, a wait after the last key throws std::runtime_error, so
// that a script too short for a program that would end at a missing key fails
// the test instead of ending the test program.
class watched_keys : public platform::key_source {
 public:
  watched_keys(std::vector<platform::key_code> keys, std::function<void()> watcher, bool run_out_throws = false)
      : keys_(std::move(keys)), watcher_(std::move(watcher)), run_out_throws_(run_out_throws) {}
  std::optional<platform::key_code> next_key() override;
  bool key_waiting() override { return false; }
  void discard_waiting() override {}

 private:
  std::vector<platform::key_code> keys_;
  std::size_t next_ = 0;
  std::function<void()> watcher_;
  bool run_out_throws_;
};

class screen_test : public testing::Test {
 protected:
  screen_test();
  ~screen_test() override;

  platform::text_screen& screen = platform::text_screen::get();
  // No report ends the test; a handler set through it goes with the test.
  error_modes modes;

  void type(const std::string& script);
  // The rows from top to bottom, blanks at the ends of lines left out.
  std::string rows(int top, int bottom) const;
  std::string whole_screen() const { return screen.text(); }
  // The attributes of one row from left to right, as hex pairs ("07 07 70").
  std::string attributes(int row, int left, int right) const;
  // Fills the screen with a pattern, so that restoring it exactly shows.
  void fill_pattern();
};

}  // namespace textui_test
