// The start of stemma run in the test's own process: whatever error modes it
// found, it leaves them as they were.
#include "shell/start_up.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "shared/error_reporter.h"
#include "shell/pedparms.h"
#include "test_support.h"

namespace {

// stemma reads STEMMA.CFG from the current folder: the run is made in a scratch folder.
class in_folder {
 public:
  explicit in_folder(const std::string& folder) {
    char* here = ::getcwd(nullptr, 0);
    home_ = here;
    std::free(here);
    EXPECT_EQ(::chdir(folder.c_str()), 0);
  }
  ~in_folder() { EXPECT_EQ(::chdir(home_.c_str()), 0); }
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  std::string home_;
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
    in_folder here(folder.path());
    const pedparms settings = parms;
    int handled = 0;
    error_modes outside;
    outside.exiting(before.exiting).printing(before.printing).handler([&](const std::string&) { ++handled; });

    testing::internal::CaptureStderr();
    int status = run_stemma({"stemma"});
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
