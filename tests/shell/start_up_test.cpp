// The start of stemma run in the test's own process: whatever error modes it
// found, it leaves them as they were.
#include "shell/start_up.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "shell/pedparms.h"
#include "test_support.h"

namespace {

// Keys given in turn, where none stands for a wait that finds no key.
class keys_with_gaps : public platform::key_source {
 public:
  explicit keys_with_gaps(std::vector<std::optional<platform::key_code>> keys) : keys_(std::move(keys)) {}
  std::optional<platform::key_code> next_key() override { return next_ < keys_.size() ? keys_[next_++] : std::nullopt; }
  bool key_waiting() override { return false; }
  void discard_waiting() override {}

 private:
  std::vector<std::optional<platform::key_code>> keys_;
  std::size_t next_ = 0;
};

TEST(run_stemma, leaves_the_error_reporters_exiting_printing_and_handler_as_it_found_them) {
  struct modes {
    bool exiting, printing;
  };
  for (modes before : {modes{true, true}, modes{false, false}, modes{true, false}, modes{false, true}}) {
    SCOPED_TRACE("exiting " + std::to_string(before.exiting) + ", printing " + std::to_string(before.printing));
    test_support::scratch_folder folder;
    // A STEMMA.CFG cut short: its message is reported while stemma runs.
    test_support::write_file(folder / "STEMMA.CFG", "1.2");
    // stemma reads STEMMA.CFG from the current folder.
    test_support::current_folder here(folder.path());
    const pedparms settings = parms;
    int handled = 0;
    error_modes outside;
    outside.exiting(before.exiting).printing(before.printing).handler([&](const std::string&) { ++handled; });

    // The message finds no key, so that it goes to standard error; then Quit from the main menu.
    std::vector<std::optional<platform::key_code>> keys = {platform::key_code('q'), platform::key::enter};
    if (before.printing) keys.insert(keys.begin(), std::nullopt);
    platform::keyboard::get().replace_source(std::make_unique<keys_with_gaps>(keys));

    testing::internal::CaptureStderr();
    int status = run_stemma({"stemma"});
    platform::keyboard::get().replace_source(nullptr);
    std::string standard_error = testing::internal::GetCapturedStderr();
    parms = settings;
    errors.clear_code();

    EXPECT_EQ(status, 0) << standard_error;
    if (before.printing) {
      EXPECT_NE(standard_error.find("Error reading file STEMMA.CFG\n"), std::string::npos) << standard_error;
    }
    EXPECT_EQ(handled, 0) << "while stemma runs, its messages go to its error window";
    EXPECT_EQ(errors.is_exiting(), before.exiting);
    EXPECT_EQ(errors.is_printing(), before.printing);
    ASSERT_TRUE(errors.handler());
    errors.handler()("after the run");
    EXPECT_EQ(handled, 1) << "the handler found is back";
  }
}

}  // namespace
